// Reading and writing the view state of a work type's TreeData row.
#include "detail/model/ViewTreeState.h"

#include "data/TreeDataSet.h"
#include "platform/db/Database.h"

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
    // Only the view's own fields are written. A store of the whole row would turn the fields no one set
    // yet (a new work type's forms and captions) from Null into "" and 0: a change the undo of the
    // last step then asks about, which the user never made. PrintFlag is the work type's settings'
    // (工種別設定 writes it while the list is open): the value read when the list opened would undo them.
    using platform::db::Value;
    set.database()->execute(
        "UPDATE TreeData SET TopDispNo = ?1, LeftDispPos = ?2, CurPos_x = ?3, CurPos_y = ?4, CurPos_pos = ?5,"
        " EstHSBarPos = ?6 WHERE ListID = ?7",
        {Value(static_cast<std::int64_t>(topLine)),
         Value(static_cast<std::int64_t>(std::clamp(leftPixels, 0, 32767))),
         Value(static_cast<std::int64_t>(std::clamp(cursorColumn, 0, 32767))),
         Value(static_cast<std::int64_t>(cursorLine)), Value(static_cast<std::int64_t>(cursorSub)),
         Value(static_cast<std::int64_t>(std::clamp(frozenColumns, 0, 255))),
         Value(static_cast<std::int64_t>(set.m_ListID))});
    return true;
}

} // namespace detail
