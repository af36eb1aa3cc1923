// Locale-independent reading and writing of integers and decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// These never look at the process locale: the decimal point is always '.', there are no digit
// groups, and no white space other than ' ', '\t', '\r', '\n', '\v', '\f' is skipped.
namespace platform::number {

// A whole text as a number: optional white space, an optional sign ('+' or '-'), the digits,
// optional white space, nothing else. Empty text, trailing junk and values out of range give
// nothing.
std::optional<std::int64_t> parseInt64(std::string_view text);
// The same for a long, in base 2 to 36 (letters in either case; no "0x" prefix).
std::optional<long> parseLong(std::string_view text, int base = 10);
// Decimal or exponent form ("1.5", "-.5", "2.", "1e3"); infinities, NaN, hexadecimal floats and
// values out of the range of double give nothing.
std::optional<double> parseDouble(std::string_view text);

// The C library's atof without its locale: the longest leading decimal number after white space
// ("12.5kg" gives 12.5, "abc" and "" give 0). Hexadecimal, "inf" and "nan" texts are not read
// (they give 0); a value beyond the range of double gives plus or minus HUGE_VAL.
double leadingDouble(std::string_view text);

// Decimal text of an integer, as "%lld" prints it.
std::string toString(std::int64_t value);
// The shortest decimal text that reads back as exactly the same double ("0.1", "1e+21", "-0").
// Infinities and NaN print as "inf", "-inf" and "nan" (or "-nan").
std::string toString(double value);
// Fixed-point text with the given number of decimals (0 to 50), as "%.*f" prints it in the C
// locale: rounded to nearest on the exact binary value.
std::string toFixed(double value, int decimals);

} // namespace platform::number
