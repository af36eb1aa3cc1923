// Exact intermediate value with six decimals: the product or quotient of two Currency values before
// it is cut back to a column's decimals, so "compute, keep six decimals, round again" is exact.
#pragma once

#include "platform/currency/Currency.h"

#include <string>

namespace platform {

// Holds millionths in 128 bits: every product or quotient of two Currency values fits, so building
// one never overflows; only `toCurrency` can leave the range. Status follows the Currency rules
// (Invalid wins over Null over Valid; a division by 0 gives Invalid; a non-valid value holds 0).
class Decimal6
{
public:
    static constexpr int Decimals = 6;
    // `rounded`, `product` and `quotient` take decimals from MinDecimals to Decimals; a negative
    // count -k rounds to a multiple of 10^k. Any other count gives Invalid.
    static constexpr int MinDecimals = -14;

    constexpr Decimal6() noexcept = default;
    // The same value exactly, with the same status.
    explicit Decimal6(const Currency& value) noexcept;

    // a * b and a / b computed exactly and cut once to `decimals` by `rounding`.
    static Decimal6 product(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept;
    static Decimal6 quotient(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept;

    Currency::Status status() const noexcept { return m_status; }
    bool isValid() const noexcept { return m_status == Currency::Status::Valid; }
    // -1, 0 or 1; 0 for a non-valid value.
    int sign() const noexcept;

    // This value cut to `decimals` (MinDecimals..6) by `rounding`.
    Decimal6 rounded(int decimals, Rounding rounding) const noexcept;

    // This value cut to four decimals by `rounding`; Invalid when it leaves the Currency range.
    // Rounding::HalfAwayFromZero gives what Currency::parse makes of `format()`.
    Currency toCurrency(Rounding rounding) const noexcept;

    // Text like printf "%.6f" in the C locale: optional '-', integer digits, '.', exactly six
    // decimals ("0.000000", "-1.234500"). A non-valid value gives an empty text.
    std::string format() const;

    friend bool operator==(const Decimal6& a, const Decimal6& b) noexcept
    {
        return a.m_status == b.m_status && a.m_micros == b.m_micros;
    }

private:
    __extension__ typedef __int128 Micros;

    Decimal6(Micros micros, Currency::Status status) noexcept : m_micros(micros), m_status(status) {}

    Micros m_micros = 0;
    Currency::Status m_status = Currency::Status::Valid;
};

} // namespace platform
