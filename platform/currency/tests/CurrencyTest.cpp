// Currency: text round trips, parsing rules, arithmetic overflow, rounding, products and quotients.
#include "platform/currency/Currency.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

using platform::Currency;
using platform::Rounding;

namespace {

// Builds a value straight from its count of ten-thousandths, so units(15000) is 1.5. Expectations
// made this way do not depend on parse() being right.
Currency units(std::int64_t u)
{
    return Currency::fromUnits(u);
}

// Turns decimal text into an operand. EXPECT_TRUE does not stop the test: a refused text is
// reported together with the text itself, and the caller then goes on with the Invalid value.
Currency parsed(const char* text)
{
    Currency value;
    EXPECT_TRUE(value.parse(text)) << text;
    return value;
}

} // namespace

TEST(CurrencyTest, ParseAndFormatTable)
{
    struct Case
    {
        const char* text;
        std::optional<std::int64_t> units; // nullopt: refused
        // Refused rows expect an empty text here, because an Invalid value formats as "".
        const char* formatted;             // format() of the parsed value
    };
    // The limits are tested from both sides of the rounding. "922337203685477.58074" drops a 4 and
    // stays at INT64_MAX, while "922337203685477.58075" would round up to one unit more and is
    // refused. "-1,2345" passes because only the neighbours of a separator matter, not the size of
    // the groups.
    const Case cases[] = {
        {"0", 0, "0"},
        {"-0", 0, "0"},
        {"0.0001", 1, "0.0001"},
        {"-0.0001", -1, "-0.0001"},
        {"1.5", 15000, "1.5"},
        {"2", 20000, "2"},
        {".5", 5000, "0.5"},
        {"5.", 50000, "5"},
        {"+12.3400", 123400, "12.34"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
        {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808"},
        {"922337203685477.5808", std::nullopt, ""},
        {"-922337203685477.5809", std::nullopt, ""},
        {"99999999999999999999999999", std::nullopt, ""},
        // More than four decimals: half away from zero at the fifth, later digits do not count.
        {"1.00005", 10001, "1.0001"},
        {"1.000049999", 10000, "1"},
        {"-1.00005", -10001, "-1.0001"},
        {"-1.00004999", -10000, "-1"},
        {"0.99995", 10000, "1"},
        {"922337203685477.58074", INT64_MAX, "922337203685477.5807"},
        {"922337203685477.58075", std::nullopt, ""},
        // Thousands separators only between digits of the integer part.
        {"1,234,567.5", 12345675000, "1234567.5"},
        {"-1,2345", -123450000, "-12345"},
        {",123", std::nullopt, ""},
        {"123,", std::nullopt, ""},
        {"1,,2", std::nullopt, ""},
        {"1.2,3", std::nullopt, ""},
        {"-,1", std::nullopt, ""},
        // Blanks around, not inside.
        {"  \t42.5 \t", 425000, "42.5"},
        {"- 1", std::nullopt, ""},
        {"1 000", std::nullopt, ""},
        // Junk.
        {"", std::nullopt, ""},
        {"   ", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {".", std::nullopt, ""},
        {"1.2.3", std::nullopt, ""},
        {"1e5", std::nullopt, ""},
        {"abc", std::nullopt, ""},
        {"12a", std::nullopt, ""},
        {"--1", std::nullopt, ""},
        {"1-", std::nullopt, ""},
        {"１２", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a valid non-zero value, so that a parse that fails without touching the
        // object, or one that reads "0" without storing it, is noticed.
        Currency value = units(77);
        const bool ok = value.parse(c.text);
        EXPECT_EQ(ok, c.units.has_value());
        if (c.units) {
            EXPECT_EQ(value.status(), Currency::Status::Valid);
            EXPECT_EQ(value.units(), *c.units);
            // Parsing the formatted text gives the same value back.
            Currency again;
            EXPECT_TRUE(again.parse(value.format()));
            EXPECT_EQ(again, value);
        } else {
            // A refused text must overwrite the former 77 units' Valid status, not just return
            // false.
            EXPECT_EQ(value.status(), Currency::Status::Invalid);
        }
        // Stands outside the branches so that refused rows check their empty text too.
        EXPECT_EQ(value.format(), c.formatted);
    }
}

TEST(CurrencyTest, DefaultIsValidZeroAndStatusesCompare)
{
    EXPECT_EQ(Currency(), units(0));
    EXPECT_TRUE(Currency().isValid());
    EXPECT_EQ(Currency::fromWhole(-3).units(), -30000);
    // 922337203685478 * 10000 is 9223372036854780000 units, just above INT64_MAX
    // (9223372036854775807), so the scaling itself overflows.
    EXPECT_EQ(Currency::fromWhole(922337203685478).status(), Currency::Status::Invalid);

    EXPECT_LT(units(-1), units(0));
    EXPECT_GT(units(2), units(1));
    // Two values with the same non-valid status are equal, unlike NaN in floating point; this is
    // what lets other tests compare directly with null() and invalid().
    EXPECT_EQ(Currency::null(), Currency::null());
    EXPECT_EQ(Currency::invalid(), Currency::invalid());
    // Valid and non-valid values are unordered: no relation holds.
    const Currency zero;
    for (const Currency& other : {Currency::null(), Currency::invalid()}) {
        EXPECT_FALSE(zero == other);
        EXPECT_FALSE(zero < other);
        EXPECT_FALSE(zero > other);
        EXPECT_FALSE(zero <= other);
        EXPECT_FALSE(zero >= other);
    }
    EXPECT_NE(Currency::null(), Currency::invalid());

    Currency value = units(5);
    // The value held 5 units before. Once it is Null, neither comparison nor formatting may let
    // that amount show through.
    value.setStatus(Currency::Status::Null);
    EXPECT_EQ(value, Currency::null());
    EXPECT_EQ(value.format(), "");
}

// The range is not symmetric: the minimum is one unit further from zero than the maximum. Negating
// the minimum, directly or by * -1, therefore overflows, while -max is min + one and fits.
TEST(CurrencyTest, ArithmeticOverflowMakesInvalid)
{
    const Currency max = Currency::maxValue();
    const Currency min = Currency::minValue();
    const Currency one = units(1);

    // Evaluated from left to right, this steps down from the maximum and back, so no intermediate
    // result leaves the range.
    EXPECT_EQ(max - one + one, max);
    EXPECT_EQ((max + one).status(), Currency::Status::Invalid);
    EXPECT_EQ((min - one).status(), Currency::Status::Invalid);
    EXPECT_EQ((-min).status(), Currency::Status::Invalid);
    EXPECT_EQ(-max, min + one);
    EXPECT_EQ((max * 2).status(), Currency::Status::Invalid);
    EXPECT_EQ((min * -1).status(), Currency::Status::Invalid);
    EXPECT_EQ(units(-12345) * 3, units(-37035));

    // As plain arithmetic max + 1 - 1 is back in range, so only a status carried along by the
    // compound operators can reveal the overflow in between.
    Currency sum = max;
    sum += one;
    sum -= one; // stays Invalid once it overflowed
    EXPECT_EQ(sum.status(), Currency::Status::Invalid);

    // Invalid wins over Null, Null over Valid.
    EXPECT_EQ((Currency::null() + one).status(), Currency::Status::Null);
    EXPECT_EQ((one - Currency::null()).status(), Currency::Status::Null);
    EXPECT_EQ((Currency::null() + Currency::invalid()).status(), Currency::Status::Invalid);
    EXPECT_EQ((-Currency::null()).status(), Currency::Status::Null);
    EXPECT_EQ((Currency::null() * 2).status(), Currency::Status::Null);
}

// Each row gives one value and its expected text under all three modes. Up means away from zero,
// so -2.3401 would go to -2.35 and not to -2.34. Values with nothing to drop, such as 7 at two
// decimals, stay as they are even under Up.
TEST(CurrencyTest, RoundingTable)
{
    struct Case
    {
        const char* value;
        // Negative counts round to the left of the point: -2 rounds to whole hundreds, so 1234
        // becomes 1200, or 1300 under Up.
        int decimals;
        const char* truncate;
        const char* halfAway;
        const char* up;
    };
    // Worked row: -2.3449 is -23449 units and two decimals are a step of 100 units. The quotient
    // is -234 with 49 left over; 2 * 49 is below 100, so half away keeps -2.34, while Up goes to
    // -2.35.
    const Case cases[] = {
        {"2.345", 2, "2.34", "2.35", "2.35"},
        {"2.3401", 2, "2.34", "2.34", "2.35"},
        {"-2.345", 2, "-2.34", "-2.35", "-2.35"},
        {"-2.3449", 2, "-2.34", "-2.34", "-2.35"},
        {"-1234.5", 0, "-1234", "-1235", "-1235"},
        {"2.4", 0, "2", "2", "3"},
        {"7", 2, "7", "7", "7"},
        {"1234", -2, "1200", "1200", "1300"},
        {"-1250", -2, "-1200", "-1300", "-1300"},
        {"0.0001", 0, "0", "0", "1"},
        {"1.2345", 4, "1.2345", "1.2345", "1.2345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Currency value = parsed(c.value);
        EXPECT_EQ(value.rounded(c.decimals, Rounding::Truncate).format(), c.truncate);
        EXPECT_EQ(value.rounded(c.decimals, Rounding::HalfAwayFromZero).format(), c.halfAway);
        EXPECT_EQ(value.rounded(c.decimals, Rounding::Up).format(), c.up);
    }
    // Rounding away from zero can leave the range: the next whole number, 922337203685478, no
    // longer fits. Truncation only moves towards zero, so the minimum in the next check stays
    // valid.
    EXPECT_EQ(Currency::maxValue().rounded(0, Rounding::Up).status(), Currency::Status::Invalid);
    EXPECT_EQ(Currency::minValue().rounded(0, Rounding::Truncate), parsed("-922337203685477"));
    EXPECT_EQ(Currency::maxValue().rounded(-14, Rounding::Truncate), parsed("900000000000000"));
    // The accepted range of decimals is -14 to 4; one step beyond either end gives Invalid, even
    // for a value as small as one unit.
    EXPECT_EQ(units(1).rounded(5, Rounding::Up).status(), Currency::Status::Invalid);
    EXPECT_EQ(units(1).rounded(-15, Rounding::Up).status(), Currency::Status::Invalid);
}

// Two four-decimal operands have an exact product of up to eight decimals, and it must be cut only
// once. 123.4567 * 89.0123 is 10989.16481741, which gives 10989.164 truncated and 10989.165 under
// the other two modes at three decimals.
TEST(CurrencyTest, ProductQuotientAndDivisionRoundOnceExactly)
{
    struct Case
    {
        const char* a;
        // Second factor in the first table, divisor in the second.
        const char* b;
        int decimals;
        const char* truncate;
        const char* halfAway;
        const char* up;
    };
    const Case products[] = {
        {"1.5", "2.5", 0, "3", "4", "4"},
        {"-1.5", "2.5", 0, "-3", "-4", "-4"},
        {"0.0001", "0.0001", 4, "0", "0", "0.0001"},
        {"-0.0001", "0.5", 4, "0", "-0.0001", "-0.0001"},
        {"123.4567", "89.0123", 3, "10989.164", "10989.165", "10989.165"},
        {"3", "500", 0, "1500", "1500", "1500"},
    };
    for (const Case& c : products) {
        SCOPED_TRACE(std::string(c.a) + " * " + c.b);
        const Currency a = parsed(c.a), b = parsed(c.b);
        EXPECT_EQ(Currency::product(a, b, c.decimals, Rounding::Truncate).format(), c.truncate);
        EXPECT_EQ(Currency::product(a, b, c.decimals, Rounding::HalfAwayFromZero).format(), c.halfAway);
        EXPECT_EQ(Currency::product(a, b, c.decimals, Rounding::Up).format(), c.up);
    }
    // The sign of the result decides the direction, not that of one operand: 10 / -4 is -2.5,
    // which truncates to -2 and otherwise goes to -3.
    const Case quotients[] = {
        {"10", "3", 2, "3.33", "3.33", "3.34"},
        {"-10", "3", 2, "-3.33", "-3.33", "-3.34"},
        {"10", "-4", 0, "-2", "-3", "-3"},
        {"2", "3", 4, "0.6666", "0.6667", "0.6667"},
        {"1", "0.0001", 0, "10000", "10000", "10000"},
    };
    for (const Case& c : quotients) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const Currency a = parsed(c.a), b = parsed(c.b);
        EXPECT_EQ(Currency::quotient(a, b, c.decimals, Rounding::Truncate).format(), c.truncate);
        EXPECT_EQ(Currency::quotient(a, b, c.decimals, Rounding::HalfAwayFromZero).format(), c.halfAway);
        EXPECT_EQ(Currency::quotient(a, b, c.decimals, Rounding::Up).format(), c.up);
    }

    // Results out of range, division by 0 and non-valid operands.
    const Currency big = parsed("1000000000");
    // 10^18 is a modest number for a 128-bit intermediate but lies far above the largest Currency,
    // about 9.2 * 10^14.
    EXPECT_EQ(Currency::product(big, big, 0, Rounding::Truncate).status(), Currency::Status::Invalid);
    EXPECT_EQ(Currency::product(Currency::maxValue(), Currency::maxValue(), 4, Rounding::Up).status(),
              Currency::Status::Invalid);
    // The largest possible product of units, 2^63 * 2^63 = 2^126, still fits a signed 128-bit
    // integer; only the final result is out of range.
    EXPECT_EQ(Currency::product(Currency::minValue(), Currency::minValue(), 4, Rounding::Up).status(),
              Currency::Status::Invalid);
    // Dividing by 0.0001 multiplies by 10000, so even a quotient can overflow.
    EXPECT_EQ(Currency::quotient(Currency::maxValue(), units(1), 0, Rounding::Truncate).status(),
              Currency::Status::Invalid);
    EXPECT_EQ(Currency::quotient(big, Currency(), 0, Rounding::Truncate).status(), Currency::Status::Invalid);
    EXPECT_EQ(Currency::product(big, Currency::null(), 0, Rounding::Truncate).status(),
              Currency::Status::Null);

    // dividedBy takes a plain integer and keeps four decimals: 100000 units / 3 is 33333 with 1
    // left over, hence 3.3333, and one unit further from zero under Up.
    EXPECT_EQ(parsed("10").dividedBy(3, Rounding::Truncate).format(), "3.3333");
    EXPECT_EQ(parsed("-10").dividedBy(3, Rounding::Up).format(), "-3.3334");
    // 5 units / -10 is exactly half a unit below zero, a tie that goes away from zero to -1 unit.
    EXPECT_EQ(parsed("0.0005").dividedBy(-10, Rounding::HalfAwayFromZero).format(), "-0.0001");
    EXPECT_EQ(parsed("1").dividedBy(0, Rounding::Truncate).status(), Currency::Status::Invalid);
    // The quotient would be 2^63 units, one more than the maximum.
    EXPECT_EQ(Currency::minValue().dividedBy(-1, Rounding::Truncate).status(), Currency::Status::Invalid);
}
