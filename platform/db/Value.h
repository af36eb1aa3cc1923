// One SQL value: null, 64-bit integer, double, UTF-8 text or blob. Used for bound parameters and fields.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::db {

using Blob = std::vector<std::uint8_t>;

class Value
{
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T> Value(T v) : m_data(static_cast<std::int64_t>(v)) {}
    Value(double v) : m_data(v) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(std::string_view v) : m_data(std::string(v)) {}
    Value(const char* v) : m_data(std::string(v)) {}
    Value(db::Blob v) : m_data(std::move(v)) {}

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions in SQLite's manner: NULL gives 0 / empty; text is parsed as a number where asked
    // (a leading number, 0 when there is none); a real converts to integer by truncation toward zero,
    // clamped to the int64 range.
    std::int64_t toInt64() const;
    double toDouble() const;
    std::string toText() const;
    db::Blob toBlob() const;

    // Direct access; only valid for the matching type().
    std::int64_t asInt64() const { return std::get<std::int64_t>(m_data); }
    double asDouble() const { return std::get<double>(m_data); }
    const std::string& asText() const { return std::get<std::string>(m_data); }
    const db::Blob& asBlob() const { return std::get<db::Blob>(m_data); }

    // Same type and same content (1 and 1.0 differ).
    bool operator==(const Value& other) const = default;

    // The order of ORDER BY with the BINARY collation: NULL first, then numbers by value (1 and 1.0
    // are equal), then texts and then blobs byte by byte. Negative, 0 or positive.
    static int compareAsSql(const Value& a, const Value& b);

private:
    std::variant<std::monostate, std::int64_t, double, std::string, db::Blob> m_data;
};

} // namespace platform::db
