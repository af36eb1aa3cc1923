// The helpers through which all calculation code tests, compares and converts Currency figures.
#pragma once

#include "platform/currency/Currency.h"

#include <string>
#include <string_view>

// -1, 0 or 1 by the sign of the value; 0 also for a Null or Invalid value, so an empty, a zero and
// an unreadable figure are the same to every calculation.
int CurrencySign(const platform::Currency& value);

// Compares the value with a double as figures of four decimals: d is written with "%.6f" and read
// back with Currency::parse (half away from zero at the fifth decimal), so a double that rounds to
// the value compares equal. Returns 0 when equal, 1 when the value is greater, -1 when it is less.
// A Null or Invalid value counts as 0, a NaN as 0; a finite d beyond the Currency range is greater
// (or less) than every value.
int CompareCurrencyToDouble(const platform::Currency& value, double d);

// "0" when CurrencySign gives 0 (zero, Null or Invalid); otherwise Currency::format of the value
// ("1.5", "-0.0001"). Never empty.
std::string CurrencyToText(const platform::Currency& value);

// Reads text into out by Currency::parse; an empty text reads as "0" (a valid 0 and true). On
// failure returns false and out is Invalid. The reading is the same under every locale ('.' is the
// decimal point, ',' groups digits), so it takes no flags or locale.
bool TextToCurrency(platform::Currency& out, std::string_view text);
