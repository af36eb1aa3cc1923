// Setting and clearing line marks keeps range ends, range links and every total true.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"

using platform::Currency;

namespace {

// N starts at a unit price of 100, which is 10 + 20 + 30 + 2 x 20. l4 has no figures, so it can
// become a range end. The engine calls below take a line's zero-based position within N, so 1
// means l1 and 4 means l4.
constexpr const char* kFiveLines = R"(
W N
  L l0 q=1 p=10
  L l1 q=1 p=20
  L l2 q=1 p=30
  L l3 q=2 p=20
  L l4
L other q=1 p=5
)";

// The end line shows the sum of its range, 20 + 30 + 2 x 20 = 90, and N must not count that sum
// again. N therefore stays at 100 after the marks are set.
TEST_F(EngineTest, SubtotalRangeSumsItsLinesAndLeavesTheNodeTotal)
{
    build(kFiveLines);
    const long n = id("N");
    // Start and end are set by two separate commands, so the range has a start without an end in
    // between. The change each call reports through d is what the node line takes over.
    markCommand(n, [&](AmountDelta* d) { m_engine.SetSubtotalStart(m_set.get(), n, 1, d, 1); });
    markCommand(n, [&](AmountDelta* d) { m_engine.SetSubtotalEnd(m_set.get(), n, 4, d, 1, 0); });
    EXPECT_EQ(line("l4").m_Kingaku1, money("90"));
    for (const char* name : {"l1", "l2", "l3"})
        EXPECT_EQ(line(name).m_SyokeiListID, id("l4")) << name;
    // l0 lies before the start and must stay out of the range; -1 is the link of a line that
    // belongs to no range.
    EXPECT_EQ(line("l0").m_SyokeiListID, -1);
    EXPECT_EQ(line("N").m_Tanka1, money("100"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // A change inside the range reaches the end once and the node once.
    edit("l2", [&](CEstItemData& l) { l.m_Tanka1 = money("31"); });
    EXPECT_EQ(line("l4").m_Kingaku1, money("91"));
    EXPECT_EQ(line("N").m_Tanka1, money("101"));

    // Clearing the end unlinks the range.
    markCommand(n, [&](AmountDelta* d) {
        EXPECT_EQ(m_engine.ClearRowMark(m_set.get(), n, 4, d, CEstLineEngine::RangeLines::Clear), 1);
    });
    EXPECT_EQ(line("l4").m_LineFlag1, 0);
    EXPECT_EQ(line("l2").m_SyokeiListID, -1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// Unlike a sub-subtotal, a unit-price range takes its lines out of the node's sum and counts them
// through the end line, multiplied by the end's quantity. Clearing is started from a middle line
// to show that one position is enough to undo the whole range.
TEST_F(EngineTest, UnitPriceRangeAndClearingItFromAUnitPriceLine)
{
    build(kFiveLines);
    const long n = id("N");
    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceStart(m_set.get(), n, 1, d, 1, 1); });
    EXPECT_EQ(line("N").m_Tanka1, money("80")); // a lone start leaves the sums
    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceEnd(m_set.get(), n, 3, d, 1, 1); });
    EXPECT_EQ(line("l2").m_LineFlag1, kMarkUnitPriceLine);
    EXPECT_EQ(line("l3").m_LineFlag1, kMarkUnitPriceEnd);
    // The end's own price of 20 is replaced by the sum of the lines before it, 20 + 30 = 50. Its
    // quantity of 2 stays, which gives the amount of 100.
    EXPECT_EQ(line("l3").m_Tanka1, money("50"));
    EXPECT_EQ(line("l3").m_Kingaku1, money("100"));
    EXPECT_EQ(line("N").m_Tanka1, money("110")); // 10 + 2 x 50; lines 1 and 2 count through the end
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Both bounds are inclusive: 0..0 holds just the unmarked l0, while 0..1 reaches the start on
    // l1.
    EXPECT_EQ(m_engine.HasMarkedRows(m_set.get(), n, 0, 0), 0);
    EXPECT_EQ(m_engine.HasMarkedRows(m_set.get(), n, 0, 1), 1);
    // The lookups return a position, not a ListID, and -1 when there is no open range to find.
    EXPECT_EQ(m_engine.FindUnitPriceEnd(m_set.get(), n, 1), 3);
    EXPECT_EQ(m_engine.FindUnitPriceStart(m_set.get(), n, 3), 1);
    EXPECT_EQ(m_engine.FindUnitPriceStart(m_set.get(), n, 4), -1); // the range above is closed

    // Clearing the unit-price line clears start, lines and end.
    markCommand(n, [&](AmountDelta* d) {
        m_engine.ClearRowMark(m_set.get(), n, 2, d, CEstLineEngine::RangeLines::Clear);
    });
    for (const char* name : {"l1", "l2", "l3"}) {
        EXPECT_EQ(line(name).m_LineFlag1, 0) << name;
        EXPECT_EQ(line(name).m_SyokeiListID, -1) << name;
    }
    EXPECT_EQ(line("l3").m_Kingaku1, money("0")); // the end's figures go with its mark
    // This is 10 + 20 + 30. N does not return to its first 100, because l3 lost its price when it
    // became the end and clearing does not bring it back.
    EXPECT_EQ(line("N").m_Tanka1, money("60"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// Ranges nest here: the unit-price range x..z lies inside the sub-subtotal range s..se. Both the
// inner end and the outer end must be right after each of the two steps.
TEST_F(EngineTest, UnitPriceRangeMarkedStartFirstInsideASubtotalRange)
{
    build(R"(
W N
  L s q=1 p=10 m=2
  L x q=1 p=20
  L y q=1 p=30
  L z q=2
  L se m=3
)");
    const long n = id("N");
    // Between the two steps the start has no end yet and is still linked to the sub-subtotal end.
    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceStart(m_set.get(), n, 1, d, 1, 1); });
    EXPECT_EQ(line("x").m_LineFlag1, kMarkUnitPriceStart);
    EXPECT_EQ(line("x").m_SyokeiListID, id("se"));
    EXPECT_EQ(line("se").m_Kingaku1, money("40")); // 10 + 30; the lone start leaves the sums
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceEnd(m_set.get(), n, 3, d, 1, 1); });
    // The links now form a chain, x to z and z to se. Were x still linked to se, its 20 would
    // count there directly and again through z; this way se gets 10 + 100 = 110.
    EXPECT_EQ(line("x").m_SyokeiListID, id("z"));
    EXPECT_EQ(line("z").m_SyokeiListID, id("se"));
    EXPECT_EQ(line("z").m_Kingaku1, money("100")); // 2 x (20 + 30)
    EXPECT_EQ(line("se").m_Kingaku1, money("110"));
    EXPECT_EQ(line("N").m_Tanka1, money("110"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// Marking flips both price columns: 2 x 500 becomes -1000 and 2 x 400 becomes -800. N goes from
// 1100 to -1000 + 100 = -900, and clearing must bring the first figures back exactly.
TEST_F(EngineTest, DiscountMarkNegatesAndClearingRestores)
{
    build(R"(
W N
  L a q=2 p=500 p2=400
  L b q=1 p=100
)");
    const long n = id("N");
    markCommand(n, [&](AmountDelta* d) { m_engine.SetDiscountMark(m_set.get(), n, 0, d, 1); });
    EXPECT_EQ(line("a").m_Tanka1, money("-500"));
    EXPECT_EQ(line("a").m_Kingaku1, money("-1000"));
    EXPECT_EQ(line("a").m_Kingaku2, money("-800"));
    EXPECT_EQ(line("N").m_Tanka1, money("-900"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    markCommand(n, [&](AmountDelta* d) {
        m_engine.ClearRowMark(m_set.get(), n, 0, d, CEstLineEngine::RangeLines::Clear);
    });
    EXPECT_EQ(line("a").m_Tanka1, money("500"));
    EXPECT_EQ(line("a").m_LineFlag1, 0);
    EXPECT_EQ(line("N").m_Tanka1, money("1100"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// A discount line always takes off: a line already negative stays negative when marked (negating it
// raised the total), a store of a discount line held positive (an older file) makes it negative, and
// clearing the mark counts the line positive.
TEST_F(EngineTest, ADiscountLineNeverCountsPositive)
{
    build(R"(
W N
  L base q=1 p=100000
  L typed q=0 a=-44798
  L priced q=2 p=-300
  L older q=1 p=250 m=6
)");
    const long n = id("N");
    // Positions 1 and 2 are typed and priced. older, at position 3, already carries the mark with
    // a positive price and is left out, so it still adds 250 to the total below.
    markCommand(n, [&](AmountDelta* d) { m_engine.SetDiscountMarks(m_set.get(), n, 1, 2, d, 1); });
    EXPECT_EQ(line("typed").m_Kingaku1, money("-44798"));
    EXPECT_EQ(line("priced").m_Tanka1, money("-300"));
    EXPECT_EQ(line("priced").m_Kingaku1, money("-600"));
    EXPECT_EQ(line("N").m_Tanka1, money("54852")); // 100000 - 44798 - 600 + 250
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Just the quantity is edited, yet storing the line also turns its price to -250. N becomes
    // 100000 - 44798 - 600 - 500 = 54102.
    edit("older", [&](CEstItemData& l) { l.m_Suryo1 = money("2"); });
    EXPECT_EQ(line("older").m_Tanka1, money("-250"));
    EXPECT_EQ(line("older").m_Kingaku1, money("-500"));
    EXPECT_EQ(line("N").m_Tanka1, money("54102"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    markCommand(n, [&](AmountDelta* d) {
        m_engine.ClearRowMarks(m_set.get(), n, 1, 3, d, CEstLineEngine::RangeLines::Clear);
    });
    EXPECT_EQ(line("typed").m_Kingaku1, money("44798"));
    EXPECT_EQ(line("priced").m_Tanka1, money("300"));
    EXPECT_EQ(line("older").m_Kingaku1, money("500"));
    // All three discounts now add: 100000 + 44798 + 600 + 500. typed and priced end up positive
    // although they were entered as negative figures.
    EXPECT_EQ(line("N").m_Tanka1, money("145898"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, DiscountLinesTakenIntoAUnitPriceRangeKeepTheirFigures)
{
    // Two discounts take 4 and 5 off before and after 単価終了, which only changes their marks. (It used
    // to give them their sign back: the range added 9 instead and the total rose by 18.)
    build(R"(
W N
  L a q=1 p=10
  L d1 q=1 p=4
  L d2 q=1 a=5
  L e q=1
)");
    const long n = id("N");
    markCommand(n, [&](AmountDelta* d) { m_engine.SetDiscountMarks(m_set.get(), n, 1, 2, d, 1); });
    EXPECT_EQ(line("N").m_Tanka1, money("1"));
    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceStart(m_set.get(), n, 0, d, 1, 1); });
    markCommand(n, [&](AmountDelta* d) { m_engine.SetUnitPriceEnd(m_set.get(), n, 3, d, 1, 0); });
    for (const auto& [name, amount] : {std::pair{"d1", "-4"}, std::pair{"d2", "-5"}}) {
        EXPECT_EQ(line(name).m_LineFlag1, kMarkUnitPriceLine) << name;
        EXPECT_EQ(line(name).m_Kingaku1, money(amount)) << name;
    }
    EXPECT_EQ(line("d1").m_Tanka1, money("-4"));
    EXPECT_EQ(line("e").m_LineFlag1, kMarkUnitPriceEnd);
    // The end sums the signed figures, 1 x (10 - 4 - 5) = 1, so N keeps the value it had before
    // the range was made.
    EXPECT_EQ(line("e").m_Kingaku1, money("1"));
    EXPECT_EQ(line("N").m_Tanka1, money("1"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EngineTest, SubtotalMarkOnAUnitPriceLineIsRefused)
{
    build(R"(
W N
  L u0 q=1 p=5 m=4
  L u1 q=1 p=7 m=14
  L ue q=1 m=5
  L after q=1 p=1
)");
    const long n = id("N");
    // Position 1 is a line inside the unit-price range u0..ue. Start and end are both tried on it,
    // and each must return 0 and post one message.
    for (int end = 0; end <= 1; ++end) {
        markCommand(n, [&](AmountDelta* d) {
            EXPECT_EQ(end ? m_engine.SetSubtotalEnd(m_set.get(), n, 1, d, 1, 0)
                          : m_engine.SetSubtotalStart(m_set.get(), n, 1, d, 1),
                      0);
        });
    }
    // A fatal check, because the next line reads the first message and must not run on an empty
    // list.
    ASSERT_EQ(m_host.m_messages.size(), 2u);
    EXPECT_EQ(m_host.m_messages[0].text, "設定位置が不正なので設定出来ません。");
    EXPECT_EQ(line("u1").m_LineFlag1, kMarkUnitPriceLine);
    EXPECT_EQ(m_engine.CheckUnitPricePosition(m_set.get(), n, 0), 0); // start followed by a range line
    EXPECT_EQ(m_engine.CheckUnitPricePosition(m_set.get(), n, 2), 0); // end after a range line
    EXPECT_EQ(m_engine.CheckUnitPricePosition(m_set.get(), n, 3), 1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// The cancel arrives at the second step of a four-line range. Whatever was already changed by then
// must be undone, so l0 has no mark and N is still 100.
TEST_F(EngineTest, RangeOperationsStepProgressAndCancelRollsBack)
{
    build(kFiveLines);
    const long n = id("N");
    testsupport::FakeProgress progress(2);
    m_host.m_progress = &progress;
    EXPECT_EQ(
        markCommand(n, [&](AmountDelta* d) { m_engine.SetAnnotationMarks(m_set.get(), n, 0, 3, d, 1); }).code,
        CCalcException::Cancelled);
    EXPECT_EQ(progress.m_steps, 2);
    EXPECT_EQ(line("l0").m_LineFlag1, 0);
    EXPECT_EQ(line("N").m_Tanka1, money("100"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The next commands must run without the cancelling progress object, which is local to this
    // test.
    m_host.m_progress = nullptr;
    markCommand(n, [&](AmountDelta* d) { m_engine.SetAnnotationMarks(m_set.get(), n, 0, 1, d, 1); });
    // Annotation lines drop out of the sum, 100 - 10 - 20 = 70. They keep their figures, which is
    // why clearing gives 100 again; the cleared span 0..4 may include unmarked lines.
    EXPECT_EQ(line("N").m_Tanka1, money("70"));
    markCommand(n, [&](AmountDelta* d) {
        m_engine.ClearRowMarks(m_set.get(), n, 0, 4, d, CEstLineEngine::RangeLines::Clear);
    });
    EXPECT_EQ(line("N").m_Tanka1, money("100"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// Page breaks are kept in m_LineFlag2, apart from the range and discount marks in m_LineFlag1. The
// calls take no AmountDelta, as there is no change to carry up to the node.
TEST_F(EngineTest, PageBreaksNeverChangeSums)
{
    build(kFiveLines);
    const long n = id("N");
    runCommand([&] { m_engine.SetPageBreaks(m_set.get(), n, 1, 2, 1); });
    EXPECT_EQ(line("l1").m_LineFlag2, kMarkPageBreak);
    runCommand([&] { m_engine.ClearPageBreaks(m_set.get(), n, 0, 4); });
    EXPECT_EQ(line("l2").m_LineFlag2, 0);
    // A position with no line returns 0 and does not fail.
    EXPECT_EQ(m_engine.ClearPageBreak(m_set.get(), n, 99), 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
