// Reading and writing the view state of a work type's TreeData row.
#include "detail/model/ViewTreeState.h"

#include "data/EstItemSet.h"
#include "data/TreeDataSet.h"

#include <algorithm>

namespace detail {

namespace {

void openRow(CTreeDataSet& set, const std::string& path, long listId)
{
    set.SetDefaultDBName(path);
    set.m_strFilter = "[KosyuID] = " + std::to_string(listId);
    set.Open();
}

} // namespace

bool ViewTreeState::Load(estdata::RecordsetHost& records, const std::string& path, long listId)
{
    CTreeDataSet set(records);
    openRow(set, path, listId);
    if (set.IsEOF())
        return false;
    topLine = std::max(set.m_TopDispNo, 0L);
    leftPixels = std::max<int>(set.m_LeftDispPos, 0);
    cursorColumn = set.m_CurPos_x;
    cursorLine = std::max(set.m_CurPos_y, 0L);
    cursorSub = set.m_CurPos_pos == 1 ? 1 : 0;
    frozenColumns = set.m_EstHSBarPos;
    printFlag = set.m_PrintFlag;
    uchiwakeStr = set.m_UchiwakeStr;
    totalStr = set.m_TotalStr;
    uchiwakeStrFlag = set.m_UchiwakeStrFlag;
    totalStrFlag = set.m_TotalStrFlag;
    lineNoFlag = set.m_LineNoFlag;
    lineNoStr = set.m_LineNoStr;
    return true;
}

bool ViewTreeState::Save(estdata::RecordsetHost& records, const std::string& path, long listId) const
{
    CTreeDataSet set(records);
    openRow(set, path, listId);
    if (set.IsEOF())
        return false;
    set.Edit();
    set.m_TopDispNo = topLine;
    set.m_LeftDispPos = static_cast<short>(std::clamp(leftPixels, 0, 32767));
    set.m_CurPos_x = static_cast<short>(std::clamp(cursorColumn, 0, 32767));
    set.m_CurPos_y = cursorLine;
    set.m_CurPos_pos = static_cast<short>(cursorSub);
    set.m_EstHSBarPos = static_cast<std::uint8_t>(std::clamp(frozenColumns, 0, 255));
    set.m_PrintFlag = printFlag;
    UpdateRecordset(&set, 1);
    return true;
}

} // namespace detail
