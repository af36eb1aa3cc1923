// Exact six-decimal products and quotients of Currency values.
#include "platform/currency/Decimal6.h"

#include "platform/currency/WideInt.h"

#include <algorithm>

namespace platform {

using detail::Int128;

namespace {

// Products and quotients are computed from the ten-thousandths of two Currency values and held as
// a 128-bit count of millionths. Both builders settle the status first, divide once with rounding
// to a count of the requested place, and scale that count back to millionths. Later cuts work on
// this stored value, and toCurrency is the step that checks the 64-bit range.
constexpr int kWideUnitsPerCurrencyUnit = 100; // millionths per ten-thousandth

// These bounds also keep the powers of ten usable: the exponent 6 - decimals stays between 0 and
// 20, and the product's 8 - decimals between 2 and 22.
bool decimalsInRange(int decimals) noexcept
{
    return decimals >= Decimal6::MinDecimals && decimals <= Decimal6::Decimals;
}

} // namespace

// A non-valid value stores 0 because equality compares the count as well as the status. Units left
// by setStatus would otherwise make two Null values differ.
Decimal6::Decimal6(const Currency& value) noexcept
    : m_micros(value.isValid() ? Int128(value.units()) * kWideUnitsPerCurrencyUnit : 0),
      m_status(value.status())
{
}

Decimal6 Decimal6::product(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept
{
    const Currency::Status status = detail::combine(a.status(), b.status());
    if (status != Currency::Status::Valid)
        return Decimal6(0, status);
    if (!decimalsInRange(decimals))
        return Decimal6(0, Currency::Status::Invalid);
    // The exact product has eight decimals; |a * b| < 2^126, so it fits.
    const Int128 exact = Int128(a.units()) * b.units();
    // For 1.5 * 0.3333 at two decimals, 15000 * 3333 = 49995000 is divided by 10^6, and 49.995
    // rounds half away to 50. Scaling by 10^4 gives 500000 millionths, or 0.5.
    const Int128 kept =
        detail::divideRounded(exact, detail::pow10(2 * Currency::Decimals - decimals), rounding);
    return Decimal6(kept * detail::pow10(Decimals - decimals), Currency::Status::Valid);
}

Decimal6 Decimal6::quotient(const Currency& a, const Currency& b, int decimals, Rounding rounding) noexcept
{
    const Currency::Status status = detail::combine(a.status(), b.status());
    if (status != Currency::Status::Valid)
        return Decimal6(0, status);
    if (!decimalsInRange(decimals) || b.units() == 0)
        return Decimal6(0, Currency::Status::Invalid);
    // a / b in steps of 10^-decimals is (a.units * 10^decimals) / b.units.
    Int128 numerator = a.units();
    Int128 denominator = b.units();
    // The ten-thousandths of both operands cancel out. A negative count scales the denominator
    // instead, so no digits are lost before the single rounding: 100 / 3 to tens is 1000000 /
    // 300000, cut to 3 tens.
    if (decimals >= 0)
        numerator *= detail::pow10(decimals);
    else
        denominator *= detail::pow10(-decimals);
    const Int128 kept = detail::divideRounded(numerator, denominator, rounding);
    return Decimal6(kept * detail::pow10(Decimals - decimals), Currency::Status::Valid);
}

int Decimal6::sign() const noexcept
{
    if (!isValid() || m_micros == 0)
        return 0;
    return m_micros < 0 ? -1 : 1;
}

Decimal6 Decimal6::rounded(int decimals, Rounding rounding) const noexcept
{
    if (!isValid())
        return *this;
    if (!decimalsInRange(decimals))
        return Decimal6(0, Currency::Status::Invalid);
    const Int128 step = detail::pow10(Decimals - decimals);
    // This cuts the stored value, not the original product, so rounding twice can differ from
    // rounding once: 0.0049 kept at three decimals is 0.005, and a second half-away cut to two
    // gives 0.01 instead of 0.
    return Decimal6(detail::divideRounded(m_micros, step, rounding) * step, Currency::Status::Valid);
}

Currency Decimal6::toCurrency(Rounding rounding) const noexcept
{
    if (!isValid())
        return m_status == Currency::Status::Null ? Currency::null() : Currency::invalid();
    // One unit is 100 millionths: 1.234550 is 12345.5 units, giving 1.2345 with Truncate and
    // 1.2346 with HalfAwayFromZero.
    const Int128 units = detail::divideRounded(m_micros, kWideUnitsPerCurrencyUnit, rounding);
    return detail::fitsInt64(units) ? Currency::fromUnits(static_cast<std::int64_t>(units))
                                    : Currency::invalid();
}

std::string Decimal6::format() const
{
    if (!isValid())
        return {};
    // Digits from the last: six decimals, the point, then at least one integer digit.
    Int128 magnitude = m_micros < 0 ? -m_micros : m_micros;
    std::string text;
    // At least six digits are written even after the magnitude reaches 0, which supplies the zeros
    // after the point in small values.
    for (int position = 0; position < Decimals || magnitude != 0; ++position) {
        if (position == Decimals)
            text += '.';
        text += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    // Exactly six characters means the magnitude was below 1 and the loop wrote no point. The
    // added ".0" reads "0." once the text is reversed.
    if (text.size() == static_cast<std::size_t>(Decimals))
        text += ".0";
    if (m_micros < 0)
        text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}

} // namespace platform
