// ColumnRounding against the road the engine took before it: every figure written as text, rounded
// as text by the number functions and read back. Over many values, decimals, modes, positions and
// rules both must give the same figure, or both the same overflow.
#include "data/ColumnRounding.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "platform/currency/NumberText.h"
#include "settings/SysSetData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using estdata::Column;
using estdata::ColumnRounding;
using estdata::Side;
using platform::Currency;
using platform::Decimal6;
using platform::Rounding;

namespace {

// The text road, as the engine had it.
class TextRoad
{
public:
    explicit TextRoad(const settings::EstSetData& s) : m_s(s) {}

    // Turns a rounding mode into the threshold RoundNumberText expects. A mode outside 0 to 2
    // falls back to 5, the threshold of mode 1.
    static int threshold(int mode)
    {
        constexpr int kThresholds[] = {9, 5, 0};
        return mode >= 0 && mode <= 2 ? kThresholds[mode] : kThresholds[1];
    }
    // The limit counts characters, not digits: the decimal point and the decimals use up room too.
    static int limit(Column c) { return c == Column::Quantity ? 11 : c == Column::UnitPrice ? 12 : 13; }
    // These numbers equal the CCalcException indexes for quantity, unit price and amount, so
    // outcomes of both roads can be compared by index.
    static int index(Column c) { return c == Column::Quantity ? 0 : c == Column::UnitPrice ? 1 : 2; }
    static Currency parsed(std::string_view text)
    {
        Currency value;
        TextToCurrency(value, text);
        return value;
    }
    // Measures the text after its separators are removed and throws the column's own overflow
    // index when it is too long.
    void checkText(std::string_view text, Column c) const
    {
        if (static_cast<int>(RemoveSeparators(text).size()) > limit(c))
            throw CCalcException(index(c));
    }
    // A figure whose sign is 0 is not measured at all; others are written out as text first.
    void check(const Currency& v, Column c) const
    {
        if (CurrencySign(v) != 0)
            checkText(CurrencyToText(v), c);
    }
    const settings::DigitSpec& spec(Column c) const
    {
        return c == Column::Quantity ? m_s.Suryo : c == Column::UnitPrice ? m_s.Tanka : m_s.Kingaku;
    }
    // Rounds a text to the column's decimals and writes exactly that many. With 2 decimals, 3.7035
    // becomes 3.70, and with 0 the point goes too.
    std::string roundColumnText(std::string_view value, Column c) const
    {
        const int decimals = std::max(spec(c).MKeta, 0);
        // The position names the first digit dropped: for 2 decimals it is -3, the third digit
        // after the point. A negative decimals setting counts as 0.
        std::string text = RoundNumberText(value, -(decimals + 1), threshold(spec(c).Marume));
        const auto point = text.find('.');
        std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
        if (point != std::string::npos)
            text.resize(point);
        if (decimals > 0) {
            // Cuts or pads the fraction to the set length, because the rounded text may carry
            // fewer digits than the column shows.
            fraction.resize(static_cast<std::size_t>(decimals), '0');
            text += '.' + fraction;
        }
        // Measured after padding, so added zeros count towards the limit.
        checkText(text, c);
        return text;
    }
    // The length is checked before and after rounding. A quantity of 1234567.8912 has 12
    // characters and overflows the limit of 11, even where rounding to one decimal would have made
    // it fit.
    Currency round(const Currency& v, Column c) const
    {
        const std::string text = CurrencyToText(v);
        checkText(text, c);
        const Currency out = parsed(roundColumnText(text, c));
        check(out, c);
        return out;
    }
    // Applies the first automatic rule whose range and side match. Amounts have no such rules, and
    // a value that matches none gets the ordinary column rounding.
    Currency applyAuto(Currency value, Column c, int side) const
    {
        if (c != Column::Amount) {
            const auto& rules = c == Column::Quantity ? m_s.SRound : m_s.TRound;
            const Currency v = estdata::orZero(value);
            for (const settings::AutoRoundRule& rule : rules) {
                const Currency st = estdata::orZero(parsed(rule.St));
                const Currency ed = estdata::orZero(parsed(rule.Ed));
                // The range includes its start and excludes its end, so with rules 0 to 10 and 10
                // to 1000 the value 10 belongs to the second. Target 2 matches either side; other
                // targets must equal the side.
                if (st <= v && v < ed && (rule.Target == 2 || rule.Target == side)) {
                    const std::string text =
                        RoundNumberText(CurrencyToText(value), rule.Beam, threshold(rule.Round));
                    checkText(text, c);
                    return parsed(text);
                }
            }
        }
        return round(value, c);
    }
    // A flag of 0 is what turns the automatic rules on; any other flag, or side -1, leads to plain
    // column rounding.
    Currency roundAuto(const Currency& v, Column c, int side) const
    {
        const std::string text = CurrencyToText(v);
        checkText(text, c);
        const int automatic = c == Column::Quantity ? m_s.SATRFlg : m_s.TATRFlg;
        const std::string rounded = automatic != 0 || side == -1
                                        ? roundColumnText(text, c)
                                        : CurrencyToText(applyAuto(parsed(text), c, side));
        const Currency out = parsed(rounded);
        check(out, c);
        return out;
    }
    // A product that is not valid is rounded as 0 and raises no error.
    Currency decimal(const Decimal6& d, Column c) const
    {
        return parsed(roundColumnText(d.isValid() ? d.format() : std::string("0"), c));
    }
    // Rounds both factors to their own columns first and multiplies the rounded figures, so the
    // order of the steps decides the result. Unlike round, it does not measure the factors before
    // they are rounded.
    Currency amount(const Currency& q, const Currency& p) const
    {
        const Currency rq = parsed(roundColumnText(CurrencyToText(q), Column::Quantity));
        const Currency rp = parsed(roundColumnText(CurrencyToText(p), Column::UnitPrice));
        const std::string text = roundColumnText(
            Decimal6::product(rq, rp, Decimal6::Decimals, Rounding::HalfAwayFromZero).format(),
            Column::Amount);
        checkText(text, Column::Amount);
        return parsed(text);
    }
    // The column supplies just the length limit and the overflow index here; its decimals and mode
    // play no part.
    Currency atPosition(const Currency& v, int position, int mode, Column c) const
    {
        const std::string text = RoundNumberText(CurrencyToText(v), position, threshold(mode));
        checkText(text, c);
        return parsed(text);
    }

private:
    // Held by reference, so settings a test changes after construction apply to the next call. The
    // settings must outlive this object.
    const settings::EstSetData& m_s;
};

// The figure, or the overflow index thrown.
struct Outcome
{
    // Stays empty when the call overflowed or returned a text, which keeps the three kinds of
    // result apart in the comparison.
    std::optional<Currency> value;
    int overflow = -1;
    std::string text;
    bool operator==(const Outcome& other) const
    {
        return value == other.value && overflow == other.overflow && text == other.text;
    }
};

// Runs one call and records how it ended. The return type picks the field at compile time, and
// exceptions other than CCalcException pass through and fail the test.
template <typename F> Outcome outcome(F f)
{
    Outcome o;
    try {
        if constexpr (std::is_same_v<decltype(f()), std::string>)
            o.text = f();
        else
            o.value = f();
    } catch (const CCalcException& e) {
        o.overflow = e.index();
    }
    return o;
}

// Used in failure messages. Overflow is tested first because value is empty then as well, and
// would otherwise read as a text.
std::string show(const Outcome& o)
{
    if (o.overflow >= 0)
        return "overflow " + std::to_string(o.overflow);
    if (!o.value)
        return "text " + o.text;
    return o.value->isValid() ? o.value->format() : "non-valid";
}

// Values that reach every rounding case: ties, digits just below and above them, long fractions of
// the scaled value (judged at twelve decimals), column limits, the Currency range, Null and Invalid.
std::vector<Currency> sampleValues()
{
    std::vector<Currency> values = {Currency(), Currency::null(), Currency::invalid(), Currency::minValue(),
                                    Currency::maxValue()};
    // Units are ten-thousandths, so 5000, 15000 and 25000 are the ties 0.5, 1.5 and 2.5, while
    // 4999 and 5001 lie right beside the first.
    const std::int64_t crafted[] = {1,
                                    5,
                                    9,
                                    4999,
                                    5000,
                                    5001,
                                    15000,
                                    25000,
                                    -25000,
                                    99999,
                                    100000,
                                    123456789,
                                    999999999999999,  // eleven nines and four decimals
                                    9999999999999999, // a unit price at its limit
                                    99999999999990000,
                                    99999999999999999,
                                    100000000000000000,
                                    -99999999999999999,
                                    INT64_C(999999999999999999),
                                    INT64_C(1999999999999999999)};
    // Each crafted figure goes in with both signs, since rounding of negative values can go wrong
    // on its own.
    for (std::int64_t units : crafted) {
        values.push_back(Currency::fromUnits(units));
        values.push_back(Currency::fromUnits(-units));
    }
    // Dropped parts of 0.99999999999995 and more of a kept place far up: the judgement at twelve
    // decimals carries into the kept digits.
    for (int power = 9; power <= 14; ++power) {
        std::int64_t unit = 1;
        for (int i = 0; i < 4 + power; ++i)
            unit *= 10;
        values.push_back(Currency::fromUnits(3 * unit + unit - 1));
        // The division takes off a share of 0.00000000000005 of the unit. At power 9 it comes to 0
        // in whole numbers and the figure is exactly four units; at power 10 it is 5.
        values.push_back(Currency::fromUnits(3 * unit + unit - unit / 20000000000000));
        values.push_back(Currency::fromUnits(-(unit - 1)));
    }
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20240531);
    for (int i = 0; i < 1000; ++i) {
        // The length is drawn before the value, which spreads the samples over all magnitudes. A
        // plain 64-bit draw would give almost nothing but very long figures.
        const int digits = static_cast<int>(random() % 19) + 1;
        std::int64_t limit = 1;
        // The second condition stops the product before it overflows: the limit ends at 10^18, so
        // lengths 18 and 19 draw from the same range.
        for (int d = 0; d < digits && limit < INT64_MAX / 10; ++d)
            limit *= 10;
        auto units = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit));
        values.push_back(Currency::fromUnits(random() % 2 ? units : -units));
    }
    return values;
}

class ColumnRoundingTest : public ::testing::Test
{
protected:
    // Gives all three columns the same decimals and mode, through the settings both roads were
    // built on.
    void setColumns(int decimals, int mode)
    {
        for (settings::DigitSpec* spec : {&m_settings.Suryo, &m_settings.Tanka, &m_settings.Kingaku}) {
            spec->MKeta = decimals;
            spec->Marume = mode;
        }
    }

    // Must stay declared before m_rounding and m_road, because members are initialised in
    // declaration order and both are built from it.
    settings::EstSetData m_settings;
    ColumnRounding m_rounding{m_settings};
    TextRoad m_road{m_settings};
    std::vector<Currency> m_values = sampleValues();
};

constexpr Column kColumns[] = {Column::Quantity, Column::UnitPrice, Column::Amount};

TEST_F(ColumnRoundingTest, ColumnRoundingIsTheTextRoadForEveryDecimalsAndMode)
{
    int compared = 0;
    // The values go beyond what the settings sensibly hold: -1 has to act as 0 decimals, 5 and 6
    // exceed the four a Currency stores, and modes -1 and 3 have to act as mode 1.
    for (int decimals : {-1, 0, 1, 2, 3, 4, 5, 6}) {
        for (int mode : {-1, 0, 1, 2, 3}) {
            setColumns(decimals, mode);
            for (Column column : kColumns) {
                for (const Currency& v : m_values) {
                    const Outcome exact = outcome([&] { return m_rounding.round(v, column); });
                    const Outcome text = outcome([&] { return m_road.round(v, column); });
                    ASSERT_EQ(exact, text)
                        << CurrencyToText(v) << " decimals " << decimals << " mode " << mode << " column "
                        << static_cast<int>(column) << ": " << show(exact) << " / " << show(text);
                    // Multiplying by 0.3333 gives figures that need not fit a Currency's four
                    // decimals, which exercises the overload that takes a Decimal6.
                    const Decimal6 product = Decimal6::product(v, Currency::fromUnits(3333),
                                                               Decimal6::Decimals, Rounding::Truncate);
                    ASSERT_EQ(outcome([&] { return m_rounding.round(product, column); }),
                              outcome([&] { return m_road.decimal(product, column); }))
                        << product.format() << " decimals " << decimals << " mode " << mode;
                    ++compared;
                }
            }
        }
    }
    // Guards against loops that quietly compare too little. With 1,063 sample values, 8 decimals,
    // 5 modes and 3 columns the count is 127,560.
    EXPECT_GT(compared, 100000);
}

TEST_F(ColumnRoundingTest, DigitPositionsAndAutomaticRulesAreTheTextRoad)
{
    // The range runs past both ends of a Currency, which has four digits after the point and at
    // most fifteen before it, so positions with no digit are covered too.
    for (int position = -8; position <= 20; ++position) {
        for (int mode : {0, 1, 2}) {
            for (const Currency& v : m_values) {
                ASSERT_EQ(
                    outcome([&] { return m_rounding.roundAtPosition(v, position, mode, Column::Amount); }),
                    outcome([&] { return m_road.atPosition(v, position, mode, Column::Amount); }))
                    << CurrencyToText(v) << " position " << position << " mode " << mode;
            }
        }
    }

    // Zero switches the automatic rules on for quantities and for unit prices.
    m_settings.SATRFlg = 0;
    m_settings.TATRFlg = 0;
    m_settings.SRound[0] = {"0", "10", -2, 2, 1};
    // This rule is for side 0 and the next for side 1, so a value in range but on the other side
    // has to fall back to the column rounding.
    m_settings.SRound[1] = {"10", "1000", 1, 0, 2};
    m_settings.SRound[2] = {"-500", "0", -1, 1, 0};
    m_settings.SRound[3] = {"x", "", 3, 2, 2}; // unreadable and empty bounds read as 0: never matches
    m_settings.TRound[0] = {"100", "100000", 2, 2, 0};
    // The empty start reads as 0. Prices from 50 up to 100 lie between the two rules and take the
    // column rounding.
    m_settings.TRound[1] = {"", "50", -3, 1, 2};
    for (Column column : kColumns) {
        // Side -1 bypasses the rules even though they are switched on.
        for (int side = -1; side <= 1; ++side) {
            for (const Currency& v : m_values) {
                ASSERT_EQ(outcome([&] { return m_rounding.roundAuto(v, column, static_cast<Side>(side)); }),
                          outcome([&] { return m_road.roundAuto(v, column, side); }))
                    << CurrencyToText(v) << " column " << static_cast<int>(column) << " side " << side;
            }
        }
    }
}

TEST_F(ColumnRoundingTest, AmountsOfQuantityAndUnitPriceAreTheTextRoad)
{
    std::mt19937_64 random(7);
    m_settings.Suryo.MKeta = 3;
    for (int mode : {0, 1, 2}) {
        m_settings.Suryo.Marume = mode;
        // The modes are shifted so that the three columns differ in every pass; a rounding that
        // used the wrong column's mode would show up.
        m_settings.Tanka.Marume = (mode + 1) % 3;
        m_settings.Kingaku.Marume = (mode + 2) % 3;
        for (int i = 0; i < 20000; ++i) {
            const Currency q = m_values[random() % m_values.size()];
            // Unit prices run from -5,000,000 to just under 5,000,000 with four decimals, while
            // quantities come from the edge-case samples.
            const Currency p =
                Currency::fromUnits(static_cast<std::int64_t>(random() % 100000000000) - 50000000000);
            ASSERT_EQ(outcome([&] { return m_rounding.amount(q, p); }),
                      outcome([&] { return m_road.amount(q, p); }))
                << CurrencyToText(q) << " x " << CurrencyToText(p);
        }
    }
}

// A work type's unit price is the sum of its lines' amounts: it keeps the amounts' decimals and
// mode, no automatic rule of the unit prices touches it, and it is bounded as a unit price.
TEST_F(ColumnRoundingTest, AWorkTypesUnitPriceIsRoundedAsAnAmountAndBoundedAsAUnitPrice)
{
    m_settings.Tanka = {12, 0, 1};
    m_settings.Kingaku = {13, 1, 0};
    m_settings.TATRFlg = 0;
    m_settings.TRound[0] = {"0", "100000000", 2, 2, 1};
    const Currency sum = Currency::fromUnits(9748425600); // 974,842.56
    // One decimal in mode 0 drops the final 6 and leaves 974,842.5.
    EXPECT_EQ(m_rounding.round(sum, Column::WorkTypePrice), Currency::fromUnits(9748425000));
    // The same sum as an ordinary unit price has no decimals, and .56 rounds it up to 974,843.
    EXPECT_EQ(m_rounding.round(sum, Column::UnitPrice), Currency::fromWhole(974843));
    for (const Side side : {Side::Plain, Side::Estimate, Side::Cost})
        EXPECT_EQ(m_rounding.roundAuto(sum, Column::WorkTypePrice, side), Currency::fromUnits(9748425000));
    // Here the automatic rule does apply: position 2 judges the tens digit, and a 4 is below the
    // threshold of 5, so 974,800 is left.
    EXPECT_EQ(m_rounding.roundAuto(sum, Column::UnitPrice, Side::Estimate), Currency::fromWhole(974800));
    EXPECT_EQ(m_rounding.columnText(Currency::fromUnits(9748425000), Column::WorkTypePrice), "974842.5");

    const Currency two = Currency::fromWhole(2);
    // 2 x 974,842.5 gives 1,949,685, whereas amount first rounds the price to 974,843 and gives
    // 1,949,686.
    EXPECT_EQ(m_rounding.workTypeAmount(two, sum), Currency::fromWhole(1949685));
    EXPECT_EQ(m_rounding.amount(two, sum), Currency::fromWhole(1949686));

    // 12 characters written with the amounts' one decimal fit; 13 overflow as a unit price.
    EXPECT_EQ(m_rounding.round(Currency::fromUnits(99999999999000), Column::WorkTypePrice),
              Currency::fromUnits(99999999999000));
    try {
        m_rounding.round(Currency::fromWhole(99999999999), Column::WorkTypePrice);
        // Reached when nothing is thrown; without it a missing overflow would pass unnoticed.
        ADD_FAILURE() << "no overflow";
    } catch (const CCalcException& e) {
        // The amounts' decimals are used for the rounding, yet the error must name the unit price.
        EXPECT_EQ(e.index(), CCalcException::UnitPriceOverflow);
    }
    EXPECT_STREQ(ColumnRounding::overflowMessage(Column::WorkTypePrice), "単価がｵｰﾊﾞｰﾌﾛｰしました。");
}

TEST_F(ColumnRoundingTest, TextsAndTheReportBeforeAnOverflow)
{
    std::vector<Column> reported;
    // The callback notes the column of each overflow, so the test can tell a report from the
    // exception itself.
    ColumnRounding reporting(m_settings, [&](Column c) { reported.push_back(c); });
    // Set after the object was built, and still has to take effect in the calls below.
    m_settings.Kingaku.MKeta = 2;
    // 12.3456 keeps two decimals, and the 5 in third place rounds it up to 12.35.
    EXPECT_EQ(
        reporting.columnText(reporting.round(Currency::fromUnits(123456), Column::Amount), Column::Amount),
        "12.35");
    // 3 x 1.2345 is 3.7035; the text keeps its trailing zero because the column shows two
    // decimals.
    EXPECT_EQ(reporting.columnText(Decimal6::product(Currency::fromWhole(3), Currency::fromUnits(12345),
                                                     Decimal6::Decimals, Rounding::Truncate),
                                   Column::Amount),
              "3.70");
    EXPECT_EQ(reporting.roundText(" 1234.565x", Column::Amount), "1234.57"); // read like atof
    // A blank text comes back unchanged instead of turning into a zero.
    EXPECT_EQ(reporting.roundText("  ", Column::Amount), "  ");
    EXPECT_TRUE(reported.empty());

    try {
        // Twelve digits already exceed the 11 characters of a quantity.
        reporting.round(Currency::fromWhole(123456789012), Column::Quantity);
        ADD_FAILURE() << "no overflow";
    } catch (const CCalcException& e) {
        EXPECT_EQ(e.index(), CCalcException::QuantityOverflow);
    }
    // One report for one overflow, naming the column that was asked for.
    EXPECT_EQ(reported, std::vector<Column>{Column::Quantity});
    EXPECT_STREQ(ColumnRounding::overflowMessage(Column::UnitPrice), "単価がｵｰﾊﾞｰﾌﾛｰしました。");
}

} // namespace
