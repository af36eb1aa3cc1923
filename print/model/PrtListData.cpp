// PrtListData: printable lines.
#include "print/model/PrtListData.h"

#include "data/EstItemData.h"

using platform::Currency;

// Builds a printable line from an estimate line by copying its columns one by one and adding the
// values worked out for printing. The result is independent of the source line's later changes. A
// column added to both types prints only once it is copied here too.
PrtListData PrtListData::FromLine(const CEstItemData& l, const Currency& profitAmount,
                                  const Currency& profitRate, int markPlacement)
{
    // Starts from the member defaults, so m_printText stays empty, as it must for a line taken
    // from the estimate.
    PrtListData p;
    p.m_Code = l.m_Code;
    p.m_Name1 = l.m_Name1;
    p.m_Name2 = l.m_Name2;
    p.m_Type1 = l.m_Type1;
    p.m_Type2 = l.m_Type2;
    p.m_Suryo1 = l.m_Suryo1;
    p.m_Suryo2 = l.m_Suryo2;
    p.m_Tani1 = l.m_Tani1;
    p.m_Tani2 = l.m_Tani2;
    p.m_Tanka1 = l.m_Tanka1;
    p.m_Tanka2 = l.m_Tanka2;
    p.m_Kingaku1 = l.m_Kingaku1;
    p.m_Kingaku2 = l.m_Kingaku2;
    p.m_Bikou1 = l.m_Bikou1;
    p.m_Bikou2 = l.m_Bikou2;
    p.m_NextID = l.m_NextID;
    p.m_PreviousID = l.m_PreviousID;
    p.m_UpperID = l.m_UpperID;
    p.m_LowerCode = l.m_LowerCode;
    p.m_ListID = l.m_ListID;
    p.m_LineFlag1 = l.m_LineFlag1;
    p.m_LineFlag2 = l.m_LineFlag2;
    p.m_LineFlag3 = l.m_LineFlag3;
    p.m_Order1 = l.m_Order1;
    p.m_Order2 = l.m_Order2;
    p.m_Select = l.m_Select;
    p.m_Flags = l.m_Flags;
    p.m_SyokeiListID = l.m_SyokeiListID;
    p.m_KakeFlag1 = l.m_KakeFlag1;
    p.m_KakeFlag2 = l.m_KakeFlag2;
    p.m_Kigou = l.m_Kigou;
    // These three come from the caller and are stored as given, with no check or calculation here.
    p.m_profitAmount = profitAmount;
    p.m_profitRate = profitRate;
    p.m_markPlacement = markPlacement;
    return p;
}
