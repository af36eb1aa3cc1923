// Currency arithmetic, rounding and text conversion in exact integer decimal.
#include "platform/currency/Currency.h"

#include "platform/currency/Decimal6.h"
#include "platform/currency/WideInt.h"

namespace platform {

using detail::Int128;

namespace {

// Arithmetic works on whole ten-thousandths: each operation checks the status of its operands,
// computes in 128 bits and returns through this helper, which turns a result that no longer fits
// 64 bits into Invalid. Products and quotients of two values are handed to Decimal6, which cuts
// them once, and are then narrowed back. Text conversion uses the same unit count: format splits
// it into integer and decimal digits, and parse builds it digit by digit and stores it only after
// the range check.
Currency fromWide(Int128 units) noexcept
{
    return detail::fitsInt64(units) ? Currency::fromUnits(static_cast<std::int64_t>(units))
                                    : Currency::invalid();
}

// The result of an operation whose operands are not both valid.
Currency nonValid(Currency::Status a, Currency::Status b) noexcept
{
    // A new value is built from the status alone, so units left behind by setStatus are dropped.
    // Two Valid statuses would come out as Null here, so callers test validity first.
    return detail::combine(a, b) == Currency::Status::Invalid ? Currency::invalid() : Currency::null();
}

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

} // namespace

Currency Currency::fromWhole(std::int64_t whole) noexcept
{
    return fromWide(Int128(whole) * UnitsPerWhole);
}

Currency Currency::operator-() const noexcept
{
    if (!isValid())
        return nonValid(m_status, m_status);
    // Widening comes before the sign change because the lowest 64-bit value has no positive
    // counterpart: negating minValue() gives Invalid.
    return fromWide(-Int128(m_units));
}

Currency& Currency::operator+=(const Currency& other) noexcept
{
    if (!isValid() || !other.isValid())
        return *this = nonValid(m_status, other.m_status);
    return *this = fromWide(Int128(m_units) + other.m_units);
}

Currency& Currency::operator-=(const Currency& other) noexcept
{
    if (!isValid() || !other.isValid())
        return *this = nonValid(m_status, other.m_status);
    return *this = fromWide(Int128(m_units) - other.m_units);
}

Currency& Currency::operator*=(std::int64_t factor) noexcept
{
    if (!isValid())
        return *this = nonValid(m_status, m_status);
    return *this = fromWide(Int128(m_units) * factor);
}

Currency Currency::dividedBy(std::int64_t divisor, Rounding rounding) const noexcept
{
    if (!isValid())
        return nonValid(m_status, m_status);
    if (divisor == 0)
        return invalid();
    // Dividing units by a whole number leaves units: 1 / 3 is 10000 / 3, so 3333 (0.3333) with
    // Truncate and 3334 with Up. The lowest value divided by -1 is one unit too large and becomes
    // Invalid.
    return fromWide(detail::divideRounded(m_units, divisor, rounding));
}

Currency Currency::rounded(int decimals, Rounding rounding) const noexcept
{
    if (!isValid())
        return nonValid(m_status, m_status);
    if (decimals < MinDecimals || decimals > Decimals)
        return invalid();
    // The step is the number of units in one kept place. For 2.345 at two decimals it is 100:
    // 23450 / 100 = 234.5, rounded half away to 235, times 100 gives 23500, or 2.35.
    const Int128 step = detail::pow10(Decimals - decimals);
    return fromWide(detail::divideRounded(m_units, step, rounding) * step);
}

Currency Currency::product(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept
{
    // Decimal6 accepts 5 and 6 decimals, so the upper bound is tested here. The test precedes the
    // operand status, so a Null operand with 5 decimals gives Invalid. The lower bound is left to
    // Decimal6.
    if (decimals > Decimals)
        return invalid();
    // Already cut to at most four decimals, so the conversion only checks the range.
    return Decimal6::product(a, b, decimals, rounding).toCurrency(Rounding::Truncate);
}

Currency Currency::quotient(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept
{
    if (decimals > Decimals)
        return invalid();
    return Decimal6::quotient(a, b, decimals, rounding).toCurrency(Rounding::Truncate);
}

std::string Currency::format() const
{
    if (!isValid())
        return {};
    const bool negative = m_units < 0;
    // Magnitude in unsigned arithmetic, so the most negative value needs no special case.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / UnitsPerWhole);
    std::uint64_t fraction = magnitude % UnitsPerWhole;
    // A nonzero fraction guarantees a nonzero digit, which is what stops the trimming loop below
    // before it runs off the front of the array.
    if (fraction != 0) {
        char digits[Decimals];
        int count = Decimals;
        // Filling from the last place keeps leading zeros: a fraction of 500 becomes "0500", then
        // "05" after trimming, so 10500 units read 1.05.
        for (int i = Decimals - 1; i >= 0; --i, fraction /= 10)
            digits[i] = static_cast<char>('0' + fraction % 10);
        while (digits[count - 1] == '0')
            --count;
        text += '.';
        text.append(digits, static_cast<std::size_t>(count));
    }
    return text;
}

bool Currency::parse(std::string_view text) noexcept
{
    *this = invalid();
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    std::size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Digits beyond this bound cannot come back into range; keep reading them only to check syntax.
    constexpr Int128 tooLarge = detail::pow10(20);
    Int128 units = 0;
    int digitCount = 0;
    auto takeDigit = [&](char c) {
        // Once units reach the bound, further digits are not added. The value stays below 10^21,
        // and the scaling by up to 10^4 further down still fits 128 bits.
        if (units < tooLarge)
            units = units * 10 + (c - '0');
        ++digitCount;
    };

    for (; i < end; ++i) {
        const char c = text[i];
        if (isDigit(c))
            takeDigit(c);
        else if (c == ',' && i > begin && isDigit(text[i - 1]) && i + 1 < end && isDigit(text[i + 1]))
            continue;
        else
            break;
    }
    int decimals = 0;
    int firstDropped = 0;
    if (i < end && text[i] == '.') {
        for (++i; i < end && isDigit(text[i]); ++i) {
            if (decimals < Decimals) {
                takeDigit(text[i]);
            } else {
                // Only the fifth decimal is remembered, since it alone decides rounding half away
                // from zero. Later digits are read just to check the syntax.
                if (decimals == Decimals)
                    firstDropped = text[i] - '0';
                ++digitCount;
            }
            ++decimals;
        }
    }
    // Leftover text such as "12a" or "1.2,3" fails, and so does text without a digit, such as "-"
    // or ".". Both "5." and ".5" pass.
    if (i != end || digitCount == 0)
        return false;
    // For "1.5" the digits give 15 with one decimal, and three more factors of 10 make 15000
    // units.
    for (int d = decimals; d < Decimals; ++d) // fewer than four decimals given
        units *= 10;
    if (firstDropped >= 5)
        units += 1; // half away from zero: the sign is applied below
    if (negative)
        units = -units;
    // The range is checked after the sign is applied, so -922337203685477.5808 is accepted
    // although its magnitude is one unit above the largest positive value.
    if (!detail::fitsInt64(units))
        return false;
    *this = fromUnits(static_cast<std::int64_t>(units));
    return true;
}

} // namespace platform
