// CEstItemData: one EstItem row in memory.
#include "data/EstItemData.h"

#include "data/EstItemSet.h"
#include "data/FieldValue.h"

#include <cassert>
#include <string_view>

using platform::Currency;

namespace {

// Null or invalid unit prices and amounts are stored as 0.
Currency zeroIfEmpty(const Currency& value)
{
    // The status is what counts here: a valid zero passes through unchanged, and only a value
    // without a usable number is replaced.
    return value.isValid() ? value : Currency();
}

// Null or invalid quantities are stored as NULL (shown empty).
Currency nullIfEmpty(const Currency& value)
{
    return value.isValid() ? value : Currency::null();
}

} // namespace

// One plain assignment fits every kind, so the key is taken over as well and a currency value
// keeps its Null status in the buffer. That is what lets an empty quantity stay empty until it is
// stored again.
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
// Expands to nothing, so the set's own ListID stays as it is when a buffer is copied over it.
#define QVX_STORE_Key(name)
#define QVX_STORE_Byte(name) s->m_##name = m_##name;
// Pasting the kind onto the macro name picks the conversion: X(Money, Tanka1, {}) becomes
// s->m_Tanka1 = zeroIfEmpty(m_Tanka1). A kind added to the field list without a matching macro
// here does not compile.
#define QVX_STORE(kind, name, initial) QVX_STORE_##kind(name)
    QVX_ESTITEM_FIELDS(QVX_STORE)
#undef QVX_STORE
}

const std::array<const char*, CEstItemData::kFieldCount>& CEstItemData::FieldNames()
{
#define QVX_NAME(kind, name, initial) #name,
    // Built on the first call and shared afterwards. The order is that of the field list, so an
    // index here is also the slot used by LoadFromValues and StoreToValues.
    static const std::array<const char*, kFieldCount> names{QVX_ESTITEM_FIELDS(QVX_NAME)};
#undef QVX_NAME
    return names;
}

bool CEstItemData::IsKeyField(std::size_t index)
{
#define QVX_IS_KEY(kind, name, initial) std::string_view(#kind) == "Key",
    static const std::array<bool, kFieldCount> keys{QVX_ESTITEM_FIELDS(QVX_IS_KEY)};
#undef QVX_IS_KEY
    return index < kFieldCount && keys[index];
}

bool CEstItemData::KeepsStoredValue(std::size_t index, platform::db::Value::Type type, std::int64_t integer)
{
    using Type = platform::db::Value::Type;
    enum class Kind { Text, Number, Currency, Key, Byte };
#define QVX_KIND_Text Kind::Text
#define QVX_KIND_Quantity Kind::Currency
#define QVX_KIND_Money Kind::Currency
#define QVX_KIND_Long Kind::Number
#define QVX_KIND_Key Kind::Key
#define QVX_KIND_Byte Kind::Byte
#define QVX_KIND(kind, name, initial) QVX_KIND_##kind,
    // Quantity and Money share one kind, because without asLineStore both are written back by the
    // same plain conversion.
    static constexpr std::array<Kind, kFieldCount> kinds{QVX_ESTITEM_FIELDS(QVX_KIND)};
#undef QVX_KIND
#undef QVX_KIND_Text
#undef QVX_KIND_Quantity
#undef QVX_KIND_Money
#undef QVX_KIND_Long
#undef QVX_KIND_Key
#undef QVX_KIND_Byte
    if (index >= kFieldCount)
        return false;
    switch (kinds[index]) {
    case Kind::Text:
        return type == Type::Text; // NULL reads as "", a number as its text
    case Kind::Number:
        return type == Type::Integer; // NULL reads as 0, a real loses its fraction
    case Kind::Currency:
        // Null survives in both currency kinds here; turning an empty Money value into 0 happens
        // only in a line store.
        return type == Type::Integer || type == Type::Null;
    case Kind::Key:
        return true; // never written
    case Kind::Byte:
        // The only kind where the number itself matters: 255 fits std::uint8_t, 256 does not.
        // KeepsStoredType sees no number and therefore answers false for this kind.
        return type == Type::Integer && integer >= 0 && integer <= 255;
    }
    return false;
}

void CEstItemData::LoadFromValues(std::span<const platform::db::Value> values)
{
    assert(values.size() >= kFieldCount);
    std::size_t i = 0;
#define QVX_READ(kind, name, initial) estdata::field::read(values[i++], m_##name);
    QVX_ESTITEM_FIELDS(QVX_READ)
#undef QVX_READ
    m_nDirty = 0;
}

void CEstItemData::LoadFromStatement(const platform::db::Statement& statement, int first)
{
    // The statement must select the fields in list order without gaps. With first = 2, Code is
    // read from column 2 and Name1 from column 3.
    int column = first;
#define QVX_READ_COLUMN(kind, name, initial) estdata::field::read(statement, column++, m_##name);
    QVX_ESTITEM_FIELDS(QVX_READ_COLUMN)
#undef QVX_READ_COLUMN
    m_nDirty = 0;
}

void CEstItemData::StoreToValues(std::span<platform::db::Value> values, bool asLineStore) const
{
    assert(values.size() >= kFieldCount);
    std::size_t i = 0;
    if (asLineStore) {
#define QVX_VALUE_Text(name) values[i++] = estdata::field::write(m_##name);
#define QVX_VALUE_Quantity(name) values[i++] = estdata::field::write(nullIfEmpty(m_##name));
#define QVX_VALUE_Money(name) values[i++] = estdata::field::write(zeroIfEmpty(m_##name));
#define QVX_VALUE_Long(name) values[i++] = estdata::field::write(m_##name);
// The key fills its slot although it is not written, so later fields keep their index: ListID is
// slot 19 and LineFlag1 slot 20.
#define QVX_VALUE_Key(name) values[i++] = estdata::field::write(m_##name);
#define QVX_VALUE_Byte(name) values[i++] = estdata::field::write(m_##name);
#define QVX_VALUE(kind, name, initial) QVX_VALUE_##kind(name)
        QVX_ESTITEM_FIELDS(QVX_VALUE)
#undef QVX_VALUE
#undef QVX_VALUE_Quantity
#undef QVX_VALUE_Money
    } else {
// Only the two currency kinds are defined anew. The preprocessor ignores the if and its braces, so
// the Text, Long, Key and Byte macros of the branch above are still in force and are undefined
// only after this expansion.
#define QVX_VALUE_Quantity(name) values[i++] = estdata::field::write(m_##name);
#define QVX_VALUE_Money(name) values[i++] = estdata::field::write(m_##name);
#define QVX_VALUE(kind, name, initial) QVX_VALUE_##kind(name)
        QVX_ESTITEM_FIELDS(QVX_VALUE)
#undef QVX_VALUE
#undef QVX_VALUE_Text
#undef QVX_VALUE_Quantity
#undef QVX_VALUE_Money
#undef QVX_VALUE_Long
#undef QVX_VALUE_Key
#undef QVX_VALUE_Byte
    }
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
// The key kind maps to an empty macro, so a reused buffer keeps its ListID while the others return
// to their defaults, for example SyokeiListID to -1.
#define QVX_RESET(kind, name, initial) QVX_RESET_##kind(name, initial)
    QVX_ESTITEM_FIELDS(QVX_RESET)
#undef QVX_RESET
    m_Code = "    ";
    m_Name1 = " ";
    m_Name2 = " ";
    m_LowerCode = "0000";
    // Position and parent must be set after the reset, which has just put both to 0.
    m_UpperID = upperId;
    m_Order1 = order1;
    // Assigning to the public fields does not raise the flag; whoever edits the buffer calls
    // SetDirty.
    m_nDirty = 0;
}

int CEstItemData::SetDirty(int dirty)
{
    // Handing back the old value lets a caller change the flag for a while and restore it.
    int previous = m_nDirty;
    m_nDirty = dirty;
    return previous;
}
