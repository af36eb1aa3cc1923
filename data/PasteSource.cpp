// PasteSource: reading the copied lines, their lower levels and their work-type settings up front.
#include "data/PasteSource.h"

#include "data/BoundRecordset.h"
#include "data/EstItemSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <array>
#include <deque>

namespace estdata {

namespace {

const std::vector<long> kNoLines;

// The lines of the source's nodes, read by one statement as a read-only line set filtered on the node
// reads them: in its order (Order1, Order2, rowid), each line as a bound set loads its members. A field
// the file's table lacks is refused as the set refuses it.
class NodeLines
{
public:
    explicit NodeLines(std::shared_ptr<platform::db::Database> db) : m_db(std::move(db))
    {
        std::string fields;
        const std::vector<platform::db::ColumnInfo> columns = m_db->columns("EstItem");
        for (const char* name : CEstItemData::FieldNames()) {
            if (std::none_of(columns.begin(), columns.end(), [&](const platform::db::ColumnInfo& c) {
                    return platform::db::equalsNoCase(c.name, name);
                }))
                throw platform::db::DbException(platform::db::DbError::ItemNotFound,
                                                std::string("フィールドがありません: ") + name);
            fields += (fields.empty() ? "" : ", ") + platform::db::quotedName(name);
        }
        // In the line index's order (Order1, then rowid), without a sort of whole rows; lines of one
        // Order1 are put in Order2 order afterwards.
        m_select = m_db->prepare("SELECT Order1, Order2, " + fields +
                                 " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1, rowid");
    }

    // Reads the node's lines into `store` and calls take(line) for each, in the node's order.
    template <typename Take> void read(long upperId, std::deque<CEstItemData>& store, Take take)
    {
        // Each line is read into its place in the store once; only its order keys are sorted.
        struct Order
        {
            platform::db::Value order1, order2;
            std::size_t line = 0;
        };
        std::vector<Order> order;
        m_select.bindAll({platform::db::Value(static_cast<std::int64_t>(upperId))});
        while (m_select.step()) {
            order.push_back({m_select.column(0), m_select.column(1), store.size()});
            store.emplace_back().LoadFromStatement(m_select, 2);
        }
        m_select.reset();
        // Rows of one Order1 come by rowid; a stable sort by Order2 keeps that among equal ones.
        for (auto group = order.begin(); group != order.end();) {
            auto end = std::find_if(group, order.end(), [&](const Order& o) {
                return platform::db::Value::compareAsSql(o.order1, group->order1) != 0;
            });
            if (end - group > 1)
                std::stable_sort(group, end, [](const Order& a, const Order& b) {
                    return platform::db::Value::compareAsSql(a.order2, b.order2) < 0;
                });
            group = end;
        }
        for (const Order& o : order)
            take(store[o.line]);
    }

private:
    std::shared_ptr<platform::db::Database> m_db;
    platform::db::Statement m_select;
};

} // namespace

PasteSource::PasteSource(RecordsetHost& host, std::string path) : m_host(host), m_path(std::move(path))
{
}

const std::shared_ptr<platform::db::Database>& PasteSource::database()
{
    if (!m_db)
        m_db = BoundRecordset::openDatabase(m_path, true);
    return m_db;
}

bool PasteSource::LoadLine(long listId, bool lowerLevels)
{
    if (!m_lines.count(listId)) {
        database(); // the set shares the connection
        CEstItemSet set(m_host);
        set.SetDefaultDBName(m_path);
        set.SetReadOnly(true);
        set.m_strFilter = "[ListID] = " + std::to_string(listId);
        set.Open();
        if (set.IsEOF())
            return false;
        CEstItemData& line = m_store.emplace_back();
        line.LoadFromSet(&set);
        m_lines[listId] = &line;
    }
    const CEstItemData& line = *m_lines[listId];
    if (lowerLevels && (line.m_LowerCode == "Yes" || line.m_Code == "_Top"))
        loadChildren(listId);
    return true;
}

void PasteSource::LoadNodeLines(long upperId)
{
    if (m_children.count(upperId))
        return;
    NodeLines source(database());
    std::vector<long> lines;
    source.read(upperId, m_store, [&](CEstItemData& line) {
        lines.push_back(line.m_ListID);
        m_lines[line.m_ListID] = &line;
    });
    m_children[upperId] = std::move(lines);
}

void PasteSource::loadChildren(long upperId)
{
    NodeLines source(database());
    std::deque<long> nodes{upperId};
    while (!nodes.empty()) {
        const long node = nodes.front();
        nodes.pop_front();
        if (m_children.count(node))
            continue; // each node once, even where the file's links loop
        std::vector<long> lines;
        source.read(node, m_store, [&](CEstItemData& line) {
            lines.push_back(line.m_ListID);
            if (line.m_LowerCode == "Yes" || line.m_Code == "_Top")
                nodes.push_back(line.m_ListID);
            m_lines[line.m_ListID] = &line;
        });
        m_children[node] = std::move(lines);
    }
}

void PasteSource::LoadNodeSettings()
{
    const std::shared_ptr<platform::db::Database>& db = database();
    if (auto name = db->queryValue("SELECT Name FROM EstData ORDER BY rowid LIMIT 1"))
        m_estimateName = name->isNull() ? std::string() : name->toText();
    auto query =
        db->prepare("SELECT TotalStr, UchiwakeStr, TotalStrFlag, UchiwakeStrFlag, LineNoFlag, LineNoStr,"
                    " LineFlag1 FROM TreeData WHERE KosyuID = ?1 ORDER BY rowid LIMIT 1");
    for (const auto& [id, line] : m_lines) {
        if (line->m_LowerCode != "Yes" && line->m_Code != "_Top")
            continue;
        query.bindAll({platform::db::Value(static_cast<std::int64_t>(id))});
        if (query.step()) {
            SourceNodeSettings s;
            s.m_TotalStr = query.columnText(0);
            s.m_UchiwakeStr = query.columnText(1);
            s.m_TotalStrFlag = static_cast<std::uint8_t>(query.columnInt64(2));
            s.m_UchiwakeStrFlag = static_cast<std::uint8_t>(query.columnInt64(3));
            s.m_LineNoFlag = static_cast<short>(query.columnInt64(4));
            s.m_LineNoStr = query.columnText(5);
            s.m_LineFlag1 = static_cast<long>(query.columnInt64(6));
            m_nodeSettings[id] = std::move(s);
        }
        query.reset();
    }
}

const CEstItemData* PasteSource::Line(long listId) const
{
    auto it = m_lines.find(listId);
    return it == m_lines.end() ? nullptr : it->second;
}

const std::vector<long>& PasteSource::LinesOf(long upperId) const
{
    auto it = m_children.find(upperId);
    return it == m_children.end() ? kNoLines : it->second;
}

SourceNodeSettings PasteSource::NodeSettings(long listId) const
{
    auto it = m_nodeSettings.find(listId);
    return it == m_nodeSettings.end() ? SourceNodeSettings() : it->second;
}

} // namespace estdata
