// The detail-line view for the rate tools: the shown work type, its selected lines, its engine.
#include "detail/EstView_Tools.h"

#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstView.h"
#include "framework/Document.h"
#include "platform/db/Database.h"
#include "settings/HelperFunctions.h"
#include "settings/SysSetData.h"
#include "tools/EstimateToolWindow.h"
#include "tools/ToolCommands.h"

#include <QObject>
#include <memory>

namespace detail {

namespace {

// Adapter through which the rate tools work on the detail view. It keeps no copy of the view's
// state: document, engine, cursor and selection are asked from the view on each call, so an answer
// follows the work type shown at that moment. Without a document the getters fall back to null, 0
// or false.
class DetailToolHost : public tools::EstimateToolWindow
{
public:
    DetailToolHost(CEstView& view, services::WindowServices& services) : m_view(view), m_services(services) {}

    services::WindowServices& windowServices() override { return m_services; }
    QWidget* dialogParent() override { return &m_view; }
    CEstLineEngine* engine() override { return m_view.estDoc() ? &m_view.estDoc()->GetEngine() : nullptr; }
    std::string workPath() const override
    {
        const settings::SysSetData* s = m_view.settings();
        return s ? s->Est.WorkPath : std::string();
    }
    // Returns a reference, so the fallback has to be an object that outlives the call:
    // m_noSettings, used while the view has no settings.
    const settings::EstSetData& settings() override
    {
        const settings::SysSetData* s = m_view.settings();
        return s ? s->Est : m_noSettings;
    }
    void refreshSettings() override
    {
        if (DetailDocument* document = m_view.detailDocument())
            document->ReloadSettings();
    }
    // Decided from the file path of the document's request; false when the view has no document.
    bool isMaster() const override
    {
        const DetailDocument* document = m_view.detailDocument();
        return document &&
               settings::GetEstFileType(document->request().filePath, estdata::CopyBuffer::ReadSourceOf) ==
                   framework::FileKind::Master;
    }
    bool readOnly() const override { return m_view.IsReadOnly(); }
    // The work type is the list the view shows, not a line under the cursor. Returns 0 when no
    // list is shown or there is no document, and title is then left as it was.
    long caretWorkType(std::string* title) const override
    {
        const long id = m_view.shownListId();
        CEstDoc* doc = m_view.estDoc();
        if (id == 0 || !doc)
            return 0;
        // The title is optional: the name is read only when the caller asks for it and a database
        // is there. A row that isn't found gives an empty title, while the id is still returned.
        if (title && doc->GetFileItemSet() && doc->GetFileItemSet()->database()) {
            const auto name = doc->GetFileItemSet()->database()->queryValue(
                "SELECT Name1 FROM EstItem WHERE ListID = ?1", {id});
            *title = name ? name->toText() : std::string();
        }
        return id;
    }
    std::vector<long> markedWorkTypes() const override { return {}; }
    bool isDetailView() const override { return true; }
    bool selectedLines(long* first, long* last) const override
    {
        // Both outputs stay unwritten when this returns false.
        if (m_view.selectionMode() == 0 || m_view.selectionFirst() < 0)
            return false;
        *first = std::min(m_view.selectionFirst(), m_view.selectionLast());
        *last = std::max(m_view.selectionFirst(), m_view.selectionLast());
        return true;
    }
    // columnId receives the column's id, not its position in the grid, and is written even if the
    // returned editor is null.
    CEstEditCtrl* cellEditor(int* columnId) override
    {
        *columnId = m_view.columns().idAt(m_view.cursor().col);
        return m_view.editor();
    }
    int nodeLevel() const override { return m_view.GetLevel(); }
    void rebuildColumns() override
    {
        if (framework::Document* document = m_view.GetDocument())
            document->UpdateAllViews(nullptr, 0x20, nullptr);
    }
    void storePendingEdit() override { m_view.StorePendingEdit(); }
    long cursorLine() const override { return m_view.cursor().line; }
    // The found line is scrolled into view with the cursor and its editor on it, also a line the
    // window shows only in part.
    void moveToLine(long line) override
    {
        m_view.MoveCursor(m_view.cursor().col, line, m_view.cursor().sub, true);
    }
    void afterChange() override
    {
        // The document requeries before the views are told, so that they update from the new rows.
        if (CEstDoc* doc = m_view.estDoc())
            doc->RequeryAll();
        if (framework::Document* document = m_view.GetDocument())
            document->UpdateAllViews(nullptr, 2 | 1, nullptr);
    }

    bool takeKeyboard() override
    {
        // A hidden view takes no focus and answers false.
        if (!m_view.isVisible())
            return false;
        m_view.keyboardTarget()->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    CEstView& m_view;
    services::WindowServices& m_services;
    settings::EstSetData m_noSettings;
};

// Owned by the view (a child object), so the commands live exactly as long as the view.
class ToolHolder : public QObject
{
public:
    ToolHolder(CEstView& view, services::WindowServices& services)
        : QObject(&view), m_host(view, services), m_commands(m_host)
    {
    }
    tools::ToolCommands& commands() { return m_commands; }

private:
    // Must stay declared before m_commands, which is constructed with a reference to it and
    // destroyed first.
    DetailToolHost m_host;
    tools::ToolCommands m_commands;
};

} // namespace

// The ledger form is read once, here, so it must be settled before this call; a later change
// doesn't rebind the commands.
void AttachToolCommands(CEstView& view, services::WindowServices& services)
{
    auto* holder = new ToolHolder(view, services);
    // The ledger's lines are only looked at: of the tools, it finds.
    if (view.isMasterLedger())
        holder->commands().RegisterFind(view.toolCommandMap());
    else
        holder->commands().Register(view.toolCommandMap());
}

} // namespace detail
