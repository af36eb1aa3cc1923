// CTreeDataSet: the record set on table TreeData, one row per node of the work-type hierarchy.
#pragma once

#include "data/BoundRecordset.h"

// Plain Update; rows are stored through UpdateRecordset, which raises the modified flag unless told.
class CTreeDataSet : public estdata::BoundRecordset
{
public:
    explicit CTreeDataSet(estdata::RecordsetHost& host);

    // m_strSQL unchanged: "[TreeData]", or "[TreeData_<n>]" for the copy kept by undo step n.
    std::string GetDefaultSQL() const override { return m_strSQL; }
    // "[UpperID] = %ld": the children of one node.
    void SetUpperIDFilter(long upperId);

    std::string m_strSQL = "[TreeData]";

    long m_KosyuID = 0;
    std::string m_Code;
    std::string m_Name1;
    std::string m_Name2;
    platform::Currency m_Kingaku1;
    platform::Currency m_Kingaku2;
    long m_UpperID = 0;
    long m_Order1 = 0;
    long m_Order2 = 0;
    long m_ListID = 0;
    long m_Flags = 0;
    long m_TopDispNo = 0;
    short m_LeftDispPos = 0;
    short m_CurPos_x = 0;
    long m_CurPos_y = 0;
    short m_CurPos_pos = 0;
    std::uint8_t m_EstHSBarPos = 0;
    long m_PrintFlag = 0;
    long m_LineFlag1 = 0;
    std::string m_FormName_Def;
    std::string m_FormName_Ed;
    std::string m_FormName_St;
    std::string m_TotalStr;
    std::string m_UchiwakeStr;
    std::uint8_t m_TotalStrFlag = 0;
    std::uint8_t m_UchiwakeStrFlag = 0;
    short m_LineNoFlag = 0;
    std::string m_LineNoStr;
};
