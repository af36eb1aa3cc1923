// Strict and lenient number reading, and number text.
#include "platform/text/Number.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace number = platform::number;

namespace {

// Pins down the contract of the number functions through tables of texts and expected results. The
// strict parsers return a value only when the whole text is one number in range, the lenient
// reader takes the longest usable prefix, and the formatters must give one exact text. The tables
// stream the tested text on failure, so that the failing row can be found.
TEST(Number, ParsesWholeTextsOnly)
{
    struct Case
    {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Blanks around the number are accepted, blanks inside it are not. One past INT64_MAX gives no
    // value instead of being clamped, and full-width digits do not count as digits.
    const Case ints[] = {
        {"0", 0},
        {"42", 42},
        {"  -17\t", -17},
        {"+8", 8},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"1.0", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {"１２", std::nullopt},
        {"1,000", std::nullopt},
    };
    for (const Case& c : ints)
        EXPECT_EQ(number::parseInt64(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(number::parseLong("ff", 16), 255);
    EXPECT_EQ(number::parseLong(" 7FFFFFFF ", 16), 0x7FFFFFFF);
    // The base comes from the argument alone: "0x10" fails in base 16 because no prefix is skipped
    // and x is not a hex digit.
    EXPECT_FALSE(number::parseLong("0x10", 16).has_value());
    // An unusable base gives an empty result, even for a text that is well formed in other bases.
    EXPECT_FALSE(number::parseLong("10", 1).has_value());

    struct DoubleCase
    {
        const char* text;
        std::optional<double> value;
    };
    // Stricter than strtod, which would accept inf, nan and hexadecimal floats. A value out of
    // range such as 1e999 gives no result here, while leadingDouble returns an infinity for it.
    const DoubleCase doubles[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"+3", 3.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"2.", 2.0},
        {"1e3", 1000.0},
        {"1234.5678", 1234.5678},
        {"1,5", std::nullopt},
        {"1.5x", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1e999", std::nullopt},
        {"", std::nullopt},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(number::parseDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(Number, LeadingDoubleReadsLikeAtof)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and
    // "7e" gives 7 because an exponent without digits is not taken. "0x10" ends at the x and gives
    // 0, not 16.
    const Case cases[] = {
        {"12.5kg", 12.5}, {"  -3", -3.0}, {"+.25", 0.25}, {"abc", 0.0},    {"", 0.0},   {"1,5", 1.0},
        {"-", 0.0},       {"inf", 0.0},   {"0x10", 0.0},  {"1e-999", 0.0}, {"7e", 7.0}, {"1.2.3", 1.2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number::leadingDouble(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(number::leadingDouble("1e999"), HUGE_VAL);
    EXPECT_EQ(number::leadingDouble("-1e999"), -HUGE_VAL);
}

TEST(Number, PrintsExactTexts)
{
    EXPECT_EQ(number::toString(std::int64_t{0}), "0");
    EXPECT_EQ(number::toString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(number::toString(0.1), "0.1");
    EXPECT_EQ(number::toString(1234.5), "1234.5");
    EXPECT_EQ(number::toString(-2.0), "-2");
    EXPECT_EQ(number::toString(1e21), "1e+21");
    const double third = 1.0 / 3.0;
    // The printed text must hold enough digits to read back as the very same double, hence the
    // exact comparison.
    EXPECT_EQ(number::parseDouble(number::toString(third)), third);
    EXPECT_EQ(number::toFixed(0.285, 2), "0.28"); // the binary value is just below 0.285
    EXPECT_EQ(number::toFixed(1234.5, 6), "1234.500000");
    // 2.5 is exact in binary, so this is a true tie, and it goes to the even digit 2, not up to 3.
    EXPECT_EQ(number::toFixed(2.5, 0), "2");
    // The sign survives rounding to zero.
    EXPECT_EQ(number::toFixed(-0.004, 2), "-0.00");
}

} // namespace
