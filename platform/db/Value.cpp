// SQL value conversions in SQLite's manner.
#include "platform/db/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform::db {

namespace {

std::int64_t clampToInt64(double d)
{
    // NaN and values outside the range must be caught first, because casting them to an integer is
    // undefined behaviour.
    if (std::isnan(d))
        return 0;
    // This literal rounds to 2^63 as a double, one above the largest int64, so >= catches exactly
    // the doubles that do not fit.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Exact comparison of an integer with a real, as SQLite makes it.
int compareIntReal(std::int64_t i, double r)
{
    // NaN sorts below every integer, as NULL would.
    if (std::isnan(r) || r < -9223372036854775808.0)
        return +1;
    if (r >= 9223372036854775808.0)
        return -1;
    // The range checks above make this cast valid. Comparing as integers first keeps large values
    // exact: 2^53 + 1 against 2^53 gives +1, while both would be equal as doubles.
    const auto y = static_cast<std::int64_t>(r);
    if (i != y)
        return i < y ? -1 : +1;
    // Here the whole parts agree and the fraction decides: 3 against 3.5 gives -1, -3 against -3.5
    // gives +1.
    const auto s = static_cast<double>(i);
    return s < r ? -1 : s > r ? +1 : 0;
}

int compareBytes(const void* a, std::size_t na, const void* b, std::size_t nb)
{
    // memcmp compares unsigned bytes, so UTF-8 texts sort by code point.
    const int c = std::memcmp(a, b, std::min(na, nb));
    if (c != 0)
        return c < 0 ? -1 : +1;
    // When one is a prefix of the other the shorter comes first: "ab" before "abc".
    return na == nb ? 0 : na < nb ? -1 : +1;
}

// NULL, numbers, texts, blobs.
int rankOf(Value::Type type)
{
    switch (type) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Integer:
    case Value::Type::Real:
        // Both number types share a rank, so compareAsSql goes on to compare them by value.
        return 1;
    case Value::Type::Text:
        return 2;
    case Value::Type::Blob:
        return 3;
    }
    return 0;
}

} // namespace

int Value::compareAsSql(const Value& a, const Value& b)
{
    const int ra = rankOf(a.type());
    const int rb = rankOf(b.type());
    if (ra != rb)
        return ra < rb ? -1 : +1;
    switch (a.type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        if (b.type() == Type::Integer)
            return a.asInt64() < b.asInt64() ? -1 : a.asInt64() > b.asInt64() ? +1 : 0;
        return compareIntReal(a.asInt64(), b.asDouble());
    case Type::Real:
        // The helper takes the integer first, so the operands are swapped and the sign is turned
        // back.
        if (b.type() == Type::Integer)
            return -compareIntReal(b.asInt64(), a.asDouble());
        return a.asDouble() < b.asDouble() ? -1 : a.asDouble() > b.asDouble() ? +1 : 0;
    case Type::Text:
        return compareBytes(a.asText().data(), a.asText().size(), b.asText().data(), b.asText().size());
    case Type::Blob:
        return compareBytes(a.asBlob().data(), a.asBlob().size(), b.asBlob().data(), b.asBlob().size());
    }
    return 0;
}

std::int64_t Value::toInt64() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return asInt64();
    case Type::Real:
        return clampToInt64(asDouble());
    case Type::Text: {
        const std::string& s = asText();
        char* end = nullptr;
        // Parsed as an integer first, so that long numbers do not lose digits in a double; strtoll
        // stops at the limits on overflow. Only a following point or exponent calls for strtod:
        // "12.9" gives 12, "1e3" gives 1000, "12abc" stays 12.
        const long long v = std::strtoll(s.c_str(), &end, 10);
        if (end != s.c_str() && (*end == '.' || *end == 'e' || *end == 'E'))
            return clampToInt64(std::strtod(s.c_str(), nullptr));
        return v;
    }
    case Type::Blob:
        // The blob's bytes are read as text and then parsed by the Text case.
        return Value(std::string(asBlob().begin(), asBlob().end())).toInt64();
    }
    return 0;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return static_cast<double>(asInt64());
    case Type::Real:
        return asDouble();
    case Type::Text:
        return std::strtod(asText().c_str(), nullptr);
    case Type::Blob:
        return Value(std::string(asBlob().begin(), asBlob().end())).toDouble();
    }
    return 0.0;
}

std::string Value::toText() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return std::to_string(asInt64());
    case Type::Real: {
        char buf[32];
        // At most 15 significant digits are written, so 0.1 + 0.2 reads 0.3. Sign, digits, point
        // and exponent fit well within the buffer.
        std::snprintf(buf, sizeof buf, "%.15g", asDouble());
        return buf;
    }
    case Type::Text:
        return asText();
    case Type::Blob:
        return std::string(asBlob().begin(), asBlob().end());
    }
    return {};
}

db::Blob Value::toBlob() const
{
    if (type() == Type::Blob)
        return asBlob();
    if (isNull())
        return {};
    // Numbers go through their text form: the integer 12 becomes the two bytes '1' and '2'.
    const std::string text = toText();
    return db::Blob(text.begin(), text.end());
}

} // namespace platform::db
