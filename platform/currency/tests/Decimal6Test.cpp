// Decimal6: exact six-decimal intermediates and their conversion back to Currency.
#include "platform/currency/Decimal6.h"

#include <gtest/gtest.h>

using platform::Currency;
using platform::Decimal6;
using platform::Rounding;

namespace {

// Operands are written as decimal text; one that does not parse fails here under its own text,
// apart from the check that uses it.
Currency parsed(const char* text)
{
    Currency value;
    EXPECT_TRUE(value.parse(text)) << text;
    return value;
}

} // namespace

TEST(Decimal6Test, ProductKeepsSixDecimalsThenRoundsAgain)
{
    // 1.2345 * 1.0001 = 1.23462345 exactly; six decimals half away: 1.234623.
    const Decimal6 p = Decimal6::product(parsed("1.2345"), parsed("1.0001"), 6, Rounding::HalfAwayFromZero);
    EXPECT_EQ(p.format(), "1.234623");
    // This second rounding starts from the stored 1.234623, not from the exact product, and drops
    // 23 of 100 millionths.
    EXPECT_EQ(p.toCurrency(Rounding::HalfAwayFromZero).format(), "1.2346");
    // rounded() has already left zeros after the second decimal, so the mode of the conversion has
    // nothing to act on.
    EXPECT_EQ(p.rounded(2, Rounding::Up).toCurrency(Rounding::Truncate).format(), "1.24");

    // Rounding twice differs from rounding once: 0.0049 * 0.0001 = 0.00000049 becomes 0.000000 at six
    // decimals, so rounding up afterwards finds nothing to round.
    const Currency a = parsed("0.0049"), b = parsed("0.0001");
    EXPECT_EQ(Decimal6::product(a, b, 6, Rounding::HalfAwayFromZero).rounded(4, Rounding::Up).format(),
              "0.000000");
    // With Up at the first cut the tiny product survives as one millionth, so the mode has to be
    // chosen there.
    EXPECT_EQ(Decimal6::product(a, b, 6, Rounding::Up).format(), "0.000001");

    const Decimal6 negative = Decimal6::product(parsed("-2.5"), parsed("0.0003"), 6, Rounding::Truncate);
    EXPECT_EQ(negative.format(), "-0.000750");
    EXPECT_EQ(negative.sign(), -1);
    // -750 millionths are -7.5 Currency units: a tie, which goes to -8 here and to -7 when
    // truncated.
    EXPECT_EQ(negative.toCurrency(Rounding::HalfAwayFromZero).format(), "-0.0008");
    EXPECT_EQ(negative.toCurrency(Rounding::Truncate).format(), "-0.0007");
    // The sixth decimal is already 0, so Up changes nothing at five.
    EXPECT_EQ(negative.rounded(5, Rounding::Up).format(), "-0.000750");
    EXPECT_EQ(negative.rounded(3, Rounding::Up).format(), "-0.001000");
}

TEST(Decimal6Test, QuotientRangeAndStatus)
{
    EXPECT_EQ(Decimal6::quotient(parsed("2"), parsed("3"), 6, Rounding::HalfAwayFromZero).format(),
              "0.666667");
    // Cut at five decimals, yet the text still has six: format() pads with zeros instead of
    // trimming them as Currency does.
    EXPECT_EQ(Decimal6::quotient(parsed("-2"), parsed("3"), 5, Rounding::Truncate).format(), "-0.666660");
    EXPECT_EQ(Decimal6::quotient(parsed("12345"), parsed("1"), -2, Rounding::Up).format(), "12400.000000");
    EXPECT_EQ(Decimal6::quotient(parsed("1"), Currency(), 6, Rounding::Up).status(),
              Currency::Status::Invalid);

    // Products far beyond the Currency range are held exactly; only the conversion fails.
    const Decimal6 huge = Decimal6::product(Currency::maxValue(), Currency::minValue(), 6, Rounding::Up);
    EXPECT_TRUE(huge.isValid());
    // The exact product ends in .87277056; Up drops the 56 and moves the sixth decimal away from
    // zero, from 0 to 1.
    EXPECT_EQ(huge.format(), "-850705917302346158566202798210.872771");
    EXPECT_EQ(huge.toCurrency(Rounding::Truncate).status(), Currency::Status::Invalid);

    // Widening to six decimals and back leaves no remainder, so Up does not push the minimum out
    // of range.
    EXPECT_EQ(Decimal6(Currency::minValue()).toCurrency(Rounding::Up), Currency::minValue());
    EXPECT_EQ(Decimal6(parsed("-0.0001")).format(), "-0.000100");
    EXPECT_EQ(Decimal6().format(), "0.000000");
    // A non-valid status passes through both conversions unchanged.
    EXPECT_EQ(Decimal6(Currency::null()).toCurrency(Rounding::Up).status(), Currency::Status::Null);
    EXPECT_EQ(Decimal6(Currency::invalid()).format(), "");
    // Six decimals are the finest step, so asking for seven gives Invalid instead of an unchanged
    // value.
    EXPECT_EQ(Decimal6(parsed("1")).rounded(7, Rounding::Up).status(), Currency::Status::Invalid);
}
