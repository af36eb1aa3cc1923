// PasteSource: reading the copied lines, their lower levels and their work-type settings up front.
#include "data/PasteSource.h"

#include "data/BoundRecordset.h"
#include "data/EstItemSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <deque>

namespace estdata {

namespace {

const std::vector<long> kNoLines;

} // namespace

PasteSource::PasteSource(RecordsetHost& host, std::string path) : m_host(host), m_path(std::move(path))
{
}

bool PasteSource::LoadLine(long listId, bool lowerLevels)
{
    if (!m_lines.count(listId)) {
        CEstItemSet set(m_host);
        set.SetDefaultDBName(m_path);
        set.SetReadOnly(true);
        set.m_strFilter = "[ListID] = " + std::to_string(listId);
        set.Open();
        if (set.IsEOF())
            return false;
        m_lines[listId].LoadFromSet(&set);
    }
    const CEstItemData& line = m_lines[listId];
    if (lowerLevels && (line.m_LowerCode == "Yes" || line.m_Code == "_Top"))
        loadChildren(listId);
    return true;
}

void PasteSource::LoadNodeLines(long upperId)
{
    if (m_children.count(upperId))
        return;
    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.SetReadOnly(true);
    set.SetUpperIDFilter(upperId);
    set.Open();
    std::vector<long>& lines = m_children[upperId];
    for (; !set.IsEOF(); set.MoveNext()) {
        lines.push_back(set.m_ListID);
        m_lines[set.m_ListID].LoadFromSet(&set);
    }
}

void PasteSource::loadChildren(long upperId)
{
    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.SetReadOnly(true);
    std::deque<long> nodes{upperId};
    bool opened = false;
    while (!nodes.empty()) {
        const long node = nodes.front();
        nodes.pop_front();
        if (m_children.count(node))
            continue; // each node once, even where the file's links loop
        set.SetUpperIDFilter(node);
        if (opened) {
            set.Requery();
        } else {
            set.Open();
            opened = true;
        }
        std::vector<long>& lines = m_children[node];
        for (; !set.IsEOF(); set.MoveNext()) {
            lines.push_back(set.m_ListID);
            CEstItemData& line = m_lines[set.m_ListID];
            line.LoadFromSet(&set);
            if (line.m_LowerCode == "Yes" || line.m_Code == "_Top")
                nodes.push_back(set.m_ListID);
        }
    }
}

void PasteSource::LoadNodeSettings()
{
    auto db = BoundRecordset::openDatabase(m_path, true);
    if (auto name = db->queryValue("SELECT Name FROM EstData ORDER BY rowid LIMIT 1"))
        m_estimateName = name->isNull() ? std::string() : name->toText();
    auto query =
        db->prepare("SELECT TotalStr, UchiwakeStr, TotalStrFlag, UchiwakeStrFlag, LineNoFlag, LineNoStr,"
                    " LineFlag1 FROM TreeData WHERE KosyuID = ?1 ORDER BY rowid LIMIT 1");
    for (const auto& [id, line] : m_lines) {
        if (line.m_LowerCode != "Yes" && line.m_Code != "_Top")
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
    return it == m_lines.end() ? nullptr : &it->second;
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
