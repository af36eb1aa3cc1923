// Number text rounding and formatting in exact decimal digits, and CP932-safe substrings.
#include "platform/currency/NumberText.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace {

// Number texts are rounded and formatted as strings of decimal digits, with the sign kept apart
// from the magnitude. RoundNumberText reads the leading number, moves the wanted place to the
// units position, judges what lies behind the point, moves back and writes the shortest text.
// RoundAtDigit sends a Currency through the same path by way of its text form, and FormatNumber
// adds grouping and padding after the rounding. The byte-based substring functions stand apart:
// they adapt their int arguments and call the cp932 helpers.
constexpr std::string_view kBlanks = " \t\r\n\v\f";
// Decimals at which the dropped part is judged (printf precision 12 of the scaled value).
constexpr int kJudgedDecimals = 12;
// Exponents beyond this are cut: no number text of the system comes near it, and it bounds the
// digit strings built from a hostile "1e999999".
constexpr int kMaxExponent = 400;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A non-negative decimal magnitude: the value of `digits` divided by 10^scale (scale >= 0).
struct Magnitude
{
    // There must be more digits than `scale`, so that at least one integer digit exists: 0.05 is
    // "005" with scale 2. The substring functions below subtract sizes without checking and rely
    // on this. Code that sets the digits directly restores it with shift.
    std::string digits = "0";
    int scale = 0;

    // Multiplies by 10^k (k may be negative).
    void shift(int k)
    {
        // Only the point moves. Shifting 1.5 ("15", scale 1) by 2 makes the scale -1, so one zero
        // is appended and the result is "150" with scale 0.
        scale -= k;
        if (scale < 0) {
            digits.append(static_cast<std::size_t>(-scale), '0');
            scale = 0;
        }
        // Shifting "5" by -2 gives scale 2, and two zeros in front make "005", keeping one integer
        // digit.
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<std::size_t>(scale) - digits.size() + 1, '0');
    }

    std::string integerDigits() const
    {
        return digits.substr(0, digits.size() - static_cast<std::size_t>(scale));
    }
    std::string fractionDigits() const
    {
        return digits.substr(digits.size() - static_cast<std::size_t>(scale));
    }

    // Drops decimals beyond `decimals`, rounding half away from zero.
    void roundHalfUp(int decimals)
    {
        if (scale <= decimals)
            return;
        // The first dropped digit decides alone, and it must be read before the resize removes it.
        const char first = digits[digits.size() - static_cast<std::size_t>(scale - decimals)];
        digits.resize(digits.size() - static_cast<std::size_t>(scale - decimals));
        scale = decimals;
        if (first >= '5')
            increment();
    }

    // Adds one unit of the last kept place.
    void increment()
    {
        // The carry runs leftwards through nines: "199" becomes "200". If all digits are nines,
        // "999" turns to "000" and gets a leading 1. The scale does not change, so the extra digit
        // belongs to the integer part.
        for (auto i = digits.size(); i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                return;
            }
            digits[i] = '0';
        }
        digits.insert(digits.begin(), '1');
    }

    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }

    // '.' and significant decimals only; at least one integer digit.
    std::string text() const
    {
        std::string whole = integerDigits();
        const auto nonZero = whole.find_first_not_of('0');
        whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
        std::string fraction = fractionDigits();
        const auto lastNonZero = fraction.find_last_not_of('0');
        fraction.resize(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
        return fraction.empty() ? whole : whole + "." + fraction;
    }
};

struct Number
{
    bool negative = false;
    Magnitude magnitude;
};

// The C library's atof reading in the C locale, kept as exact decimal digits.
Number readLeadingNumber(std::string_view text)
{
    Number number;
    std::size_t i = 0;
    while (i < text.size() && kBlanks.find(text[i]) != std::string_view::npos)
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';
    std::string digits;
    int scale = 0;
    bool any = false;
    while (i < text.size() && isDigit(text[i])) {
        digits += text[i++];
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits += text[i++];
            ++scale;
            any = true;
        }
    }
    // Without any digit the result is a plain 0 and a sign already read is dropped. Reading stops
    // at the first character that does not fit, so "1,234" reads as 1.
    if (!any)
        return Number{};
    number.magnitude.digits = digits;
    number.magnitude.scale = scale;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A second index looks ahead, so an 'e' without digits behind it is ignored: "12e+" reads
        // as 12.
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            int exponent = 0;
            while (j < text.size() && isDigit(text[j])) {
                // Capping at every step keeps the int from overflowing however many exponent
                // digits follow. One above the limit is kept so that the test below can tell an
                // excessive exponent from the limit itself.
                exponent = std::min(exponent * 10 + (text[j] - '0'), kMaxExponent + 1);
                ++j;
            }
            // A negative exponent beyond the limit reads as 0, while a positive one is cut to the
            // limit.
            if (expNegative && exponent > kMaxExponent)
                return Number{};
            number.magnitude.shift(expNegative ? -exponent : std::min(exponent, kMaxExponent));
        }
    }
    // Shifting by 0 leaves the value alone but adds a missing integer digit: ".5" arrives as "5"
    // with scale 1 and becomes "05".
    number.magnitude.shift(0);
    return number;
}

bool roundsUp(const std::string& fraction, int threshold)
{
    if (threshold == 9 || threshold > 9)
        return false;
    if (threshold < 0)
        return true;
    // Only the first decimal is compared, so with threshold 0 a dropped part of 0.05 does not
    // round up, and thresholds 0 and 1 act alike.
    const int first = fraction.empty() ? 0 : fraction[0] - '0';
    // Threshold 0 asks for at least 0.1; t in 1..8 for at least t/10, which is the first digit.
    return first >= std::max(threshold, 1);
}

void roundAtDigit(Number& number, int digitPos, int threshold)
{
    if (digitPos == 0)
        return;
    // Negative positions are offset by one because 0 is taken for no rounding: -1 gives power 0
    // (whole units), -3 gives -2 (two decimals), and 2 stays 2 (hundreds).
    const int power = digitPos < 0 ? digitPos + 1 : digitPos;
    Magnitude& m = number.magnitude;
    // For 2.345 at position -3 the shift gives 234.5. With threshold 5 the 234 becomes 235, and
    // shifting back gives 2.35.
    m.shift(-power);
    // This has to come before the integer digits are taken, because it can carry into them:
    // 2.9999999999999 becomes 3, so even threshold 9 yields 3 at whole units.
    m.roundHalfUp(kJudgedDecimals);
    // The decision is stored first, since the next statement discards the fraction.
    const bool up = roundsUp(m.fractionDigits(), threshold);
    m.digits = m.integerDigits();
    m.scale = 0;
    if (up)
        m.increment();
    m.shift(power);
    // A negative number rounded away to nothing loses its sign, for example -0.001 cut to two
    // decimals.
    if (m.isZero())
        number.negative = false;
}

std::string numberText(const Number& number)
{
    const std::string text = number.magnitude.text();
    return number.negative && text != "0" ? "-" + text : text;
}

} // namespace

platform::Currency RoundAtDigit(const platform::Currency& value, int digitPos, int threshold)
{
    if (!value.isValid() || digitPos == 0)
        return value;
    platform::Currency result;
    // The text of a valid value always parses, so failure here means that rounding left the range:
    // 900000000000000 raised to the next 10^15 no longer fits.
    if (!result.parse(RoundNumberText(value.format(), digitPos, threshold)))
        return platform::Currency::invalid();
    return result;
}

std::string RoundNumberText(std::string_view number, int digitPos, int threshold)
{
    // The text is copied without being read, so "abc" stays "abc" here, whereas any other position
    // turns it into "0".
    if (digitPos == 0)
        return std::string(number);
    Number value = readLeadingNumber(number);
    roundAtDigit(value, digitPos, threshold);
    return numberText(value);
}

std::string InsertThousandsSeparators(std::string_view number)
{
    const std::string_view text = trimmed(number);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point);
    std::string grouped;
    grouped.reserve(whole.size() * 4 / 3 + fraction.size() + 1);
    for (std::size_t after = 0; after < whole.size(); ++after) {
        const char c = whole[whole.size() - 1 - after];
        // Characters are taken from the right, and a comma goes in before each further group of
        // three. The sign test prevents "-,123" for "-123".
        if (after != 0 && after % 3 == 0 && c != '-' && c != '+' && c != ' ')
            grouped += ',';
        grouped += c;
    }
    std::reverse(grouped.begin(), grouped.end());
    grouped += fraction;
    return grouped;
}

std::string FormatNumber(std::string_view value, int width, int decimals, int threshold, unsigned flags)
{
    if (value.empty())
        return std::string(value);
    std::string text(trimmed(value));
    // The single space stands in the column of the decimal point when the number has no decimals.
    std::string fraction = " ";
    char decimalPad = ' ';
    if (!text.empty()) {
        // Rounding must precede grouping, because the number reader stops at the first comma.
        text = RoundNumberText(text, -(decimals + 1), threshold);
        if (flags & kFormatSeparators)
            text = InsertThousandsSeparators(text);
        if (flags & kFormatPadZeroDecimals) {
            decimalPad = '0';
            fraction = ".";
        }
    }
    const char leftPad = (flags & kFormatPadZeroLeft) ? '0' : ' ';
    int padCount = decimals;
    const auto point = text.rfind('.');
    if (point != std::string::npos) {
        fraction = text.substr(point);
        // Only missing places are padded: "1.5" with two decimals needs one, giving "1.50" or
        // "1.5" and a space.
        padCount = std::max(0, decimals - static_cast<int>(fraction.size() - 1));
        text.resize(point);
    }
    const int integerLength = static_cast<int>(text.size());
    if (!text.empty() && padCount > 0)
        fraction.append(static_cast<std::size_t>(padCount), decimalPad);
    // Without decimals the fraction is left off, and -1 cancels the column that the pad formula
    // below reserves for the point.
    if (decimals < 1)
        decimals = -1;
    else
        text += fraction;
    if (width >= 0) {
        // Padding spaces count towards the length: "12" with two decimals takes five characters,
        // so width 4 already gives "E".
        if (static_cast<int>(text.size()) > width)
            return "E";
        // Width 10, two decimals and "123" give 10 - 2 - 3 - 1 = 4 pad characters in front of
        // "123.45". At most 259 are added.
        const int pad = std::min(width - decimals - integerLength - 1, 259);
        if (pad > 0)
            text.insert(0, static_cast<std::size_t>(pad), leftPad);
    }
    return text;
}

std::string RemoveSeparators(std::string_view text)
{
    std::string result(trimmed(text));
    result.erase(std::remove(result.begin(), result.end(), ','), result.end());
    return result;
}

std::string LeftMbcs(std::string_view text, int n)
{
    // Negative counts must be caught before the cast, which would turn them into huge sizes.
    if (n <= 0)
        return {};
    return platform::cp932::left(text, static_cast<std::size_t>(n));
}

std::string MidMbcs(std::string_view text, int start, int count)
{
    const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
    // Negative counts are sorted out before the cast below: -1 selects the call without a length,
    // and lower values give an empty text.
    if (count < -1)
        return {};
    if (count == -1)
        return platform::cp932::mid(text, from);
    return platform::cp932::mid(text, from, static_cast<std::size_t>(count));
}
