// Rounding and formatting of number texts, and CP932-safe substrings.
#include "platform/currency/NumberText.h"

#include <gtest/gtest.h>

namespace {

struct RoundCase
{
    const char* number;
    int digitPos;
    int threshold;
    const char* expected;
};

TEST(NumberTextTest, RoundNumberTextFollowsThresholdAndDigit)
{
    const RoundCase cases[] = {
        {"1.25", -2, 9, "1.2"},
        {"1.25", -2, 5, "1.3"},
        {"1.25", -2, 0, "1.3"},
        {"1.201", -2, 0, "1.2"}, // dropped 0.01 of a unit is below 0.1
        {"1.211", -2, 0, "1.3"},
        {"2.345", -3, 9, "2.34"}, // estimate modes 0/1/2 at two decimals
        {"2.345", -3, 5, "2.35"},
        {"2.345", -3, 0, "2.35"},
        {"2.3401", -3, 0, "2.34"}, // mode 2 looks at the first dropped digit only
        {"2.3491", -3, 0, "2.35"},
        {"0.285", -3, 5, "0.29"},    // exact in decimal, no binary drift
        {"-1234.5", -1, 5, "-1235"}, // symmetric around zero
        {"-1234.5", -1, 9, "-1234"},
        {"-0.4", -1, 9, "0"}, // never "-0"
        {"1234", 2, 5, "1200"},
        {"1250", 2, 5, "1300"},
        {"1209", 2, 0, "1200"}, // threshold 0: the dropped part must reach 0.1 of the unit
        {"1210", 2, 0, "1300"},
        {"1205", 1, 3, "1210"}, // any other threshold t: dropped part >= t/10
        {"1202", 1, 3, "1200"},
        {"0.0999999999999", -1, 0, "1"}, // judged at twelve decimals
        {"99999999999.9", -1, 5, "100000000000"},
        {"  12.5kg", -1, 5, "13"}, // read like atof
        {"abc", -1, 5, "0"},
        {"", -1, 5, "0"},
        {"1.5e2", -1, 5, "150"},
        {"1.25", 0, 5, "1.25"},
        {" 1.250 ", 0, 5, " 1.250 "}, // position 0 leaves the text alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundNumberText(c.number, c.digitPos, c.threshold), c.expected)
            << c.number << " at " << c.digitPos << " threshold " << c.threshold;
}

TEST(NumberTextTest, RoundAtDigitOnCurrency)
{
    using platform::Currency;
    EXPECT_EQ(RoundAtDigit(Currency::fromUnits(23450), -3, 5), Currency::fromUnits(23500));
    EXPECT_EQ(RoundAtDigit(Currency::fromUnits(-23401), -3, 0), Currency::fromUnits(-23400));
    EXPECT_EQ(RoundAtDigit(Currency::null(), -1, 5), Currency::null());
    EXPECT_EQ(RoundAtDigit(Currency::maxValue(), 1, 0), Currency::invalid());
    EXPECT_EQ(RoundAtDigit(Currency::fromUnits(12345), 0, 0), Currency::fromUnits(12345));
}

struct FormatCase
{
    const char* value;
    int width;
    int decimals;
    int threshold;
    unsigned flags;
    const char* expected;
};

TEST(NumberTextTest, FormatNumberPadsGroupsAndOverflows)
{
    const FormatCase cases[] = {
        {"1234.5", -1, 2, 5, 5, "1,234.50"},
        {"1234", -1, 2, 5, 5, "1,234.00"},
        {"1234", -1, 2, 5, 4, "1,234   "},
        {"1234.5", -1, 2, 5, 4, "1,234.5 "},
        {"1234", 10, 0, 5, 0, "      1234"},
        {"12345678901", 10, 0, 5, 0, "E"},
        {"1234.567", 10, 2, 9, 5, "  1,234.56"},
        {"-1234.5", -1, 0, 5, 4, "-1,235"},
        {"12", 5, 0, 5, 2, "00012"},
        {"", -1, 2, 5, 5, ""},
        {"", 10, 2, 5, 5, ""},
        {"1234567", -1, 0, 5, 5, "1,234,567"},
        {"1234567", -1, 0, 5, 1, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals, c.threshold, c.flags), c.expected)
            << c.value << " width " << c.width << " decimals " << c.decimals << " flags " << c.flags;
}

TEST(NumberTextTest, SeparatorsGoInAndComeOut)
{
    EXPECT_EQ(InsertThousandsSeparators("-123456"), "-123,456");
    EXPECT_EQ(InsertThousandsSeparators(" 1234567.8912 "), "1,234,567.8912");
    EXPECT_EQ(InsertThousandsSeparators("123"), "123");
    EXPECT_EQ(InsertThousandsSeparators("-123"), "-123");
    EXPECT_EQ(RemoveSeparators("  -1,234,567.5 "), "-1234567.5");
}

TEST(NumberTextTest, MbcsCutsNeverSplitACharacter)
{
    // "見積" is four CP932 bytes; "A" one.
    EXPECT_EQ(LeftMbcs("A見積", 2), "A");
    EXPECT_EQ(LeftMbcs("A見積", 3), "A見");
    EXPECT_EQ(LeftMbcs("A見積", 9), "A見積");
    EXPECT_EQ(LeftMbcs("A見積", -1), "");
    EXPECT_EQ(MidMbcs("A見積B", 2, 3), "積"); // start on a trail byte moves past it
    EXPECT_EQ(MidMbcs("A見積B", 1, 3), "見"); // the lead byte at the end is left out
    EXPECT_EQ(MidMbcs("A見積B", 1, -1), "見積B");
    EXPECT_EQ(MidMbcs("A見積B", 6, 2), "");
    EXPECT_EQ(MidMbcs("A見積B", 1, -2), "");
}

} // namespace
