// The whole-file recalculation, its undo after a cancel or an overflow, the recalculation of one node's
// lines, and the line count of a node.
#include "data/LineMarkTable.h"
#include "data/tests/UndoFixture.h"

using platform::Currency;
using platform::db::Value;

namespace {

constexpr const char* kEstimate = R"(
W A
  W B m=6
    L x q=2 p=100 p2=80
    L y q=1 p=50 p2=40
  L z q=3 p=7
  L brk pb=1
  L s1 q=1 p=10 m=2
  L s2 q=2 p=20
  L se m=3
W C
  W E
L w q=3 p=5
)";

class RecalcTest : public UndoEngineTest
{
protected:
    // Stale figures everywhere: amounts that are not quantity x unit price, wrong work-type sums.
    void makeStale()
    {
        execute("UPDATE EstItem SET Kingaku1 = Kingaku1 + 1230000 WHERE Name1 IN ('x', 'z', 'w', 's2')");
        execute("UPDATE EstItem SET Tanka1 = 990000, Kingaku2 = 5 WHERE Name1 IN ('A', 'B', 'C', 'E')");
        execute("UPDATE EstItem SET Tanka1 = 10000, Kingaku1 = 10000 WHERE Code = '_Top'");
    }
    std::string row(const std::string& name)
    {
        const auto dump = DumpUndoTables(m_path);
        for (const std::string& text : dump.at("EstItem"))
            if (text.find("|" + name + "|") != std::string::npos)
                return text;
        return {};
    }
};

TEST_F(RecalcTest, StaleFiguresAreRecomputedFromTheLinesUp)
{
    build(kEstimate);
    makeStale();
    ASSERT_FALSE(testsupport::CheckEstimate(m_path, m_settings.Est).empty());
    const std::string pageBreakOnly = row("brk");

    EXPECT_EQ(m_engine.RecalcAll(), 1);

    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    m_set->Requery();
    EXPECT_EQ(line("B").m_Tanka1, money("-250")); // discount: the negated sum of its lines
    EXPECT_EQ(line("A").m_Tanka1, money("-250") + money("21") + money("50"));
    EXPECT_EQ(line("E").m_Tanka1, money("0"));
    EXPECT_EQ(line("_Top").m_Kingaku1, line("A").m_Kingaku1 + line("C").m_Kingaku1 + money("15"));
    EXPECT_EQ(line("_Top").m_Tanka1, line("_Top").m_Kingaku1);
    EXPECT_EQ(row("brk"), pageBreakOnly);

    // Children before parents, every node shown busy and put back, amounts on the tree items.
    const std::vector<long> busy = m_host.m_busyNodes;
    ASSERT_EQ(busy.size(), 10u);
    EXPECT_EQ(busy.front(), id("B"));
    EXPECT_EQ(busy.back(), -m_est.topId);
    EXPECT_EQ(m_host.m_treeAmounts.at(id("A")), line("A").m_Tanka1);
    EXPECT_EQ(m_host.m_treeAmounts.at(id("B")), money("250")); // a discount: its sum, as a notice has it
    EXPECT_EQ(m_host.m_amountRefreshes, (std::vector<std::string>{m_path}));
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
    // The snapshot stays after a completed run, out of reach of the undo command.
    int kind = 0, step = 0;
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0);
    long snapshotKind = 0, snapshotStep = 0;
    EXPECT_EQ(m_undo.UndoSet()->FindStepByOrder(m_path, 1, &snapshotKind, &snapshotStep), 1);
    EXPECT_EQ(snapshotKind, estdata::kUndoFileSnapshot);
}

TEST_F(RecalcTest, AStartWhoseEndWasClearedAddsNothingToTheNextRange)
{
    build(R"(
W N
  L a q=1 p=7 m=4
  L b q=1 m=5
  L u q=1 p=10 m=4
  L v q=1 p=20 m=14
  L e q=1 m=5
)");
    const long n = id("N");
    // Taking the end's mark off leaves the start marked, with no end of its own.
    markCommand(n, [&](AmountDelta* d) {
        EXPECT_EQ(m_engine.ClearRowMark(m_set.get(), n, 1, d, CEstLineEngine::RangeLines::Clear), 1);
    });
    EXPECT_EQ(line("a").m_LineFlag1, kMarkUnitPriceStart);
    EXPECT_EQ(line("e").m_Tanka1, money("30"));
    EXPECT_EQ(line("N").m_Tanka1, money("30"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The totals were true: recalculating the whole file keeps them.
    EXPECT_EQ(m_engine.RecalcAll(), 1);
    m_set->Requery();
    EXPECT_EQ(line("e").m_Tanka1, money("30"));
    EXPECT_EQ(line("N").m_Tanka1, money("30"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // So does the check command over the node's lines.
    runCommand([&] { EXPECT_EQ(m_engine.RecalcChildren(m_set.get(), n), 1); });
    m_set->Requery();
    EXPECT_EQ(line("e").m_Tanka1, money("30"));
    EXPECT_EQ(line("N").m_Tanka1, money("30"));
}

// The engine keeps the room of a run for the next: a run over a file with fewer lines and a line moved
// to another list reads what the file holds then, nothing of the last run.
TEST_F(RecalcTest, ALaterRunReadsOnlyWhatTheFileHoldsThen)
{
    build(kEstimate);
    makeStale();
    EXPECT_EQ(m_engine.RecalcAll(), 1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    execute("DELETE FROM EstItem WHERE Name1 IN ('s1', 's2', 'se', 'brk')");
    execute("UPDATE EstItem SET UpperID = (SELECT ListID FROM EstItem WHERE Name1 = 'E'), Order1 = 0 "
            "WHERE Name1 = 'y'");
    makeStale();
    EXPECT_EQ(m_engine.RecalcAll(), 1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    m_set->Requery();
    EXPECT_EQ(line("B").m_Tanka1, money("-200")); // x alone now
    EXPECT_EQ(line("E").m_Tanka1, money("50"));
    EXPECT_EQ(line("A").m_Tanka1, money("-200") + money("21"));
}

// The whole-file recalculation computes in memory. Walking each node's record set with the same
// rules (RecalcNodeRows, in the order the run worked on the nodes) must leave the very same file:
// stale figures, every kind of mark, typed amounts, automatic rounding, a start whose end was taken
// off, lines ordered by Order2, and values of another kind than their field's, which a record set's
// Update writes back as its members hold them.
TEST_F(RecalcTest, TheRunInMemoryLeavesWhatTheRecordSetWalkLeaves)
{
    m_settings.Est.Suryo = {11, 2, 1};
    m_settings.Est.Tanka = {12, 2, 0};
    m_settings.Est.Kingaku = {13, 0, 2};
    m_settings.Est.TATRFlg = 0;
    m_settings.Est.TRound[0] = {"100", "1000", -1, 2, 1};
    m_settings.Est.TRound[1] = {"1000", "100000", 1, 1, 0};
    build(R"(
W A
  W B m=6
    L x q=2.5 p=100.55 p2=80.05
    L y q=1 p=50 p2=40
  L z q=3 p=7.25 q2=4
  L brk pb=1
  L s1 q=1 p=10 m=2
  L s2 q=2 p=20 a=47
  L se m=3
  L u0 q=1 p=5 m=4
  L u1 q=1.5 p=7.77 m=14
  L ue q=2 m=5
  L note q=1 p=99 m=1
  W D
    L d1 q=3 p=3333.33 p2=2
    L d2 q=1 p=123.45 a2=17
W C
  W E
L w q=3 p=5 a2=17
L st q=1 p=7 m=4
L en q=1 m=5
L after q=1 p=10 m=4
L in q=1 p=20 m=14
L end q=1 m=5
)");
    // The end of the first top-level range taken off: its start keeps the mark without an end.
    execute("UPDATE EstItem SET LineFlag1 = 0 WHERE Name1 = 'en'");
    makeStale();
    execute("UPDATE EstItem SET Suryo2 = 20000.5, NextID = NULL, KakeFlag2 = 300 WHERE Name1 = 'z'");
    execute("UPDATE EstItem SET Name2 = NULL, Bikou1 = 12 WHERE Name1 IN ('B', 'D')");
    execute("UPDATE EstItem SET Tanka2 = '3.5', Kingaku2 = 2.5 WHERE Name1 = 'u1'");
    // Links the marks do not give: none at all (NULL), and one to an end the line does not belong to.
    execute("UPDATE EstItem SET SyokeiListID = NULL WHERE Name1 = 'y'");
    execute("UPDATE EstItem SET SyokeiListID = (SELECT ListID FROM EstItem WHERE Name1 = 'se') "
            "WHERE Name1 = 'note'");
    // Lines in an order only the sort keys tell: z after brk (same Order1, a real Order2).
    execute("UPDATE EstItem SET Order1 = (SELECT Order1 FROM EstItem WHERE Name1 = 'brk'), Order2 = 1.5 "
            "WHERE Name1 = 'z'");

    const std::string walked = m_dir.file("walked.qvl").string();
    platform::db::Database::open(m_path)->copyTo(walked);
    EXPECT_EQ(m_engine.RecalcAll(), 1);
    std::vector<long> order;
    for (long node : m_host.m_busyNodes)
        if (node > 0)
            order.push_back(node);
    ASSERT_FALSE(order.empty());

    settings::SysSetData walkedSettings = m_settings;
    walkedSettings.Est.WorkPath = walked;
    CEstLineEngine engine(m_host.services(m_records), nullptr, walkedSettings.Est);
    CEstItemSet nodeLines(m_records);
    nodeLines.SetDefaultDBName(walked);
    nodeLines.Open();
    {
        CEstItemSet::ScopedTransaction transaction(nodeLines);
        CEstItemSet lines(m_records);
        lines.SetDefaultDBName(walked);
        for (long node : order)
            engine.RecalcNodeRows(&lines, &nodeLines, node);
        lines.Close();
        transaction.commit();
    }
    nodeLines.Close();
    EXPECT_EQ(DumpUndoTables(m_path), DumpUndoTables(walked));
}

// Links that disagree with the marks (as running sums used to leave them: a chain from an end with no
// start, a lone unit-price start linked to a later range's end) are set from the marks again, and the
// figures follow, by the whole-file recalculation and by the check command alike.
class RecalcRelinkTest : public RecalcTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RecalcRelinkTest, SetsTheLinksFromTheMarksBeforeSumming)
{
    build(R"(
W N
  L e0 m=3
  L b q=1 p=20
  L s q=1 p=5 m=2
  L x q=1 p=7 m=4
  L d q=1 p=3
  L e m=3
  L u q=1 p=10 m=4
  L v q=1 p=20 m=14
  L f q=2 m=5
)");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    execute("UPDATE EstItem SET SyokeiListID = (SELECT ListID FROM EstItem WHERE Name1 = 'e')"
            " WHERE Name1 IN ('e0', 'b')");
    execute("UPDATE EstItem SET SyokeiListID = (SELECT ListID FROM EstItem WHERE Name1 = 'f')"
            " WHERE Name1 = 'x'");
    execute("UPDATE EstItem SET Kingaku1 = 280000 WHERE Name1 = 'e'");
    execute("UPDATE EstItem SET Tanka1 = 370000, Kingaku1 = 740000 WHERE Name1 = 'f'");
    ASSERT_FALSE(testsupport::CheckEstimate(m_path, m_settings.Est).empty());

    if (GetParam())
        EXPECT_EQ(m_engine.RecalcAll(), 1);
    else
        runCommand([&] { EXPECT_EQ(m_engine.RecalcChildren(m_set.get(), id("N")), 1); });

    m_set->Requery();
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_EQ(line("e0").m_Kingaku1, money("0"));
    EXPECT_EQ(line("b").m_SyokeiListID, -1);
    EXPECT_EQ(line("x").m_SyokeiListID, id("e"));
    EXPECT_EQ(line("e").m_Kingaku1, money("8"));
    EXPECT_EQ(line("f").m_Kingaku1, money("60"));
    EXPECT_EQ(line("N").m_Tanka1, money("88"));
}

INSTANTIATE_TEST_SUITE_P(Recalculations, RecalcRelinkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WholeFile" : "CheckCommand"; });

struct FailureCase
{
    const char* name;
    int cancelAfterSteps; // -1: no cancel
    bool overflow;        // a unit price too long for its column in the last list walked
};

class RecalcFailureTest : public RecalcTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RecalcFailureTest, LeavesTheFileExactlyAsBeforeAndUndoRefreshesTheWindows)
{
    const FailureCase& c = GetParam();
    build(kEstimate);
    makeStale();
    if (c.overflow)
        execute("UPDATE EstItem SET Tanka1 = ?1 WHERE Name1 = 'w'",
                {Value(std::int64_t{1'000'000'000'000} * 10000)});
    const auto before = DumpUndoTables(m_path);
    testsupport::FakeProgress progress(c.cancelAfterSteps);
    m_host.m_progress = &progress;

    try {
        m_engine.RecalcAll();
        FAIL() << "no exception";
    } catch (const CCalcException& e) {
        EXPECT_EQ(e.index() == CCalcException::Cancelled, !c.overflow) << e.index();
    }
    EXPECT_GE(m_host.m_busyNodes.size(), 2u); // nodes were worked on before the end
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
    EXPECT_EQ(c.overflow, !m_host.m_messages.empty());

    m_engine.UndoRecalc(m_path);
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(m_host.m_treeRefreshes, (std::vector<std::string>{m_path}));
    EXPECT_EQ(m_host.m_fileViewUpdates, (std::vector<std::string>{m_path}));
    EXPECT_EQ(m_undo.RestoreFileSnapshot(m_path), 0); // the snapshot is used up
}

INSTANTIATE_TEST_SUITE_P(Runs, RecalcFailureTest,
                         ::testing::Values(FailureCase{"CancelAtThirdNode", 3, false},
                                           FailureCase{"CancelAtLastNode", 5, false},
                                           FailureCase{"OverflowInTopList", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChildrenCase
{
    const char* name;
    const char* nodeKeys;       // keys of work type B
    const char* unitPrice;      // B's unit price afterwards
    const char* ancestorChange; // change of A and "_Top"
};

class RecalcChildrenTest : public RecalcTest, public ::testing::WithParamInterface<ChildrenCase>
{
};

TEST_P(RecalcChildrenTest, CarriesTheNewSumToTheNodeAndEveryAncestor)
{
    const ChildrenCase& c = GetParam();
    build(std::string("W A\n  W B ") + c.nodeKeys + "\n    L x q=1 p=1000\n  L z q=1 p=10\nL w q=1 p=5\n");
    // The line changed without carrying its change up: the node still holds 1,000.
    execute("UPDATE EstItem SET Tanka1 = 12000000, Kingaku1 = 12000000 WHERE Name1 = 'x'");
    const Currency a = line("A").m_Kingaku1;
    const Currency top = line("_Top").m_Kingaku1;

    runCommand([&] { EXPECT_EQ(m_engine.RecalcChildren(m_set.get(), id("B")), 1); });

    m_set->Requery();
    EXPECT_EQ(line("B").m_Tanka1, money(c.unitPrice));
    EXPECT_EQ(line("A").m_Kingaku1, a + money(c.ancestorChange));
    EXPECT_EQ(line("_Top").m_Kingaku1, top + money(c.ancestorChange));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

INSTANTIATE_TEST_SUITE_P(Nodes, RecalcChildrenTest,
                         ::testing::Values(ChildrenCase{"QuantityOne", "", "1200", "200"},
                                           ChildrenCase{"QuantityTwo", "q=2", "1200", "400"},
                                           ChildrenCase{"Discount", "m=6", "-1200", "-200"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A work type's unit price is the sum of its lines' amounts. Amounts kept to one decimal (切り捨て)
// while unit prices keep none: the sum must keep that decimal, or the work-type line, the tree and
// "_Top" contradict the lines they add up.
TEST_F(RecalcTest, AWorkTypeKeepsTheDecimalOfItsLinesAfterTheAmountRoundingChanged)
{
    build(R"(
W 仮設工事
  L 足場 q=2.5 p=81665
  L 養生 q=1 p=770680
W 躯体工事
  L 型枠 q=3 p=1000250
  L 鉄筋 q=1 p=840000
)");
    // Amounts without decimals: 足場 2.5 x 81,665 = 204,163.
    ASSERT_EQ(line("仮設工事").m_Kingaku1, money("974843"));
    ASSERT_EQ(line("_Top").m_Kingaku1, money("4815593"));

    m_settings.Est.Kingaku = {13, 1, 0};
    EXPECT_EQ(m_engine.RecalcAll(), 1);

    m_set->Requery();
    EXPECT_EQ(line("足場").m_Kingaku1, money("204162.5"));
    EXPECT_EQ(line("仮設工事").m_Tanka1, money("974842.5"));
    EXPECT_EQ(line("仮設工事").m_Kingaku1, money("974842.5"));
    EXPECT_EQ(m_host.m_treeAmounts.at(id("仮設工事")), money("974842.5"));
    EXPECT_EQ(line("_Top").m_Kingaku1, money("4815592.5"));
    EXPECT_EQ(line("_Top").m_Tanka1, money("4815592.5"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The climb of an edit keeps it too: 足場 1.5 x 81,665 = 122,497.5.
    edit("足場", [&](CEstItemData& l) { l.m_Suryo1 = money("1.5"); });
    ASSERT_TRUE(m_result.ok());
    EXPECT_EQ(line("仮設工事").m_Kingaku1, money("893177.5"));
    EXPECT_EQ(line("_Top").m_Kingaku1, money("4733927.5"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// Every road that sets a work type's unit price keeps it equal to the sum of its lines, whatever the
// unit-price column or its automatic rules would do to a unit price: the whole-file recalculation,
// the climb of an edit (through a work type of quantity 2 and a discount work type) and the check
// command of one node.
struct SumRoundingCase
{
    const char* name;
    settings::DigitSpec unitPrice;
    settings::DigitSpec amount;
    bool hundredsRule; // unit prices from 1,000 up rounded to hundreds by an automatic rule
};

class WorkTypeSumTest : public RecalcTest, public ::testing::WithParamInterface<SumRoundingCase>
{
};

TEST_P(WorkTypeSumTest, AWorkTypesUnitPriceIsTheSumOfItsLines)
{
    const SumRoundingCase& c = GetParam();
    m_settings.Est.Tanka = c.unitPrice;
    m_settings.Est.Kingaku = c.amount;
    if (c.hundredsRule) {
        m_settings.Est.TATRFlg = 0;
        m_settings.Est.TRound[0] = settings::AutoRoundRule{"1000", "100000000", 2, 2, 1};
    }
    build(R"(
W A
  L a q=2.5 p=81665 p2=70001
  W B m=6
    L b q=1.5 p=333 p2=301
  W C q=2
    L c q=0.5 p=777 p2=555
  L d q=1 p=770700
L e q=1.25 p=99
)");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    EXPECT_EQ(m_engine.RecalcAll(), 1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    edit("c", [&](CEstItemData& l) { l.m_Suryo1 = money("0.75"); });
    ASSERT_TRUE(m_result.ok());
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    edit("b", [&](CEstItemData& l) { l.m_Suryo1 = money("2.5"); });
    ASSERT_TRUE(m_result.ok());
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The node line holds a stale sum; the check command brings it and its ancestors back.
    execute("UPDATE EstItem SET Kingaku1 = Kingaku1 + 50000 WHERE Name1 = 'a'");
    runCommand([&] { EXPECT_EQ(m_engine.RecalcChildren(m_set.get(), id("A")), 1); });
    ASSERT_TRUE(m_result.ok());
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, WorkTypeSumTest,
    ::testing::Values(SumRoundingCase{"AmountsToOneDecimalTruncated", {12, 0, 1}, {13, 1, 0}, false},
                      SumRoundingCase{"AmountsToTwoDecimalsRoundedUp", {12, 0, 2}, {13, 2, 2}, false},
                      SumRoundingCase{"UnitPricesRoundedByARule", {12, 0, 1}, {13, 0, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecalcTest, CountRowsAndANodeWithoutLines)
{
    build(kEstimate);
    EXPECT_EQ(m_engine.CountRows(id("A")), 6);
    EXPECT_EQ(m_engine.CountRows(id("E")), 0);
    EXPECT_EQ(m_engine.RecalcChildren(m_set.get(), id("E")), 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
