// How a bound member becomes a field value and back: the conversions of BoundRecordset, shared with the
// code that reads and writes EstItem rows itself (LineRows, the whole-file recalculation).
#pragma once

#include "platform/currency/Currency.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <string>

namespace estdata::field {

// A NULL text reads as "", a NULL number as 0; a byte keeps the low 8 bits of the number.
inline void read(const platform::db::Value& value, std::string& member)
{
    member = value.toText();
}
inline void read(const platform::db::Value& value, long& member)
{
    member = static_cast<long>(value.toInt64());
}
inline void read(const platform::db::Value& value, std::uint8_t& member)
{
    member = static_cast<std::uint8_t>(value.toInt64() & 0xFF);
}
// NULL is a Currency with Null status.
inline void read(const platform::db::Value& value, platform::Currency& member)
{
    member = value.isNull() ? platform::Currency::null() : platform::Currency::fromUnits(value.toInt64());
}

inline platform::db::Value write(const std::string& member)
{
    return platform::db::Value(member);
}
inline platform::db::Value write(long member)
{
    return platform::db::Value(static_cast<std::int64_t>(member));
}
inline platform::db::Value write(std::uint8_t member)
{
    return platform::db::Value(static_cast<std::int64_t>(member));
}
// A Null or Invalid Currency is stored as NULL.
inline platform::db::Value write(const platform::Currency& member)
{
    return member.isValid() ? platform::db::Value(member.units()) : platform::db::Value();
}

// read() from column `column` of the statement's current row: a text or whole number stored as the
// member keeps it is taken without a Value between; any other as read() converts it.
inline void read(const platform::db::Statement& statement, int column, std::string& member)
{
    if (statement.columnType(column) == platform::db::Value::Type::Text) {
        const std::span<const std::uint8_t> bytes = statement.columnBytes(column);
        member.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        read(statement.column(column), member);
    }
}
template <typename Member> void read(const platform::db::Statement& statement, int column, Member& member)
{
    if (statement.columnType(column) == platform::db::Value::Type::Integer)
        read(platform::db::Value(statement.columnInt64(column)), member);
    else
        read(statement.column(column), member);
}

} // namespace estdata::field
