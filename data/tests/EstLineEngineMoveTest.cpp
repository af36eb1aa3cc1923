// Moving lines inside a node relinks ranges at the new place and keeps every total; range marks
// taken off and put back by ListID or by position.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"
#include "data/tests/TableDump.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kTenLines = R"(
W N
  L l0 q=1 p=1
  L l1 q=1 p=2 p2=1
  L l2 q=1 p=4
  L l3 q=1 p=8
  L l4 q=3 p=16
  L l5 q=1 p=32 p2=30
  L l6 q=1 p=64
  L l7 q=1 p=128
  L l8 q=1 p=256
  L l9 q=1 p=512
)";

TEST_F(EngineTest, MoveRowsToEveryKindOfTarget)
{
    struct Case
    {
        long first, last, target;
        Names order;
    };
    const Case cases[] = {
        {5, 7, 2, {"l0", "l1", "l5", "l6", "l7", "l2", "l3", "l4", "l8", "l9"}},
        {1, 2, 10, {"l0", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l1", "l2"}},
        {0, 0, 9, {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l0", "l9"}},
        {3, 4, 5, {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"}}, // just after itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " -> " +
                     std::to_string(c.target));
        m_set.reset(); // the file is made anew
        build(kTenLines);
        const long n = id("N");
        const platform::Currency total1 = line("N").m_Tanka1;
        const platform::Currency total2 = line("N").m_Tanka2;
        runCommand([&] { EXPECT_EQ(m_engine.MoveRows(m_set.get(), n, c.first, c.last, c.target), 1); });
        EXPECT_EQ(LineNames(m_path, n), c.order);
        EXPECT_EQ(line("N").m_Tanka1, total1);
        EXPECT_EQ(line("N").m_Tanka2, total2);
        EXPECT_EQ(line("l4").m_Kingaku1, money("48"));
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    }
    ASSERT_FALSE(m_host.m_treeRefreshes.empty());
}

TEST_F(EngineTest, MoveRowsRefusesATargetInsideTheBlock)
{
    build(kTenLines);
    const long n = id("N");
    const auto before = DumpLineTables(m_path);
    for (long target : {3L, 4L, 5L, 11L}) {
        SCOPED_TRACE(target);
        runCommand([&] { EXPECT_EQ(m_engine.MoveRows(m_set.get(), n, 3, 5, target), 0); });
        EXPECT_EQ(DumpLineTables(m_path), before);
    }
}

TEST_F(EngineTest, MovedLinesJoinTheRangeOfTheirNewPlace)
{
    constexpr const char* kRanges = R"(
W N
  L x q=1 p=1000
  L s q=1 p=2 m=2
  L a q=1 p=4
  L e m=3
  L u q=1 p=8 m=4
  L v q=1 p=16 m=14
  L w q=2 m=5
  L y q=1 p=64
  L s2 q=1 p=100 m=2
  L e2 m=3
)";
    // Into a sub-subtotal range: the end gains the line, the line links to it.
    build(kRanges);
    const long n = id("N");
    runCommand([&] { m_engine.MoveRows(m_set.get(), n, 0, 0, 3); });
    EXPECT_EQ(LineNames(m_path, n)[2], "x");
    EXPECT_EQ(line("x").m_SyokeiListID, id("e"));
    EXPECT_EQ(line("e").m_Kingaku1, money("1006"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Out of it again, and directly after the unit-price start: a unit-price line of that range.
    runCommand([&] { m_engine.MoveRows(m_set.get(), n, 2, 2, 5); });
    EXPECT_EQ(LineNames(m_path, n)[4], "x");
    EXPECT_EQ(line("x").m_LineFlag1, kMarkUnitPriceLine);
    EXPECT_EQ(line("x").m_SyokeiListID, id("w"));
    EXPECT_EQ(line("e").m_Kingaku1, money("6"));
    EXPECT_EQ(line("w").m_Tanka1, money("1024"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Whole ranges move with their lines and are rebuilt with the same end figures.
    m_set.reset();
    build(kRanges);
    const long n2 = id("N");
    const platform::Currency total = line("N").m_Tanka1;
    runCommand([&] { m_engine.MoveRows(m_set.get(), n2, 1, 6, 10); });
    EXPECT_EQ(LineNames(m_path, n2), (Names{"x", "y", "s2", "e2", "s", "a", "e", "u", "v", "w"}));
    EXPECT_EQ(line("e").m_Kingaku1, money("6"));
    EXPECT_EQ(line("w").m_Kingaku1, money("48"));
    EXPECT_EQ(line("N").m_Tanka1, total);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, RangeMarksOffAndOnAgain)
{
    build(R"(
W N
  L s q=1 p=2 m=2
  L a q=1 p=4
  L e m=3
  L z q=1 p=8
)");
    const long n = id("N");
    std::vector<CLineFlagData> marks;
    runCommand([&] {
        AmountDelta change;
        m_engine.StripRangeMarks(m_set.get(), n, 0, 3, &marks, &change);
    });
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].m_key, id("s"));
    EXPECT_EQ(line("e").m_LineFlag1, 0);

    // A remembered line that is gone is skipped; the others get their marks back.
    marks.insert(marks.begin(), CLineFlagData{9999, kMarkSubtotalEnd, 0});
    line("z"); // the set stands on z, which must not take the lost mark
    runCommand([&] { m_engine.RestoreRangeMarks(m_set.get(), n, &marks, 1); });
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(line("e").m_LineFlag1, kMarkSubtotalEnd);
    EXPECT_EQ(line("e").m_Kingaku1, money("6"));
    EXPECT_EQ(line("z").m_LineFlag1, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // By position and node, as paste remembers them; an empty list changes nothing.
    const auto before = DumpLineTables(m_path);
    runCommand([&] { EXPECT_EQ(m_engine.ReapplyLineMarks(m_set.get(), n, &marks), 1); });
    EXPECT_EQ(DumpLineTables(m_path), before);
    runCommand([&] {
        AmountDelta change;
        m_engine.StripRangeMarks(m_set.get(), n, 0, 3, &marks, &change);
        m_engine.PropagateToParent(m_set.get(), n, change.m_change1, change.m_change2);
    });
    marks = {{0, kMarkSubtotalStart, n}, {2, kMarkSubtotalEnd, n}};
    runCommand([&] { EXPECT_EQ(m_engine.ReapplyLineMarks(m_set.get(), 0, &marks), 1); });
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(line("e").m_Kingaku1, money("6"));
    EXPECT_EQ(line("a").m_SyokeiListID, id("e"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
