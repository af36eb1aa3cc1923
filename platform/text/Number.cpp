// Number parsing and printing on std::from_chars/std::to_chars, which never consult the locale.
#include "platform/text/Number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform::number {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Narrows the view without copying, so the result still points into the caller's text. Text made
// only of white space is used up by the first loop and comes back empty.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars reads '-' but not '+'; a '+' is taken off here, never followed by another sign.
bool takePlus(std::string_view& s)
{
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        return !s.empty() && s.front() != '-' && s.front() != '+';
    }
    return true;
}

// Trims, takes off a '+', then lets from_chars read the rest: " +42 " becomes "42" and gives 42. A
// '-' is left in place because from_chars reads it itself.
template <typename T> std::optional<T> parseWhole(std::string_view text, int base)
{
    std::string_view s = trim(text);
    // Both tests are needed: a lone "+" fails in takePlus, while an empty text passes it and is
    // caught by s.empty().
    if (!takePlus(s) || s.empty())
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // from_chars stops without an error at the first character it can't use, so "12x" is rejected
    // only because end is short of the text's end.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

bool startsNumber(std::string_view s)
{
    // Only digits or a point followed by a digit start a decimal number: from_chars would also
    // read "inf" and "nan".
    if (s.empty())
        return false;
    if (s.front() >= '0' && s.front() <= '9')
        return true;
    return s.size() > 1 && s[0] == '.' && s[1] >= '0' && s[1] <= '9';
}

} // namespace

std::optional<std::int64_t> parseInt64(std::string_view text)
{
    return parseWhole<std::int64_t>(text, 10);
}

std::optional<long> parseLong(std::string_view text, int base)
{
    // from_chars requires a base from 2 to 36, so other values must be turned away before the
    // call.
    if (base < 2 || base > 36)
        return std::nullopt;
    return parseWhole<long>(text, base);
}

std::optional<double> parseDouble(std::string_view text)
{
    std::string_view s = trim(text);
    if (!takePlus(s))
        return std::nullopt;
    // The sign is skipped only for the check; from_chars below still gets s with its '-'. "-.5" is
    // checked as ".5" and passes, "--5" is checked as "-5" and fails.
    const std::string_view digits = !s.empty() && s.front() == '-' ? s.substr(1) : s;
    if (!startsNumber(digits))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double leadingDouble(std::string_view text)
{
    // Trailing white space needs no trimming here, since parsing ends at the first character
    // outside the number.
    std::string_view s = text;
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!startsNumber(s))
        return 0.0;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars does not say which way it overflowed; a negative exponent means underflow.
        const std::string_view read(s.data(), static_cast<std::size_t>(end - s.data()));
        const std::size_t e = read.find_first_of("eE");
        const bool underflow = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = underflow ? 0.0 : HUGE_VAL;
    }
    // The sign was taken off before parsing, so it also applies to the zero and HUGE_VAL set
    // above.
    return negative ? -value : value;
}

std::string toString(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator,
    // so the string is built up to result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string toString(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string toFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The upper limit keeps the buffer below sufficient: sign, 309 digits, point and 50 decimals
    // make 361 characters.
    if (decimals > 50)
        decimals = 50;
    char buffer[400]; // DBL_MAX has 309 integer digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

} // namespace platform::number
