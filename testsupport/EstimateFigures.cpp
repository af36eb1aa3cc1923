// Independent figure rules for the test kit, on platform::Decimal6 rather than number texts.
#include "testsupport/EstimateFigures.h"

#include "platform/currency/Decimal6.h"

using platform::Currency;
using platform::Decimal6;
using platform::Rounding;

namespace testsupport {

namespace {

// Mode 2 first cuts the value to one digit beyond the column, so only the first dropped digit can
// push it up: at 0 decimals 1.04 becomes 1.0 and stays 1, while 1.14 becomes 1.1 and gives 2.
// Modes other than 0 and 2 round half away from zero.
Decimal6 roundByMode(const Decimal6& value, int decimals, int mode)
{
    switch (mode) {
    case 0:
        return value.rounded(decimals, Rounding::Truncate);
    case 2:
        return value.rounded(decimals + 1, Rounding::Truncate).rounded(decimals, Rounding::Up);
    default:
        return value.rounded(decimals, Rounding::HalfAwayFromZero);
    }
}

} // namespace

Currency RoundAsColumn(const Currency& value, const settings::DigitSpec& column)
{
    const Decimal6 exact(value.isValid() ? value : Currency());
    // From four decimals on, the rounding mode is not applied.
    if (column.MKeta >= 4)
        return exact.toCurrency(Rounding::Truncate);
    return roundByMode(exact, column.MKeta, column.Marume).toCurrency(Rounding::Truncate);
}

Currency AmountOf(const Currency& quantity, const Currency& unitPrice, const settings::EstSetData& settings)
{
    // Rounding the factors first changes the result: with quantity to one decimal half up, price
    // and amount to whole numbers, 1.25 times 100.4 is 1.3 times 100, so 130 and not 125.
    const Currency q = RoundAsColumn(quantity, settings.Suryo);
    const Currency p = RoundAsColumn(unitPrice, settings.Tanka);
    const Decimal6 product = Decimal6::product(q, p, Decimal6::Decimals, Rounding::HalfAwayFromZero);
    return roundByMode(product, settings.Kingaku.MKeta, settings.Kingaku.Marume)
        .toCurrency(Rounding::Truncate);
}

Currency WorkTypeAmountOf(const Currency& quantity, const Currency& sum, const settings::EstSetData& settings)
{
    const Currency q = RoundAsColumn(quantity, settings.Suryo);
    // With prices to whole numbers and amounts to two decimals, a sum of 10.55 times 2 gives
    // 21.10; rounded as a price it would give 22.
    const Currency p = RoundAsColumn(sum, settings.Kingaku);
    const Decimal6 product = Decimal6::product(q, p, Decimal6::Decimals, Rounding::HalfAwayFromZero);
    return roundByMode(product, settings.Kingaku.MKeta, settings.Kingaku.Marume)
        .toCurrency(Rounding::Truncate);
}

} // namespace testsupport
