// 128-bit integer helpers shared by Currency and Decimal6 (internal to platform_currency):
// powers of ten and exact division cut by a named rounding.
#pragma once

#include "platform/currency/Currency.h"

namespace platform::detail {

__extension__ typedef __int128 Int128;

// 10^n for n in 0..38.
constexpr Int128 pow10(int n) noexcept
{
    Int128 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

// numerator / denominator cut to a whole number by `rounding`. The denominator must not be 0, and
// neither operand may be the most negative Int128.
constexpr Int128 divideRounded(Int128 numerator, Int128 denominator, Rounding rounding) noexcept
{
    const Int128 quotient = numerator / denominator;
    const Int128 remainder = numerator % denominator;
    if (remainder == 0 || rounding == Rounding::Truncate)
        return quotient;
    const Int128 away = (numerator < 0) != (denominator < 0) ? -1 : 1;
    if (rounding == Rounding::Up)
        return quotient + away;
    const Int128 twiceRemainder = remainder < 0 ? -2 * remainder : 2 * remainder;
    const Int128 absDenominator = denominator < 0 ? -denominator : denominator;
    return twiceRemainder >= absDenominator ? quotient + away : quotient;
}

constexpr bool fitsInt64(Int128 value) noexcept
{
    return value >= INT64_MIN && value <= INT64_MAX;
}

// Status of the result of an operation on a and b: Invalid wins over Null, Null over Valid.
constexpr Currency::Status combine(Currency::Status a, Currency::Status b) noexcept
{
    if (a == Currency::Status::Invalid || b == Currency::Status::Invalid)
        return Currency::Status::Invalid;
    if (a == Currency::Status::Null || b == Currency::Status::Null)
        return Currency::Status::Null;
    return Currency::Status::Valid;
}

} // namespace platform::detail
