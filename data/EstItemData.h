// CEstItemData: one EstItem row in memory with a dirty flag, the line buffer of documents, views
// and the calculation engine.
#pragma once

#include "data/EstItemFields.h"
#include "platform/db/Value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class CEstItemSet;
namespace platform::db {
class Statement;
}

// Plain value type; the fields are CEstItemSet's (one list, EstItemFields.h). Currency values carry Null for
// an empty quantity.
class CEstItemData
{
public:
    // Copies every field of the set's current row (ListID included) and clears the dirty flag.
    void LoadFromSet(const CEstItemSet* set);
    // Copies the record into the set's members; the caller has called Edit or AddNew and calls
    // Update or UpdateRecordset afterwards. ListID is not copied; a quantity with Null (or Invalid)
    // status is stored as NULL; a unit price or amount with Null (or Invalid) status as 0.
    void StoreToSet(CEstItemSet* set) const;
    // The fields as values, in the order of QVX_ESTITEM_FIELDS, for code that reads and writes rows
    // itself. LoadFromValues converts as a bound record set reads its members (every field, ListID
    // included) and clears the dirty flag. StoreToValues gives what an Update of a bound set holding
    // these members writes (the Key slot holds ListID, which is never written); with asLineStore the
    // members go through StoreToSet's conversions first.
#define QVX_ESTITEM_COUNT(kind, name, initial) +1
    static constexpr std::size_t kFieldCount = 0 QVX_ESTITEM_FIELDS(QVX_ESTITEM_COUNT);
#undef QVX_ESTITEM_COUNT
    static const std::array<const char*, kFieldCount>& FieldNames();
    // True for the field the database assigns (ListID).
    static bool IsKeyField(std::size_t index);
    // Whether a stored value of this type (a number: this integer) comes back unchanged when read
    // into field `index` and written again (LoadFromValues, then StoreToValues without asLineStore).
    static bool KeepsStoredValue(std::size_t index, platform::db::Value::Type type, std::int64_t integer);
    // KeepsStoredValue for every value of the type (false where it depends on the value too).
    static bool KeepsStoredType(std::size_t index, platform::db::Value::Type type)
    {
        return index < kFieldCount && (kStoredTypes[index] & (1u << static_cast<unsigned>(type))) != 0;
    }
    void LoadFromValues(std::span<const platform::db::Value> values);
    // LoadFromValues of the statement's current row, the fields from column `first` on.
    void LoadFromStatement(const platform::db::Statement& statement, int first);
    void StoreToValues(std::span<platform::db::Value> values, bool asLineStore) const;

    // Makes the record an empty new line under upperId at position order1; ListID is left as it was.
    void InitNewLine(long upperId, long order1);
    // Sets the dirty flag, returns the previous value.
    int SetDirty(int dirty);
    int IsDirty() const
    {
        return m_nDirty;
    }

    // The fields (EstItemFields.h): m_Code, m_Name1, ... m_Kigou.
    QVX_ESTITEM_FIELDS(QVX_ESTITEM_MEMBER)

private:
    // Per field, the bit of each Value::Type that KeepsStoredType accepts.
#define QVX_STORED_Text (1u << static_cast<unsigned>(platform::db::Value::Type::Text))
#define QVX_STORED_Quantity                                                                                  \
    ((1u << static_cast<unsigned>(platform::db::Value::Type::Integer)) |                                     \
     (1u << static_cast<unsigned>(platform::db::Value::Type::Null)))
#define QVX_STORED_Money QVX_STORED_Quantity
#define QVX_STORED_Long (1u << static_cast<unsigned>(platform::db::Value::Type::Integer))
#define QVX_STORED_Key 0x1Fu
#define QVX_STORED_Byte 0u
#define QVX_STORED(kind, name, initial) QVX_STORED_##kind,
    static constexpr std::array<unsigned, kFieldCount> kStoredTypes{QVX_ESTITEM_FIELDS(QVX_STORED)};
#undef QVX_STORED
#undef QVX_STORED_Text
#undef QVX_STORED_Quantity
#undef QVX_STORED_Money
#undef QVX_STORED_Long
#undef QVX_STORED_Key
#undef QVX_STORED_Byte

    int m_nDirty = 0;
};
