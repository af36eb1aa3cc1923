// Carrying a stored line's change to its range end and up every parent to "_Top", the change
// notice, rollback on overflow, and the running totals of a list walk.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"

using platform::Currency;

namespace {

constexpr const char* kTwoLevels = R"(
W A
  W B
    L x q=2 p=100 p2=80
    L y q=1 p=50 p2=40
  L z q=1 p=10
L w q=3 p=5
)";

TEST_F(EngineTest, QuantityChangeClimbsToTopWithOneNotice)
{
    build(kTwoLevels);
    const Currency top = line("_Top").m_Kingaku1;
    const AmountDelta delta = edit("x", [&](CEstItemData& l) { l.m_Suryo1 = money("3"); });

    EXPECT_EQ(line("x").m_Kingaku1, money("300"));
    EXPECT_EQ(line("x").m_Kingaku2, money("240"));
    EXPECT_EQ(delta.m_change1, money("100"));
    EXPECT_EQ(line("B").m_Tanka1, money("350"));
    EXPECT_EQ(line("B").m_Kingaku1, money("350"));
    EXPECT_EQ(line("A").m_Kingaku1, money("360"));
    EXPECT_EQ(line("_Top").m_Kingaku1, top + money("100"));
    EXPECT_EQ(line("_Top").m_Tanka1, line("_Top").m_Kingaku1);

    ASSERT_EQ(m_host.m_notices.size(), 1u);
    const EstUpdateData& n = m_host.m_notices[0];
    EXPECT_EQ(n.m_flags, EstUpdateData::TotalsChanged);
    EXPECT_EQ(n.m_currentLevel, 2);
    EXPECT_EQ(n.m_filePath, m_path);
    EXPECT_EQ(n.m_frameId, m_view.m_frame);
    EXPECT_EQ(n.m_nodeIds[0], m_est.topId);
    EXPECT_EQ(n.m_nodeIds[1], id("A"));
    EXPECT_EQ(n.m_nodeIds[2], id("B"));
    EXPECT_EQ(n.m_estimateTotals[2], money("350"));
    EXPECT_EQ(n.m_costTotals[2], money("280"));
    EXPECT_EQ(n.m_estimateTotals[0], line("_Top").m_Kingaku1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, ChangeAtTheDeepestLevelReachesTop)
{
    build(R"(
W L1
  W L2
    W L3
      W L4
        W L5
          W L6
            W L7
              W L8
                L deep q=1 p=7
L other q=1 p=1
)");
    edit("deep", [&](CEstItemData& l) { l.m_Tanka1 = money("1007"); });
    EXPECT_EQ(line("_Top").m_Kingaku1, money("1008"));
    EXPECT_EQ(line("L1").m_Tanka1, money("1007"));
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].m_currentLevel, 8);
    EXPECT_EQ(m_host.m_notices[0].m_nodeIds[8], id("L8"));
    EXPECT_EQ(m_host.m_notices[0].m_nodeIds[1], id("L1"));
    EXPECT_EQ(m_engine.GetNodeLevel(m_path, id("L8")), 8);
    EXPECT_EQ(m_engine.GetRowDepth(m_set.get(), id("L8")), 8);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, DiscountParentTakesTheChangeNegated)
{
    build(R"(
W D m=6
  L d1 q=1 p=300
L plain q=1 p=1000
)");
    EXPECT_EQ(line("D").m_Tanka1, money("-300"));
    edit("d1", [&](CEstItemData& l) { l.m_Tanka1 = money("500"); });
    EXPECT_EQ(line("D").m_Tanka1, money("-500"));
    EXPECT_EQ(line("_Top").m_Kingaku1, money("500"));
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].m_estimateTotals[1], money("500")); // the positive sum
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, RangeEndsFollowAndTheParentGrowsOnce)
{
    build(R"(
W N
  L s q=1 p=10 m=2
  L in q=1 p=20
  L e m=3
  L u0 q=1 p=5 m=4
  L u1 q=1 p=7 m=14
  L ue q=2 m=5
  L note q=1 p=99 m=1
)");
    EXPECT_EQ(line("e").m_Kingaku1, money("30"));
    EXPECT_EQ(line("ue").m_Kingaku1, money("24"));
    EXPECT_EQ(line("N").m_Tanka1, money("54"));

    edit("in", [&](CEstItemData& l) { l.m_Tanka1 = money("25"); });
    EXPECT_EQ(line("e").m_Kingaku1, money("35"));
    EXPECT_EQ(line("N").m_Tanka1, money("59")); // once, not twice

    edit("u1", [&](CEstItemData& l) { l.m_Tanka1 = money("10"); });
    EXPECT_EQ(line("ue").m_Tanka1, money("15"));
    EXPECT_EQ(line("ue").m_Kingaku1, money("30"));
    EXPECT_EQ(line("N").m_Tanka1, money("65")); // twice the change: the end has quantity 2

    edit("note", [&](CEstItemData& l) { l.m_Tanka1 = money("1"); });
    EXPECT_EQ(line("N").m_Tanka1, money("65")); // an annotation changes nothing above it
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, PropagateZeroStopsAtTheRangeEndAndTheCheckerSeesIt)
{
    build(R"(
W N
  L s q=1 p=10 m=2
  L e m=3
)");
    edit(
        "s", [&](CEstItemData& l) { l.m_Tanka1 = money("15"); }, CEstLineEngine::Propagate::RangeEnd);
    EXPECT_EQ(line("e").m_Kingaku1, money("15"));
    EXPECT_EQ(line("N").m_Tanka1, money("10"));
    EXPECT_TRUE(m_host.m_notices.empty());
    const auto problems = testsupport::CheckEstimate(m_path, m_settings.Est);
    ASSERT_EQ(problems.size(), 1u) << testsupport::JoinProblems(problems);
    EXPECT_NE(problems[0].find("unit prices 10"), std::string::npos) << problems[0];
}

TEST_F(EngineTest, OverflowRollsBackEverything)
{
    build(kTwoLevels);
    const auto before = line("_Top").m_Kingaku1;
    edit("x", [&](CEstItemData& l) {
        l.m_Suryo1 = money("99999999");
        l.m_Tanka1 = money("99999999");
    });
    EXPECT_EQ(m_result.code, CCalcException::AmountOverflow);
    EXPECT_EQ(m_host.m_messages.size(), 1u); // the overflow check's own message, not a second one
    EXPECT_TRUE(m_host.m_notices.empty());
    EXPECT_EQ(line("x").m_Suryo1, money("2"));
    EXPECT_EQ(line("_Top").m_Kingaku1, before);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, ViewUpdateFlagSurvivesAnOverflowInTheClimb)
{
    build(R"(
W G
  W P
    L small q=1 p=1
  L big q=1 p=999999999998
)");
    ASSERT_EQ(m_engine.GetViewUpdate(), 1);
    m_set->MoveFirst();
    EXPECT_EQ(
        runCommand([&] { m_engine.PropagateToParent(m_set.get(), id("P"), money("1"), money("0")); }).outcome,
        estdata::EditRunner::Result::Outcome::CalcError);
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, PropagateToParentCarriesAnOutsideChange)
{
    build(kTwoLevels);
    // A change that no stored line made (a removed line of 50 under B).
    runCommand([&] {
        m_set->MoveFirst();
        EXPECT_EQ(m_engine.PropagateToParent(m_set.get(), id("B"), money("-50"), money("-40")), 1);
        line("y");
        m_set->Delete();
        m_set->MoveFirst();
    });
    EXPECT_EQ(line("B").m_Kingaku1, money("200"));
    EXPECT_EQ(line("A").m_Kingaku1, money("210"));
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].m_currentLevel, 2);
    EXPECT_EQ(m_host.m_notices[0].m_nodeIds[2], id("B"));
    EXPECT_EQ(m_host.m_notices[0].m_estimateTotals[2], money("200"));
    // The set standing on the parent itself is refused.
    line("B");
    EXPECT_EQ(m_engine.PropagateToParent(m_set.get(), id("B"), money("1"), money("1")), 0);
    EXPECT_EQ(m_engine.PropagateToParent(m_set.get(), 9999, money("1"), money("1")), 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// The climb reads and writes its lines by key; a line it writes must end exactly as a record set's
// Edit and Update of the same members left it, odd stored values included.
TEST_F(EngineTest, TheClimbLeavesStoredValuesAsTheRecordSetDid)
{
    build(kTwoLevels);
    auto db = m_set->database();
    db->execute(
        "UPDATE EstItem SET NextID = NULL, Name2 = NULL, KakeFlag1 = 300, Suryo2 = 20000.5, Bikou2 = 'kept' "
        "WHERE ListID = ?1",
        {id("B")});
    db->execute("UPDATE EstItem SET Bikou1 = 5 WHERE Code = '_Top'");
    const auto stored = [&](const char* column, long listId) {
        auto statement = db->prepare(std::string("SELECT typeof(") + column + ") || ':' || quote(" + column +
                                     ") FROM EstItem WHERE ListID = ?1");
        statement.bindAll({platform::db::Value(static_cast<std::int64_t>(listId))});
        EXPECT_TRUE(statement.step());
        return statement.columnText(0);
    };
    m_set->Requery();

    edit("x", [&](CEstItemData& l) { l.m_Suryo1 = money("3"); });
    // B was stored as a line buffer: numbers read from NULL are 0, a byte keeps its low 8 bits, a
    // quantity stored as a real is read in whole ten-thousandths.
    EXPECT_EQ(stored("NextID", id("B")), "integer:0");
    EXPECT_EQ(stored("Name2", id("B")), "text:''");
    EXPECT_EQ(stored("KakeFlag1", id("B")), "integer:44");
    EXPECT_EQ(stored("Suryo2", id("B")), "integer:20000");
    EXPECT_EQ(stored("Bikou2", id("B")), "text:'kept'");
    EXPECT_EQ(stored("Tanka1", id("B")), "integer:3500000");
    // "_Top" was stored as the set's members: the number in a text field becomes its text.
    EXPECT_EQ(stored("Bikou1", m_est.topId), "text:'5'");
    EXPECT_EQ(line("_Top").m_Kingaku1, line("_Top").m_Tanka1);
}

// The notice's levels come from where the climb ends: a chain cut off below "_Top" (a work type whose
// parent is gone) still carries the change as far as it goes, and posts no notice it cannot place.
TEST_F(EngineTest, AChainCutOffBelowTopIsClimbedWithoutANotice)
{
    build(kTwoLevels);
    const Currency top = line("_Top").m_Kingaku1;
    m_set->database()->execute("UPDATE EstItem SET UpperID = 9999 WHERE ListID = ?1", {id("A")});
    m_set->Requery();

    edit("x", [&](CEstItemData& l) { l.m_Suryo1 = money("3"); });
    EXPECT_EQ(line("B").m_Tanka1, money("350"));
    EXPECT_EQ(line("A").m_Tanka1, money("360"));
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    EXPECT_TRUE(m_host.m_notices.empty());
    EXPECT_EQ(m_engine.PendingNotice().m_currentLevel, -1);

    // From B up: A is the only parent left, so B sits at level 0 of the notice.
    m_host.m_notices.clear();
    runCommand([&] {
        m_set->MoveFirst();
        EXPECT_EQ(m_engine.PropagateToParent(m_set.get(), id("B"), money("-50"), money("-40")), 1);
    });
    EXPECT_EQ(line("A").m_Tanka1, money("310"));
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].m_currentLevel, 0);
    EXPECT_EQ(m_host.m_notices[0].m_nodeIds[0], id("B"));
}

// A set standing on a line the engine writes by key shows the line as it is now.
TEST_F(EngineTest, ASetStandingOnAWrittenRangeEndReadsItAgain)
{
    build(R"(
W N
  L s q=1 p=10 m=2
  L e m=3
)");
    line("e");
    Currency change1 = money("5");
    Currency change2 = money("0");
    m_set->BeginTrans();
    m_engine.UpdateRangeEndRow(m_set.get(), id("e"), change1, change2);
    EXPECT_EQ(m_set->m_ListID, id("e"));
    EXPECT_EQ(m_set->m_Kingaku1, money("15"));
    m_set->Rollback();
}

TEST_F(EngineTest, RecalcWalkRebuildsStaleFiguresAndRunningTotals)
{
    build(R"(
W N
  L a q=2 p=10
  L s q=1 p=5 m=2
  L b q=1 p=6
  L e m=3
  L u q=1 p=4 m=4
  L ue q=3 m=5
)");
    // Make the stored figures stale behind the engine's back.
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("UPDATE EstItem SET Kingaku1 = 1, Kingaku2 = 1 WHERE UpperID = ?1", {id("N")});
    }
    CEstItemSet nodeSet(m_records);
    nodeSet.SetDefaultDBName(m_path);
    nodeSet.SetUpperIDFilter(id("N"));
    nodeSet.Open();
    runCommand([&] {
        m_engine.ClearTotals();
        for (nodeSet.MoveFirst(); !nodeSet.IsEOF(); nodeSet.MoveNext()) {
            const LineTotals* row = m_engine.RecalcCurrentRow(&nodeSet);
            if (nodeSet.m_ListID == id("a")) {
                EXPECT_EQ(row->m_OldAmount1, money("0.0001"));
            }
        }
        EXPECT_EQ(m_engine.RunningTotals().m_Amount1, money("20") + money("5") + money("6") + money("12"));
    });
    EXPECT_EQ(line("e").m_Kingaku1, money("11"));
    EXPECT_EQ(line("ue").m_Tanka1, money("4"));
    EXPECT_EQ(line("ue").m_Kingaku1, money("12"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_EQ(m_records.m_flags.isModified(m_path), true);
}

} // namespace
