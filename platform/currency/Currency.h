// Fixed-point value of every money figure, quantity and unit price: a signed 64-bit count of
// ten-thousandths with a status, converted to and from text and rounded exactly in decimal.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How a value is cut to fewer decimals. Negative values are rounded by their magnitude, so every
// mode is symmetric around 0.
enum class Rounding {
    Truncate,         // toward 0: 2.349 -> 2.34, -2.349 -> -2.34
    HalfAwayFromZero, // 2.345 -> 2.35, -2.345 -> -2.35, 2.3449 -> 2.34
    Up,               // away from 0 whenever anything is dropped: 2.3401 -> 2.35, -2.3401 -> -2.35
};

// Range: -922337203685477.5808 .. 922337203685477.5807 (the int64 limits in ten-thousandths).
//
// Status: a default-constructed value is a valid 0. Arithmetic whose exact result leaves the range,
// division by 0 and a failed parse give Invalid. An operation on an Invalid operand gives Invalid;
// otherwise an operation on a Null operand gives Null. The units of an Invalid or Null result are 0;
// `setStatus` changes only the status. No operation throws, and no binary floating point is used.
//
// Comparison: two Valid values compare by value. Two values of the same non-valid status are equal
// (their units are ignored). A Valid and a non-valid value, or an Invalid and a Null value, are
// unordered: they are not equal and neither is less than the other.
class Currency
{
public:
    enum class Status { Valid, Invalid, Null };

    static constexpr std::int64_t UnitsPerWhole = 10000;
    static constexpr int Decimals = 4;
    // `rounded`, `product` and `quotient` take decimals from MinDecimals to Decimals; a negative
    // count -k rounds to a multiple of 10^k (-1 to tens, -2 to hundreds).
    static constexpr int MinDecimals = -14;

    constexpr Currency() noexcept = default;

    // A valid value of `units` ten-thousandths.
    static constexpr Currency fromUnits(std::int64_t units) noexcept
    {
        return Currency(units, Status::Valid);
    }
    // A valid value of `whole` units; Invalid when out of range.
    static Currency fromWhole(std::int64_t whole) noexcept;
    static constexpr Currency null() noexcept { return Currency(0, Status::Null); }
    static constexpr Currency invalid() noexcept { return Currency(0, Status::Invalid); }
    static constexpr Currency minValue() noexcept { return fromUnits(INT64_MIN); }
    static constexpr Currency maxValue() noexcept { return fromUnits(INT64_MAX); }

    // Ten-thousandths; meaningful only while the status is Valid.
    constexpr std::int64_t units() const noexcept { return m_units; }
    constexpr Status status() const noexcept { return m_status; }
    constexpr bool isValid() const noexcept { return m_status == Status::Valid; }
    constexpr void setStatus(Status status) noexcept { m_status = status; }

    friend constexpr bool operator==(const Currency& a, const Currency& b) noexcept
    {
        if (a.m_status != b.m_status)
            return false;
        return a.m_status != Status::Valid || a.m_units == b.m_units;
    }
    friend constexpr std::partial_ordering operator<=>(const Currency& a, const Currency& b) noexcept
    {
        if (a.m_status == Status::Valid && b.m_status == Status::Valid)
            return a.m_units <=> b.m_units;
        return a.m_status == b.m_status ? std::partial_ordering::equivalent
                                        : std::partial_ordering::unordered;
    }

    Currency operator-() const noexcept;
    Currency& operator+=(const Currency& other) noexcept;
    Currency& operator-=(const Currency& other) noexcept;
    friend Currency operator+(Currency a, const Currency& b) noexcept { return a += b; }
    friend Currency operator-(Currency a, const Currency& b) noexcept { return a -= b; }
    // Exact multiple by a whole number.
    Currency& operator*=(std::int64_t factor) noexcept;
    friend Currency operator*(Currency a, std::int64_t factor) noexcept { return a *= factor; }
    // Division by a whole number, cut to four decimals by `rounding`; Invalid for a divisor of 0.
    Currency dividedBy(std::int64_t divisor, Rounding rounding) const noexcept;

    // This value cut to `decimals` (MinDecimals..4) by `rounding`; Invalid when the result leaves the
    // range or `decimals` is outside MinDecimals..4.
    Currency rounded(int decimals, Rounding rounding) const noexcept;

    // a * b and a / b computed exactly and cut once to `decimals` (MinDecimals..4) by `rounding`.
    // Invalid when the result leaves the range, b is 0 (quotient) or `decimals` is out of bounds.
    // For intermediates with 5 or 6 decimals see Decimal6.
    static Currency product(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept;
    static Currency quotient(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept;

    // Text with '.' as decimal point whatever the locale: an optional '-', the integer digits without
    // separators, then '.' and the significant decimals only: 2 -> "2", 1.5 -> "1.5",
    // -0.0001 -> "-0.0001". A Null or Invalid value gives an empty text.
    std::string format() const;

    // Reads `text` into this value and returns true; on failure returns false and the value becomes
    // Invalid. Accepted: blanks (space, tab) around; an optional leading '+' or '-'; integer digits in
    // which ',' may stand between two digits (group sizes are not checked); an optional '.' with
    // decimals. At least one digit is needed. More than four decimals are rounded half away from zero
    // at the fifth ("1.00005" -> 1.0001, "-1.00004999" -> -1). A value outside the range fails.
    bool parse(std::string_view text) noexcept;

private:
    constexpr Currency(std::int64_t units, Status status) noexcept : m_units(units), m_status(status) {}

    std::int64_t m_units = 0;
    Status m_status = Status::Valid;
};

} // namespace platform
