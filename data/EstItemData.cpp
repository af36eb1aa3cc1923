// CEstItemData: one EstItem row in memory.
#include "data/EstItemData.h"

#include "data/EstItemSet.h"

using platform::Currency;

namespace {

// Null or invalid unit prices and amounts are stored as 0.
Currency zeroIfEmpty(const Currency& value)
{
    return value.isValid() ? value : Currency();
}

// Null or invalid quantities are stored as NULL (shown empty).
Currency nullIfEmpty(const Currency& value)
{
    return value.isValid() ? value : Currency::null();
}

} // namespace

void CEstItemData::LoadFromSet(const CEstItemSet* s)
{
    m_Code = s->m_Code;
    m_Name1 = s->m_Name1;
    m_Name2 = s->m_Name2;
    m_Type1 = s->m_Type1;
    m_Type2 = s->m_Type2;
    m_Suryo1 = s->m_Suryo1;
    m_Suryo2 = s->m_Suryo2;
    m_Tani1 = s->m_Tani1;
    m_Tani2 = s->m_Tani2;
    m_Tanka1 = s->m_Tanka1;
    m_Tanka2 = s->m_Tanka2;
    m_Kingaku1 = s->m_Kingaku1;
    m_Kingaku2 = s->m_Kingaku2;
    m_Bikou1 = s->m_Bikou1;
    m_Bikou2 = s->m_Bikou2;
    m_NextID = s->m_NextID;
    m_PreviousID = s->m_PreviousID;
    m_UpperID = s->m_UpperID;
    m_LowerCode = s->m_LowerCode;
    m_ListID = s->m_ListID;
    m_LineFlag1 = s->m_LineFlag1;
    m_LineFlag2 = s->m_LineFlag2;
    m_LineFlag3 = s->m_LineFlag3;
    m_Order1 = s->m_Order1;
    m_Order2 = s->m_Order2;
    m_Select = s->m_Select;
    m_Flags = s->m_Flags;
    m_SyokeiListID = s->m_SyokeiListID;
    m_KakeFlag1 = s->m_KakeFlag1;
    m_KakeFlag2 = s->m_KakeFlag2;
    m_Kigou = s->m_Kigou;
    m_nDirty = 0;
}

void CEstItemData::StoreToSet(CEstItemSet* s) const
{
    s->m_Code = m_Code;
    s->m_Name1 = m_Name1;
    s->m_Name2 = m_Name2;
    s->m_Type1 = m_Type1;
    s->m_Type2 = m_Type2;
    s->m_Suryo1 = nullIfEmpty(m_Suryo1);
    s->m_Suryo2 = nullIfEmpty(m_Suryo2);
    s->m_Tani1 = m_Tani1;
    s->m_Tani2 = m_Tani2;
    s->m_Tanka1 = zeroIfEmpty(m_Tanka1);
    s->m_Tanka2 = zeroIfEmpty(m_Tanka2);
    s->m_Kingaku1 = zeroIfEmpty(m_Kingaku1);
    s->m_Kingaku2 = zeroIfEmpty(m_Kingaku2);
    s->m_Bikou1 = m_Bikou1;
    s->m_Bikou2 = m_Bikou2;
    s->m_NextID = m_NextID;
    s->m_PreviousID = m_PreviousID;
    s->m_UpperID = m_UpperID;
    s->m_LowerCode = m_LowerCode;
    s->m_LineFlag1 = m_LineFlag1;
    s->m_LineFlag2 = m_LineFlag2;
    s->m_LineFlag3 = m_LineFlag3;
    s->m_Order1 = m_Order1;
    s->m_Order2 = m_Order2;
    s->m_Select = m_Select;
    s->m_Flags = m_Flags;
    s->m_SyokeiListID = m_SyokeiListID;
    s->m_KakeFlag1 = m_KakeFlag1;
    s->m_KakeFlag2 = m_KakeFlag2;
    s->m_Kigou = m_Kigou;
}

void CEstItemData::InitNewLine(long upperId, long order1)
{
    m_Code = "    ";
    m_Name1 = " ";
    m_Name2 = " ";
    m_Type1.clear();
    m_Type2.clear();
    m_Tani1.clear();
    m_Tani2.clear();
    m_Bikou1.clear();
    m_Bikou2.clear();
    m_Kigou.clear();
    m_Suryo1 = Currency();
    m_Suryo2 = Currency();
    m_Tanka1 = Currency();
    m_Tanka2 = Currency();
    m_Kingaku1 = Currency();
    m_Kingaku2 = Currency();
    m_NextID = 0;
    m_PreviousID = 0;
    m_UpperID = upperId;
    m_Order1 = order1;
    m_LowerCode = "0000";
    m_LineFlag1 = 0;
    m_LineFlag2 = 0;
    m_LineFlag3 = 0;
    m_Order2 = 0;
    m_Select = 0;
    m_Flags = 0;
    m_SyokeiListID = -1;
    m_KakeFlag1 = ' ';
    m_KakeFlag2 = ' ';
    m_nDirty = 0;
}

int CEstItemData::SetDirty(int dirty)
{
    int previous = m_nDirty;
    m_nDirty = dirty;
    return previous;
}
