// Sign, comparison with a double and text conversion of Currency figures.
#include "data/CurrencyHelpers.h"

#include "platform/text/Format.h"

#include <cmath>

using platform::Currency;

int CurrencySign(const Currency& value)
{
    if (!value.isValid() || value.units() == 0)
        return 0;
    return value.units() > 0 ? 1 : -1;
}

int CompareCurrencyToDouble(const Currency& value, double d)
{
    const std::int64_t left = value.isValid() ? value.units() : 0;
    if (std::isnan(d))
        d = 0;
    // Beyond this no double reads back into the range; decide by its sign alone (this also keeps
    // "%.6f" of huge doubles from writing hundreds of digits).
    if (std::fabs(d) >= 1e15)
        return d > 0 ? -1 : 1;
    Currency right;
    if (!right.parse(platform::Format("%.6f", d)))
        return d > 0 ? -1 : 1; // only just past the limits
    if (left == right.units())
        return 0;
    return left > right.units() ? 1 : -1;
}

std::string CurrencyToText(const Currency& value)
{
    return CurrencySign(value) == 0 ? std::string("0") : value.format();
}

bool TextToCurrency(Currency& out, std::string_view text)
{
    return out.parse(text.empty() ? std::string_view("0") : text);
}
