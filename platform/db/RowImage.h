// RowImage: the storage class and integer value of many columns of a row, fetched as one blob.
#pragma once

#include "platform/db/Value.h"

#include <cstdint>
#include <span>

namespace platform::db {

// Every connection (Database::open) knows the SQL function qvx_row_image(v1, ..., vn), at most 255
// arguments: a blob of kBytesPerValue bytes per argument, the storage class (a Value::Type number)
// and, for an integer, its value (8 bytes, little endian; 0 for any other class). Asking SQLite the
// class and value of many columns one by one, in SQL (typeof) or through the C interface, costs more
// than reading the row; one function call over the row costs a fraction of that.
class RowImage
{
public:
    static constexpr const char* kFunction = "qvx_row_image";
    static constexpr int kBytesPerValue = 9;

    // image: the blob of one row (Statement::columnBytes).
    explicit RowImage(std::span<const std::uint8_t> image) : m_image(image) {}
    std::size_t size() const { return m_image.size() / kBytesPerValue; }
    Value::Type type(std::size_t i) const
    {
        return i < size() ? static_cast<Value::Type>(m_image[i * kBytesPerValue]) : Value::Type::Null;
    }
    std::int64_t integer(std::size_t i) const
    {
        if (i >= size())
            return 0;
        std::uint64_t value = 0;
        for (int b = 7; b >= 0; --b)
            value = (value << 8) | m_image[i * kBytesPerValue + 1 + static_cast<std::size_t>(b)];
        return static_cast<std::int64_t>(value);
    }

private:
    std::span<const std::uint8_t> m_image;
};

} // namespace platform::db
