// The rate driver: a trial leaves no trace and reads the four amounts, a run is one undo step and one
// commit, a failure anywhere rolls every node back and drops the step; the ranges; the three rate
// formulas and the rounding digits and modes as the runs apply them.
#include "tools/model/RateDriver.h"

#include "data/UndoDataSet.h"
#include "data/tests/UndoFixture.h"

#include <map>
#include <vector>

namespace {

using platform::Currency;
using tools::RateDriver;
using tools::RateJob;
using tools::RateKind;
using tools::RateRange;

// Every row of every table of a database in rowid order: a logical dump to compare states.
std::vector<std::string> DumpDatabase(const std::string& path)
{
    std::vector<std::string> rows;
    auto db = platform::db::Database::open(path);
    std::vector<std::string> tables;
    // The names are sorted and collected first, so two dumps list the tables in the same order and
    // no row query runs while this statement is still stepping.
    auto names = db->prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (names.step())
        tables.push_back(names.columnText(0));
    names.reset();
    for (const std::string& table : tables) {
        // A table name cannot be bound as a parameter, so it is joined into the text in double
        // quotes. Ordering by rowid needs every table to have one.
        auto statement = db->prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        while (statement.step()) {
            std::string row = table;
            // NULL is written as "~", so a column that turns from NULL into empty text still makes
            // the dumps differ.
            for (int c = 0; c < statement.columnCount(); ++c)
                row += "|" + (statement.isNull(c) ? std::string("~") : statement.columnText(c));
            rows.push_back(row);
        }
        statement.reset();
    }
    return rows;
}

// Stands in for the progress window and keeps the calls in order, so a test can check that each
// show is followed by a close, also after a failure.
struct RecordingProgress : tools::RateProgressWindow
{
    void show(const std::string& text) override { m_calls.push_back("show " + text); }
    void close() override { m_calls.push_back("close"); }
    std::vector<std::string> m_calls;
};

class RateDriverTest : public UndoEngineTest
{
protected:
    RateDriverTest()
    {
        m_settings.Est.Tanka = settings::DigitSpec{12, 3, 1};
        // Every estimate-side unit price starts at 1, so a price other than 1 tells that a run
        // reached the line. The cost side adds up to 1600 + 1000 + 300 + 400 = 3300 for A, 2000
        // for B and 10 for C.
        build("W A\n"
              "  L a1 q=2 p=1 p2=800\n"
              "  L a2 q=1 p=1 p2=1000 k1=X\n"
              "  L a3 q=3 p=1 p2=100\n"
              "  W S\n"
              "    L s1 q=1 p=1 p2=400\n"
              "W B\n"
              "  L b1 q=1 p=1 p2=2000\n"
              "W C\n"
              "  L c1 q=1 p=1 p2=10\n");
    }

    // Profit rate 20 from the cost side to the estimate side: 800 -> 1000.
    RateJob profitJob(RateRange range, long node)
    {
        // The tests take this job as a base and overwrite single fields. The category "\x01" takes
        // in every line, also a2 with its category X. The lower levels stay out unless a test sets
        // m_LowerFlag.
        RateJob job;
        job.kind = RateKind::Profit;
        job.param.m_Source = 1;
        job.param.m_Target = 0;
        job.param.m_Rate = "20";
        job.param.m_Categories = "\x01";
        job.range = range;
        job.node = node;
        return job;
    }
    bool apply(const RateJob& job, bool real, AmountDelta* amounts = nullptr)
    {
        // The driver lives for this one call, so its result is copied out for the checks that
        // follow. Without an amounts pointer the run is judged by the file alone.
        RateDriver driver(m_engine, *m_set, &m_progress);
        const bool ok = driver.Apply(job, real, amounts);
        m_result = driver.result();
        return ok;
    }
    std::string price1(const std::string& name) { return line(name).m_Tanka1.format(); }
    int undoSteps()
    {
        // Gives the number of the last step under "_ALL", not a count; 0 means that no step is
        // left.
        int kind = 0, step = 0;
        return m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step) ? step : 0;
    }

    // Shared by all apply calls of a test and never emptied, so after several runs only the last
    // entries belong to the latest one.
    RecordingProgress m_progress;
};

TEST_F(RateDriverTest, ATrialLeavesNoTraceAndReadsTheFourAmounts)
{
    const std::string undoPath = m_undo.OpenUndoDb();
    // The undo database is dumped as well as the estimate, because a trial that left a step behind
    // would not show in the estimate's own tables.
    const auto fileBefore = DumpDatabase(m_path);
    const auto undoBefore = DumpDatabase(undoPath);

    AmountDelta amounts;
    ASSERT_TRUE(apply(profitJob(RateRange::CaretWorkType, id("A")), false, &amounts));
    // A: 2 x 1000 + 1 x 1250 + 3 x 125 + S (1 x 1, untouched) = 3626; the cost side stays 3300.
    EXPECT_EQ(amounts.m_new1.format(), "3626");
    EXPECT_EQ(amounts.m_new2.format(), "3300");
    // The "old" pair covers the whole estimate with the trial's prices in it, not the state
    // before: that total would be 7 + 1 + 1 = 9. On the cost side it is 3300 + 2000 + 10 = 5310.
    EXPECT_EQ(amounts.m_old1.format(), "3628"); // + B 1 + C 1
    EXPECT_EQ(amounts.m_old2.format(), "5310");

    EXPECT_EQ(DumpDatabase(m_path), fileBefore);
    EXPECT_EQ(DumpDatabase(undoPath), undoBefore);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(m_progress.m_calls, (std::vector<std::string>{"show 利益率掛率計算中です。", "close"}));
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
}

TEST_F(RateDriverTest, ATrialReadsAWorkTypesListTotalWhateverItsQuantity)
{
    // A counted twice: its line's amounts are twice its list's sums.
    execute("UPDATE EstItem SET Suryo1 = ?1 WHERE ListID = ?2", {2 * 10000, id("A")});
    m_set->Requery();
    ASSERT_TRUE(runner().recalcAll());
    ASSERT_EQ(line("A").m_Kingaku2.format(), "6600");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    AmountDelta amounts;
    ASSERT_TRUE(apply(profitJob(RateRange::CaretWorkType, id("A")), false, &amounts));
    EXPECT_EQ(amounts.m_new1.format(), "3626"); // the list's sums, as in the list's totals bar
    EXPECT_EQ(amounts.m_new2.format(), "3300");
    EXPECT_EQ(amounts.m_old1.format(), "7254"); // 2 x 3626 + B 1 + C 1
    EXPECT_EQ(amounts.m_old2.format(), "8610"); // 2 x 3300 + B 2000 + C 10
    // The same node as a shown list gives the same sums, and the second trial starts from the
    // figures the first one started from.
    ASSERT_TRUE(apply(profitJob(RateRange::ShownList, id("A")), false, &amounts));
    EXPECT_EQ(amounts.m_new1.format(), "3626");
    EXPECT_EQ(amounts.m_old1.format(), "7254");
}

TEST_F(RateDriverTest, ARunIsOneUndoStepThatRestoresTheFile)
{
    const auto before = DumpUndoTables(m_path);
    AmountDelta amounts;
    ASSERT_TRUE(apply(profitJob(RateRange::CaretWorkType, id("A")), true, &amounts));
    EXPECT_EQ(price1("a1"), "1000");
    EXPECT_EQ(price1("s1"), "1"); // the lower level only when asked
    EXPECT_EQ(amounts.m_old1.format(), "3628");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    int kind = 0, step = 0;
    // The step is also found under the id of the calculated list, passed as text. Kind 9 is what a
    // profit-rate run records.
    ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, std::to_string(id("A")), &kind, &step));
    EXPECT_EQ(kind, 9);
    // A single call has to bring everything back, which shows that the prices and the sums above
    // them were recorded as one step.
    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_EQ(DumpUndoTables(m_path), before);
}

TEST_F(RateDriverTest, EachRangeCalculatesItsLines)
{
    struct Case
    {
        const char* label;
        RateRange range;
        const char* node;
        int lower;
        // Listed in the order in which the loop below asks for the names, since the two vectors
        // are compared element by element.
        std::vector<const char*> changed;
    };
    const Case cases[] = {
        {"shown list, all lines", RateRange::ShownList, "A", 0, {"a1", "a2", "a3"}},
        {"caret work type with its lower levels", RateRange::CaretWorkType, "A", 1, {"a1", "a2", "a3", "s1"}},
        {"marked work types", RateRange::MarkedWorkTypes, "A", 0, {"s1", "c1"}},
        {"whole tree", RateRange::WholeTree, "", 0, {"a1", "a2", "a3", "s1", "b1", "c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty node name stands for the top of the tree.
        RateJob job = profitJob(c.range, *c.node ? id(c.node) : m_est.topId);
        job.param.m_LowerFlag = c.lower;
        // Set for every case, but only the marked range goes by it: there s1 and c1 change while
        // the lines of A, the job's node, keep their price.
        job.marked = {id("S"), id("C")};
        ASSERT_TRUE(apply(job, true));
        std::vector<std::string> changed;
        for (const char* name : {"a1", "a2", "a3", "s1", "b1", "c1"})
            if (price1(name) != "1")
                changed.push_back(name);
        EXPECT_EQ(changed, std::vector<std::string>(c.changed.begin(), c.changed.end()));
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        // Each case needs the prices back at 1, otherwise lines changed by an earlier range would
        // count as changed by the next. The check after it stops the test if that fails.
        m_undo.Undo(m_set.get(), m_path, "_ALL");
        ASSERT_EQ(price1("a1"), "1");
    }
    // The selected lines of a shown list.
    RateJob job = profitJob(RateRange::ShownList, id("A"));
    job.param.m_RangeFlag = 1;
    // Both ends belong to the range: a2 and a3 change, a1 before them does not.
    job.param.m_First = order("a2");
    job.param.m_Last = order("a3");
    ASSERT_TRUE(apply(job, true));
    EXPECT_EQ(price1("a1"), "1");
    EXPECT_EQ(price1("a2"), "1250");
    EXPECT_EQ(price1("a3"), "125");
}

TEST_F(RateDriverTest, AWorkTypeLineIsKnownWithItsAmountInputBitsAndFollowedOnlyInsideTheRange)
{
    // S carries an amount-input bit beside its has-details mark: still a work-type line, which the rate
    // leaves to its lines.
    execute("UPDATE EstItem SET LineFlag3 = ?1 WHERE ListID = ?2", {0x300 | 0x400, id("S")});
    m_set->Requery();
    const std::string before = line("S").m_Tanka1.format();
    RateJob job = profitJob(RateRange::ShownList, id("A"));
    job.param.m_LowerFlag = 1;
    job.param.m_RangeFlag = 1;
    job.param.m_First = order("a1");
    job.param.m_Last = order("a2");
    ASSERT_TRUE(apply(job, true));
    EXPECT_EQ(price1("a1"), "1000");
    EXPECT_EQ(price1("s1"), "1"); // S stands after the selected lines
    EXPECT_EQ(line("S").m_Tanka1.format(), before);

    job.param.m_Last = order("S");
    // No undo is needed in between: the rate reads the cost side, which the first run left alone,
    // so a1 comes to 1000 again. With S now inside the range its line follows, 400 x 100 / 80 =
    // 500.
    ASSERT_TRUE(apply(job, true));
    EXPECT_EQ(price1("s1"), "500");
    EXPECT_EQ(line("S").m_Tanka1.format(), "500"); // the sum of its line, not a rate of its own
}

TEST_F(RateDriverTest, AFailureInALaterNodeRollsBackTheEarlierOnesAndDropsTheStep)
{
    // The third node's estimate unit price grows past its 12 characters.
    execute("UPDATE EstItem SET Tanka2 = ?1 WHERE ListID = ?2",
            {platform::db::Value(99999999LL * 10000), id("c1")});
    const auto before = DumpUndoTables(m_path);
    RateJob job = profitJob(RateRange::MarkedWorkTypes, id("A"));
    job.param.m_Rate = "99";
    // The failing node comes last on purpose. At 99 percent A and B still fit, for example 800 x
    // 100 / 1 = 80000, and are calculated before C reaches 99999999 x 100 = 9999999900.
    job.marked = {id("A"), id("B"), id("C")};
    AmountDelta amounts;
    // A marker value: it must still be 7 afterwards, because a failed run does not write the
    // caller's amounts.
    amounts.m_old1 = Currency::fromWhole(7);
    EXPECT_FALSE(apply(job, true, &amounts));
    EXPECT_EQ(m_result.outcome, estdata::EditRunner::Result::Outcome::CalcError);
    EXPECT_EQ(amounts.m_old1.format(), "7");
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(m_progress.m_calls.back(), "close");

    // A cancel in the progress window ends a run the same way.
    testsupport::FakeProgress cancel(2);
    m_host.m_progress = &cancel;
    EXPECT_FALSE(apply(profitJob(RateRange::WholeTree, m_est.topId), true));
    EXPECT_EQ(m_result.code, 3);
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(RateDriverTest, TheThreeRateFormulas)
{
    struct Case
    {
        RateKind kind;
        int source, target;
        const char* rate;
        const char* line;
        // The field to check, as a pointer to member, so one loop can read either unit price or
        // the quantity.
        Currency CEstItemData::*field;
        const char* want;
    };
    // The profit rate is a share of the estimate price, so its two directions differ: from the
    // cost side it divides by 80 percent (800 to 1000), from the estimate side it takes 80 percent
    // (1 to 0.8).
    const Case cases[] = {
        {RateKind::UnitPrice, 1, 0, "10", "a1", &CEstItemData::m_Tanka1, "880"},  // 800 + 800 x 10%
        {RateKind::UnitPrice, 1, 0, "-25", "a1", &CEstItemData::m_Tanka1, "600"}, // a negative rate lowers
        {RateKind::Profit, 1, 0, "20", "a1", &CEstItemData::m_Tanka1, "1000"},    // 800 x 100 / 80
        {RateKind::Profit, 1, 0, "0", "a2", &CEstItemData::m_Tanka1, "1000"},     // rate 0 copies
        {RateKind::Profit, 0, 1, "20", "b1", &CEstItemData::m_Tanka2, "0.8"},     // 1 - 1 x 20%
        {RateKind::Quantity, 0, 0, "50", "a3", &CEstItemData::m_Suryo1, "4.5"},   // 3 + 3 x 50%
    };
    for (const Case& c : cases) {
        RateJob job = profitJob(RateRange::WholeTree, m_est.topId);
        job.kind = c.kind;
        job.param.m_Source = c.source;
        job.param.m_Target = c.target;
        job.param.m_Rate = c.rate;
        ASSERT_TRUE(apply(job, true)) << c.rate;
        EXPECT_EQ((line(c.line).*c.field).format(), c.want) << c.rate;
        // Three cases work on a1, and each expects the figures as they were built.
        m_undo.Undo(m_set.get(), m_path, "_ALL");
    }
}

TEST_F(RateDriverTest, RoundingDigitsAndModes)
{
    struct Case
    {
        const char* price;
        int digit; // the list's value
        int mode;
        const char* want;
    };
    // Digit 1 is the ones place, 2 the tens; -1 and -2 are the first and second decimals. That
    // digit and all behind it go. Mode 0 cuts off, 1 rounds at five, 2 rounds up, the last two
    // away from zero for negative prices. Only the digit itself decides: 1200.5 has a 0 in the
    // ones place, so mode 2 gives 1200, not 1210.
    const Case cases[] = {
        {"1201", 1, 2, "1210"},   {"1200.5", 1, 2, "1200"},  {"1245", 1, 1, "1250"},
        {"1244", 1, 1, "1240"},   {"12.349", -2, 0, "12.3"}, {"-1245", 1, 1, "-1250"},
        {"-1201", 1, 2, "-1210"}, {"1249", 2, 0, "1200"},    {"0.4", -1, 2, "1"},
    };
    for (const Case& c : cases) {
        // Each case writes its own starting price over the last result, so this loop needs no
        // undo, only a fresh query of the set.
        execute("UPDATE EstItem SET Tanka1 = ?1 WHERE ListID = ?2", {money(c.price).units(), id("b1")});
        m_set->Requery();
        RateJob job = profitJob(RateRange::CaretWorkType, id("B"));
        // The rate of 20 from the base job stays set but has no effect here: 1201 becomes 1210 by
        // rounding alone.
        job.kind = RateKind::Rounding;
        job.param.m_Source = 1; // unit prices
        job.param.m_Target = 0;
        job.param.m_RoundSelect = 1; // the digit given
        job.param.m_Digit = c.digit;
        job.param.m_Mode = c.mode;
        ASSERT_TRUE(apply(job, true)) << c.price;
        EXPECT_EQ(price1("b1"), c.want) << c.price << " digit " << c.digit << " mode " << c.mode;
    }
}

} // namespace
