// Marks and page breaks on the selected lines: every total stays true, refusals change nothing, and
// the engine's view updates are back on however an operation ends.
#include "detail/model/LineMarks.h"

#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "detail/model/tests/DetailFixture.h"

namespace detail {
namespace {

// Each test runs LineMarks commands on a freshly built estimate, then reads the lines back and
// checks that the estimate is still consistent as a whole. The list of A holds six lines, a0 at 0,
// B at 3 and a5 at 5, so index 6 is the empty line after the last. One table covers the commands
// that take effect; the other tests cover refusals, commands that succeed without effect, and a
// line made on demand.
constexpr const char* kEstimate = R"(
W A
  L a0 q=1 p=100
  L a1 q=2 p=200 m=6
  L a2 q=3 p=300
  W B
    L b0 q=1 p=1000
  L a4 q=4 p=50
  L a5 q=1 p=10
)";

class LineMarksTest : public DetailFixture
{
};

// The estimate is built anew for each case, so no case sees the marks of the one before. a1
// already carries a mark, which the note must replace and the clearing must bring to 0.
TEST_F(LineMarksTest, EachMarkKeepsEveryTotalTrue)
{
    struct Case
    {
        const char* what;
        MarkCommand command;
        long first;
        long last;
        bool selected;
        const char* line; // a line whose LineFlag1 is checked afterwards
        int mark;
    };
    const Case cases[] = {
        {"notes over a discount line", MarkCommand::Note, 0, 2, true, "a1", kMarkAnnotation},
        {"sub-subtotal range", MarkCommand::SubtotalRange, 0, 2, true, "a2", kMarkSubtotalEnd},
        {"unit-price range", MarkCommand::UnitPriceRange, 0, 2, true, "a0", kMarkUnitPriceStart},
        {"discount on one line", MarkCommand::Discount, 4, 4, false, "a4", kMarkDiscount},
        {"marks cleared", MarkCommand::ClearMarks, 0, 5, true, "a1", 0},
        {"unit-price end", MarkCommand::UnitPriceEnd, 5, 5, false, "a5", kMarkUnitPriceEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(kEstimate);
        CEstDoc& doc = open("A");
        ASSERT_TRUE(LineMarks(doc, m_records).Apply(c.command, c.first, c.last, c.selected));
        EXPECT_EQ(line(c.line).m_LineFlag1, c.mark);
        EXPECT_EQ(doc.GetEngine().GetViewUpdate(), 1);
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        m_doc.reset();
        m_set.reset(); // the next case builds the file again
    }
}

TEST_F(LineMarksTest, RefusalsAndSingleLineCommandsOnARangeChangeNothing)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    // A copy from before the command, compared with the line as read again afterwards.
    const CEstItemData before = line("B");
    const auto refused = LineMarks(doc, m_records).Apply(MarkCommand::SubtotalEnd, 3, 3, false);
    EXPECT_FALSE(refused);
    ASSERT_FALSE(m_records.m_messages.empty());
    EXPECT_EQ(m_records.m_messages.back().text, "小小計終了はこの行に設定できません。");
    EXPECT_EQ(line("B").m_LineFlag1, before.m_LineFlag1);
    EXPECT_FALSE(LineMarks(doc, m_records).Apply(MarkCommand::UnitPriceRange, 0, 3, true));
    EXPECT_EQ(m_records.m_messages.back().text, "単価終了位置が不正なので設定できません。");
    EXPECT_EQ(doc.GetEngine().GetViewUpdate(), 1); // back on after the refusals

    // Not a refusal: a single-line command on a selected range reports success and marks nothing.
    ASSERT_TRUE(LineMarks(doc, m_records).Apply(MarkCommand::SubtotalStart, 0, 4, true));
    EXPECT_EQ(line("a0").m_LineFlag1, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineMarksTest, APageBreakOnTheEmptyLineAfterTheLastMakesTheLine)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    ASSERT_TRUE(LineMarks(doc, m_records).Apply(MarkCommand::PageBreak, 6, 6, false));
    EXPECT_EQ(doc.CountItems(), 7);
    // Only the page-break bit is compared, so other bits of the flag do not matter.
    EXPECT_EQ(lineAt("A", 6).m_LineFlag2 & 0x10, 0x10);
    ASSERT_TRUE(LineMarks(doc, m_records).Apply(MarkCommand::ClearPageBreak, 0, 6, true));
    EXPECT_EQ(lineAt("A", 6).m_LineFlag2 & 0x10, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail
