// SQL value conversions in SQLite's manner.
#include "platform/db/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform::db {

namespace {

std::int64_t clampToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

} // namespace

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
        const long long v = std::strtoll(s.c_str(), &end, 10);
        if (end != s.c_str() && (*end == '.' || *end == 'e' || *end == 'E'))
            return clampToInt64(std::strtod(s.c_str(), nullptr));
        return v;
    }
    case Type::Blob:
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
    const std::string text = toText();
    return db::Blob(text.begin(), text.end());
}

} // namespace platform::db
