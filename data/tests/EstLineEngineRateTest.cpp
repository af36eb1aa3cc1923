// Rate and rounding runs: the per-line formulas of every source and target side, which lines take
// part, the walk into lower levels and over a node list, and the file left as before on failure.
#include "data/KakeCalcParam.h"
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"
#include "data/tests/TableDump.h"

#include <functional>

namespace {

using platform::Currency;

// Runs the rate and rounding engine at two depths. The formula table calls CalcRowRate on a single
// line held in memory, so a wrong figure there points at the formula itself. The other tests build
// a small estimate, run the engine inside runCommand or an EditRunner edit, then read lines back
// by name or compare whole table dumps. Both depths take their orders from a KakeCalcParam made by
// job(), to which a test adds categories, digits, nodes or the lower-level flag before the run.
class RateTest : public EngineTest
{
protected:
    // Two decimals for unit prices, so a second 10 percent on 11 is kept as 12.10 in the node run.
    RateTest() { m_settings.Est.Tanka = settings::DigitSpec{12, 2, 1}; }

    // For the rates, 0 is the estimate side and 1 the cost side. The rounding cases use the same
    // fields differently: source 0 picks the quantity and 1 the unit price, and target 2 means
    // both sides.
    static KakeCalcParam job(int source, int target, const char* rate)
    {
        KakeCalcParam p;
        p.m_Source = source;
        p.m_Target = target;
        p.m_Rate = rate;
        return p;
    }
    // N with its child S, then M.
    KakeCalcParam withNodes(KakeCalcParam p) const
    {
        // The two numbers are positions in this list, first child and then next sibling, with -1
        // for none: N points to S at 1 and M at 2.
        p.m_Nodes = {{id("N"), 1, 2}, {id("S"), -1, -1}, {id("M"), -1, -1}};
        return p;
    }
};

TEST_F(RateTest, FormulasOfEachCase)
{
    struct Case
    {
        const char* label;
        // Selects the calculation: 1 unit-price rate, 2 profit rate, 3 rounding, 4 quantity rate.
        int kind;
        KakeCalcParam job;
        std::function<void(CEstItemData&)> setup;
        // A pointer to member, so that one loop can check whichever field a case is about.
        Currency CEstItemData::*field;
        const char* want;
    };
    // Each letter of the string is one chosen category, matched against the line's m_KakeFlag1.
    // Jobs that leave it unset still change their line.
    const auto withCategories = [](KakeCalcParam p, const char* categories) {
        p.m_Categories = categories;
        return p;
    };
    // In these cases the digit names the place rounded away: 1 is the ones place, so 1234 x 1.1 =
    // 1357.4 becomes 1350 with mode 0, and -1 is the first decimal, so 1234.56 becomes 1235 with
    // mode 1.
    const auto withDigit = [](KakeCalcParam p, int select, int digit, int mode) {
        p.m_RoundSelect = select;
        p.m_Digit = digit;
        p.m_Mode = mode;
        return p;
    };
    const Case cases[] = {
        {"unit-price rate, estimate side", 1, job(0, 0, "10"),
         [&](CEstItemData& l) { l.m_Tanka1 = money("1000"); }, &CEstItemData::m_Tanka1, "1100"},
        {"a rate with decimals", 1, job(0, 0, "12.5"), [&](CEstItemData& l) { l.m_Tanka1 = money("1000"); },
         &CEstItemData::m_Tanka1, "1125"},
        {"profit rate, cost to estimate", 2, job(1, 0, "20"),
         [&](CEstItemData& l) { l.m_Tanka2 = money("800"); }, &CEstItemData::m_Tanka1, "1000"},
        {"profit rate, estimate to cost", 2, job(0, 1, "20"),
         [&](CEstItemData& l) { l.m_Tanka1 = money("1000"); }, &CEstItemData::m_Tanka2, "800"},
        {"quantity rate, cost side takes the estimate quantity", 4, job(1, 1, "50"),
         [&](CEstItemData& l) { l.m_Suryo1 = money("4"); }, &CEstItemData::m_Suryo2, "6"},
        {"typed estimate amount to cost unit price", 2, job(0, 1, "20"),
         [&](CEstItemData& l) {
             // The typed amount is the base instead of the unit price: 1000 x 0.8 = 800, spread
             // over quantity 2, gives 400.
             l.m_LineFlag3 = kMarkAmountInput1;
             l.m_Kingaku1 = money("1000");
             l.m_Suryo1 = money("2");
         },
         &CEstItemData::m_Tanka2, "400"},
        {"unit price to a typed cost amount", 1, job(0, 1, "10"),
         [&](CEstItemData& l) {
             // With the cost amount typed, the result goes to the amount: 100 x 1.1 = 110, times 3
             // is 330.
             l.m_LineFlag3 = kMarkAmountInput2;
             l.m_Tanka1 = money("100");
             l.m_Suryo1 = money("3");
         },
         &CEstItemData::m_Kingaku2, "330"},
        {"typed cost amount to estimate unit price", 2, job(1, 0, "20"),
         [&](CEstItemData& l) {
             // A profit rate towards the estimate divides: 800 / 0.8 = 1000, over quantity 2,
             // gives 500.
             l.m_LineFlag3 = kMarkAmountInput2;
             l.m_Kingaku2 = money("800");
             l.m_Suryo1 = money("2");
         },
         &CEstItemData::m_Tanka1, "500"},
        {"category not chosen", 1, withCategories(job(0, 0, "10"), "A"),
         [&](CEstItemData& l) {
             l.m_Tanka1 = money("1000");
             l.m_KakeFlag1 = 'B';
         },
         &CEstItemData::m_Tanka1, "1000"},
        {"category chosen", 1, withCategories(job(0, 0, "10"), "AC"),
         [&](CEstItemData& l) {
             l.m_Tanka1 = money("1000");
             l.m_KakeFlag1 = 'A';
         },
         &CEstItemData::m_Tanka1, "1100"},
        {"unreadable rate counts as 0", 1, job(0, 0, "abc"),
         [&](CEstItemData& l) { l.m_Tanka1 = money("1000"); }, &CEstItemData::m_Tanka1, "1000"},
        {"given digit and mode", 1, withDigit(job(0, 0, "10"), 2, 1, 0),
         [&](CEstItemData& l) { l.m_Tanka1 = money("1234"); }, &CEstItemData::m_Tanka1, "1350"},
        {"rounding unit prices of both sides, side 1", 3, withDigit(job(1, 2, ""), 1, -1, 1),
         [&](CEstItemData& l) {
             l.m_Tanka1 = money("1234.56");
             l.m_Tanka2 = money("99.5");
         },
         &CEstItemData::m_Tanka1, "1235"},
        {"rounding unit prices of both sides, side 2", 3, withDigit(job(1, 2, ""), 1, -1, 1),
         [&](CEstItemData& l) {
             // Same line as in the case before, because a case checks only one field.
             l.m_Tanka1 = money("1234.56");
             l.m_Tanka2 = money("99.5");
         },
         &CEstItemData::m_Tanka2, "100"},
        {"rounding the cost quantity up", 3, withDigit(job(0, 1, ""), 1, -1, 2),
         [&](CEstItemData& l) { l.m_Suryo2 = money("2.1"); }, &CEstItemData::m_Suryo2, "3"},
        {"rounding leaves the other side", 3, withDigit(job(1, 1, ""), 1, -1, 1),
         [&](CEstItemData& l) { l.m_Tanka1 = money("1234.56"); }, &CEstItemData::m_Tanka1, "1234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CEstItemData line;
        line.InitNewLine(1, 0);
        c.setup(line);
        // The result is 1 even where the line keeps its figures, as with a category that is not
        // chosen.
        EXPECT_EQ(m_engine.CalcRowRate(&line, &c.job, c.kind), 1);
        EXPECT_EQ(line.*c.field, money(c.want));
    }
}

// N starts at 1210: a is 1000, S is 200 from b, and s is 10. The range end e shows the 10 again
// but adds nothing to N.
constexpr const char* kNode = R"(
W N
  L a q=1 p=1000 p2=900
  W S
    L b q=2 p=100
  L s q=1 p=10 m=2
  L e m=3
W M
  L m1 q=1 p=50
)";

TEST_F(RateTest, RunOverANodeLeavesWorkTypesToTheirLowerLevels)
{
    build(kNode);
    const long n = id("N");
    KakeCalcParam p = job(0, 0, "10");
    AmountDelta sum;
    runCommand([&] { EXPECT_EQ(m_engine.CalcUnitPriceRate(m_set.get(), n, &p, &sum), 1); });
    EXPECT_EQ(line("a").m_Tanka1, money("1100"));
    // S holds the sum of its lines, so the rate must not touch it directly; b was not visited and
    // the 200 stays.
    EXPECT_EQ(line("S").m_Tanka1, money("200"));
    EXPECT_EQ(line("e").m_Kingaku1, money("11"));
    EXPECT_EQ(line("N").m_Tanka1, money("1311"));
    // N went from 1210 to 1311, that is 100 from a and 1 from s.
    EXPECT_EQ(sum.m_change1, money("101"));
    EXPECT_EQ(line("a").m_Tanka2, money("900"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // This run starts from the results of the first, so a goes from 1100 to 1210, while b is
    // raised for the first time.
    p.m_LowerFlag = 1;
    runCommand([&] { m_engine.CalcUnitPriceRate(m_set.get(), n, &p, &sum); });
    EXPECT_EQ(line("b").m_Tanka1, money("110"));
    EXPECT_EQ(line("S").m_Tanka1, money("220"));
    EXPECT_EQ(line("N").m_Tanka1, money("1442")); // 1210 + 220 + 12 (12.10 x 1, amounts whole)
    EXPECT_EQ(m_host.m_nodeViewUpdates.back(), id("S"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The quantity rate also scales work-type lines.
    KakeCalcParam q = job(0, 0, "100");
    runCommand([&] { m_engine.CalcQuantityRate(m_set.get(), n, &q, &sum); });
    EXPECT_EQ(line("S").m_Suryo1, money("2"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(RateTest, OverflowInTheMiddleLeavesTheFileAsBefore)
{
    build(R"(
W N
  L a q=1 p=100
  L big q=1 p=900000000
  L c q=1 p=5
W M
  L m1 q=1 p=50
)");
    const auto before = DumpLineTables(m_path);
    KakeCalcParam p = job(0, 0, "50");
    // M comes first and links to N, so m1 and a are already changed when big reaches 1350000000
    // and stops the run. The dump comparison below therefore covers both nodes.
    p.m_Nodes = {{id("M"), -1, -1}, {id("N"), -1, -1}};
    p.m_Nodes[0].m_NextSibling = 1;
    AmountDelta sum;
    EXPECT_EQ(runCommand([&] { m_engine.ApplyRateCalcToTree(m_set.get(), &p, &sum, 1); }).code,
              CCalcException::UnitPriceOverflow);
    EXPECT_EQ(DumpLineTables(m_path), before);
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);

    // A profit rate of 100 towards the estimate side is refused before anything changes.
    KakeCalcParam profit = job(1, 0, "100");
    const auto refused = runCommand([&] { m_engine.CalcProfitRate(m_set.get(), id("N"), &profit, &sum); });
    // At 100 the divisor 1 - rate would be 0.
    EXPECT_EQ(refused.code, CCalcException::RateOutOfRange);
    // The text tells the user to enter a rate from 0 to below 100.
    EXPECT_EQ(refused.message, "掛率値が不正です。0以上 100未満の掛率を入力してください。");
    EXPECT_EQ(m_host.m_messages.back().text, refused.message);
    EXPECT_EQ(DumpLineTables(m_path), before);
}

TEST_F(RateTest, TrialRunIsTheSameRunRolledBack)
{
    build(kNode);
    const auto before = DumpLineTables(m_path);
    KakeCalcParam p = withNodes(job(1, 0, "20"));
    AmountDelta sum;
    Currency trialTotal;
    estdata::EditRunner::Edit trial;
    trial.trial = true;
    const auto result = runner().run(trial, [&](AmountDelta*) {
        m_engine.ApplyRateCalcToTree(m_set.get(), &p, &sum, 2);
        // Read inside the edit, because the rollback takes the new figures away again.
        trialTotal = line("N").m_Tanka1;
    });
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(DumpLineTables(m_path), before);

    // Drops what the trial left, so the count below belongs to the real run alone.
    m_host.m_fileViewUpdates.clear();
    runCommand([&] { m_engine.ApplyRateCalcToTree(m_set.get(), &p, &sum, 2); });
    EXPECT_EQ(line("N").m_Tanka1, trialTotal);
    EXPECT_EQ(line("a").m_Tanka1, money("1125")); // 900 x 100 / 80
    EXPECT_EQ(line("m1").m_Tanka1, money("0"));   // no cost price: 0 / 0.8
    // One refresh for the whole walk, not one for each node.
    EXPECT_EQ(m_host.m_fileViewUpdates.size(), 1u);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
