// Currency helpers: sign, comparison with doubles and text conversion.
#include "data/CurrencyHelpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::Currency;

namespace {

Currency parsed(const char* text)
{
    Currency value;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(value.parse(text)) << text;
    return value;
}

} // namespace

TEST(CurrencyHelpersTest, SignAndText)
{
    struct Case
    {
        Currency value;
        int sign;
        const char* text;
    };
    // Null and invalid values give sign 0 and text "0", just like a real zero. 0.0001 is the
    // smallest step, and the minimum is the one value whose magnitude does not fit when negated in
    // 64 bits.
    const Case cases[] = {
        {Currency(), 0, "0"},
        {Currency::null(), 0, "0"},
        {Currency::invalid(), 0, "0"},
        {parsed("-0.0001"), -1, "-0.0001"},
        {parsed("0.0001"), 1, "0.0001"},
        {parsed("1234.5"), 1, "1234.5"},
        {Currency::minValue(), -1, "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrencySign(c.value), c.sign);
        EXPECT_EQ(CurrencyToText(c.value), c.text);
    }
    // A Null value that still holds units counts as 0 as well.
    Currency held = parsed("5");
    held.setStatus(Currency::Status::Null);
    EXPECT_EQ(CurrencySign(held), 0);
    EXPECT_EQ(CurrencyToText(held), "0");
}

TEST(CurrencyHelpersTest, TextToCurrency)
{
    // Starts from 9 so that the empty text is seen to store 0, not merely to leave the value
    // alone.
    Currency value = parsed("9");
    EXPECT_TRUE(TextToCurrency(value, ""));
    EXPECT_EQ(value, Currency());

    // Outer spaces and the thousands comma are dropped, and the fifth decimal rounds 1234.56789 up
    // to 1234.5679.
    EXPECT_TRUE(TextToCurrency(value, " 1,234.56789 "));
    EXPECT_EQ(value, parsed("1234.5679"));

    // A failed conversion does not keep the earlier 1234.5679. Since the sign then reads 0, only
    // the return value or the status tells the failure from a true zero.
    EXPECT_FALSE(TextToCurrency(value, "12x"));
    EXPECT_EQ(value.status(), Currency::Status::Invalid);
    EXPECT_EQ(CurrencySign(value), 0);
}

TEST(CurrencyHelpersTest, CompareToDouble)
{
    struct Case
    {
        const char* value;
        double d;
        int expected;
    };
    // The double is first brought to four decimals by way of its six-decimal text, and only then
    // compared. So 0.00004 becomes 0 and is equal, while 0.00005 becomes 0.0001 and is greater;
    // -1.23456 becomes -1.2346, which is below -1.2345. A double beyond the currency range still
    // orders by its side.
    const Case cases[] = {
        {"1.2345", 1.23454, 0},
        {"1.2345", 1.2346, -1},
        {"1.2345", 1.23445, 0},  // "1.234450" reads as 1.2345
        {"1.2345", 1.23455, -1}, // "1.234550" reads as 1.2346
        {"1.2345", 1.2344, 1},
        {"-1.2345", -1.23454, 0},
        {"-1.2345", -1.23456, 1},
        {"0", -0.0, 0},
        {"0", 0.00004, 0},
        {"0", 0.00005, -1},
        {"922337203685477.5807", 1e300, -1},
        {"-922337203685477.5808", -1e300, 1},
        {"922337203685477.5807", 922337203685477.0, 1},
        {"922337203685477.5807", 922337203685478.0, -1}, // reads past the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " vs " + std::to_string(c.d));
        EXPECT_EQ(CompareCurrencyToDouble(parsed(c.value), c.d), c.expected);
    }
    // Null and invalid values take part as 0: equal to 0.0 and below 0.5.
    EXPECT_EQ(CompareCurrencyToDouble(Currency::null(), 0.0), 0);
    EXPECT_EQ(CompareCurrencyToDouble(Currency::invalid(), 0.5), -1);
    // NaN has no order of its own, as every ordinary comparison with it is false; the result here
    // is fixed at 1.
    EXPECT_EQ(CompareCurrencyToDouble(parsed("1"), std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(CompareCurrencyToDouble(parsed("1"), std::numeric_limits<double>::infinity()), -1);
}
