// CTreeDataSet: the record set on table TreeData.
#include "data/TreeDataSet.h"

// Binds the columns of TreeData by name to the members that hold the current row, and can narrow
// the set to one node's children. The binds store member addresses, so the fields must stay in
// place as long as the set lives.
CTreeDataSet::CTreeDataSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("KosyuID", &m_KosyuID);
    BindText("Code", &m_Code);
    BindText("Name1", &m_Name1);
    BindText("Name2", &m_Name2);
    BindCurrency("Kingaku1", &m_Kingaku1);
    BindCurrency("Kingaku2", &m_Kingaku2);
    BindLong("UpperID", &m_UpperID);
    BindLong("Order1", &m_Order1);
    BindLong("Order2", &m_Order2);
    // The one bind here with true, which CUndoDataSet passes for its AutoNumber TableNameID.
    BindLong("ListID", &m_ListID, true);
    BindLong("Flags", &m_Flags);
    BindLong("TopDispNo", &m_TopDispNo);
    BindShort("LeftDispPos", &m_LeftDispPos);
    BindShort("CurPos_x", &m_CurPos_x);
    BindLong("CurPos_y", &m_CurPos_y);
    BindShort("CurPos_pos", &m_CurPos_pos);
    BindByte("EstHSBarPos", &m_EstHSBarPos);
    BindLong("PrintFlag", &m_PrintFlag);
    BindLong("LineFlag1", &m_LineFlag1);
    BindText("FormName_Def", &m_FormName_Def);
    BindText("FormName_Ed", &m_FormName_Ed);
    BindText("FormName_St", &m_FormName_St);
    BindText("TotalStr", &m_TotalStr);
    BindText("UchiwakeStr", &m_UchiwakeStr);
    BindByte("TotalStrFlag", &m_TotalStrFlag);
    BindByte("UchiwakeStrFlag", &m_UchiwakeStrFlag);
    BindShort("LineNoFlag", &m_LineNoFlag);
    BindText("LineNoStr", &m_LineNoStr);
    // Runs after the binds, while the fields still hold their initial values.
    RememberDefaults();
}

void CTreeDataSet::SetUpperIDFilter(long upperId)
{
    // Replaces any earlier filter and runs no query itself; 12 gives "[UpperID] = 12".
    m_strFilter = "[UpperID] = " + std::to_string(upperId);
}
