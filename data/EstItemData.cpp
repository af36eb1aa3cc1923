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
#define QVX_LOAD(kind, name, initial) m_##name = s->m_##name;
    QVX_ESTITEM_FIELDS(QVX_LOAD)
#undef QVX_LOAD
    m_nDirty = 0;
}

void CEstItemData::StoreToSet(CEstItemSet* s) const
{
#define QVX_STORE_Text(name) s->m_##name = m_##name;
#define QVX_STORE_Quantity(name) s->m_##name = nullIfEmpty(m_##name);
#define QVX_STORE_Money(name) s->m_##name = zeroIfEmpty(m_##name);
#define QVX_STORE_Long(name) s->m_##name = m_##name;
#define QVX_STORE_Key(name)
#define QVX_STORE_Byte(name) s->m_##name = m_##name;
#define QVX_STORE(kind, name, initial) QVX_STORE_##kind(name)
    QVX_ESTITEM_FIELDS(QVX_STORE)
#undef QVX_STORE
}

void CEstItemData::InitNewLine(long upperId, long order1)
{
    // Every field but ListID takes its initial value; then the marks of an empty new line.
#define QVX_RESET_Key(name, initial)
#define QVX_RESET_OTHER(name, initial) m_##name = initial;
#define QVX_RESET_Text QVX_RESET_OTHER
#define QVX_RESET_Quantity QVX_RESET_OTHER
#define QVX_RESET_Money QVX_RESET_OTHER
#define QVX_RESET_Long QVX_RESET_OTHER
#define QVX_RESET_Byte QVX_RESET_OTHER
#define QVX_RESET(kind, name, initial) QVX_RESET_##kind(name, initial)
    QVX_ESTITEM_FIELDS(QVX_RESET)
#undef QVX_RESET
    m_Code = "    ";
    m_Name1 = " ";
    m_Name2 = " ";
    m_LowerCode = "0000";
    m_UpperID = upperId;
    m_Order1 = order1;
    m_nDirty = 0;
}

int CEstItemData::SetDirty(int dirty)
{
    int previous = m_nDirty;
    m_nDirty = dirty;
    return previous;
}
