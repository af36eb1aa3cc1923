// The read-only lines of a work type.
#include "tree/DetailPreviewDoc.h"

#include "framework/core/Prompter.h"
#include "platform/currency/Currency.h"
#include "platform/currency/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Statement.h"
#include "services/DetailOpenQueue.h"
#include "services/WindowServices.h"

namespace {

// A null column gives an empty string, so its cell stays blank, while a stored zero is still
// formatted and shown as a figure.
std::string figure(const platform::db::Statement& st, int column)
{
    if (st.isNull(column))
        return {};
    return InsertThousandsSeparators(platform::Currency::fromUnits(st.columnInt64(column)).format());
}

} // namespace

CDetailPreviewDoc::CDetailPreviewDoc(services::WindowServices& services) : m_services(services)
{
}

// The path and node id have to be stored before Reload(), which reads both. The request has been
// taken by then, so a failed load does not put it back.
bool CDetailPreviewDoc::OnNewDocument()
{
    std::optional<services::DetailOpenRequest> request = m_services.detailRequests.take();
    if (!request)
        return false;
    m_filePath = request->filePath;
    m_nodeId = request->nodeId;
    if (!Reload())
        return false;
    return Document::OnNewDocument();
}

bool CDetailPreviewDoc::Reload()
{
    try {
        auto db = platform::db::Database::open(m_filePath);
        // The title stays empty when no row has this ListID; the lines are still read and the load
        // counts as a success.
        std::string title;
        {
            auto st = db->prepare("SELECT Name1, Name2 FROM EstItem WHERE ListID = ?1");
            st.bindAll({platform::db::Value(m_nodeId)});
            if (st.step())
                title = st.columnText(0) + st.columnText(1);
        }
        // The column order here is what the indexes 0 to 6 in the loop below rely on; change both
        // together.
        auto st = db->prepare("SELECT Name1, Name2, Suryo1, Tani1, Tanka1, Kingaku1, Kingaku2 FROM EstItem"
                              " WHERE UpperID = ?1 ORDER BY Order1, Order2");
        st.bindAll({platform::db::Value(m_nodeId)});
        std::vector<Line> lines;
        while (st.step())
            lines.push_back({st.columnText(0) + st.columnText(1), figure(st, 2), st.columnText(3),
                             figure(st, 4), figure(st, 5), figure(st, 6)});
        // Lines and title are replaced only after every row has been read, so an exception midway
        // leaves the previous ones in place.
        m_lines = std::move(lines);
        SetTitle(title);
        return true;
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
}
