// One text pasted into a column of several lines: which lines a count and a direction reach, the
// cells stored as one undo step, and a failure or cancel half way leaving the file as it was.
#include "detail/model/RepeatPaste.h"

#include "data/EstUndoBuf.h"
#include "detail/model/CellCommit.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/tests/DetailFixture.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"

namespace detail {
namespace {

// Each fixture test describes a paste as a request, sends it through paste() and then looks at the
// result, the stored count, the file's rows and the undo buffer. Runs that must leave nothing
// behind are checked by comparing dump() from before and after and by finding no undo step. The
// list of A has a0 to a3 at 0 to 3 and the work type B at 4. TargetLines, which turns a request
// into line numbers, is tested without a file.
constexpr const char* kEstimate = R"(
W A
  L a0 q=1 p=10
  L a1 q=2 p=20
  L a2 q=3 p=1000000000
  L a3 q=4 p=40
  W B
    L b0 q=1 p=5
)";

// Answers the question with no and counts how often it came, so a test can tell one question for
// the whole run from one for each cell.
struct Answers : CommitQuestions
{
    bool askUnitPriceFromAmount() override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

// Cancels at the given step (1: before the first cell).
struct CancellingProgress : framework::ProgressSink
{
    void setText(std::string_view) override {}
    void setRange(int, int) override {}
    void addRange(int) override {}
    void step() override { ++steps; }
    // Stays true once the step is reached, so the run sees the cancel whenever it asks again.
    bool isCancelled() override { return steps >= cancelAt; }
    int steps = 0;
    int cancelAt = 1000;
};

class RepeatPasteTest : public DetailFixture
{
protected:
    // The undo buffer is in place before the estimate is built and before paste() opens the
    // document.
    void SetUp() override
    {
        m_host.m_undo = &m_undo;
        build(kEstimate);
    }

    // Opens A on the first call and uses the same document again after that, so a test can paste
    // more than once. The stored count is copied out because the RepeatPaste object ends with this
    // call.
    RepeatPaste::Result paste(RepeatPasteRequest request, framework::ProgressSink* progress = nullptr)
    {
        CEstDoc& doc = m_doc ? *m_doc : open("A");
        RepeatPaste run(doc, m_answers, m_chain, 1);
        const RepeatPaste::Result result = run.Run(request, progress);
        m_stored = run.storedCells();
        return result;
    }

    // Every figure and text of the file, to tell whether anything changed.
    std::string dump()
    {
        auto db = platform::db::Database::open(m_path);
        std::string out;
        // The fixed order makes two dumps comparable as text, and a NULL is written as "-" so that
        // it differs from an empty text.
        auto statement = db->prepare("SELECT ListID, UpperID, Order1, Name1, Tani1, Suryo1, Kingaku1 FROM "
                                     "EstItem ORDER BY ListID");
        while (statement.step()) {
            for (int c = 0; c < statement.columnCount(); ++c)
                out += (statement.isNull(c) ? std::string("-") : statement.columnText(c)) + ",";
            out += "\n";
        }
        return out;
    }

    std::vector<std::string> units()
    {
        std::vector<std::string> out;
        for (long i = 0; i < static_cast<long>(names("A").size()); ++i)
            out.push_back(lineAt("A", i).m_Tani1);
        return out;
    }

    CEstUndoBuf m_undo{m_records, nullptr};
    Answers m_answers;
    EstUpdateData m_chain;
    int m_stored = 0;
};

// The unit is a column that leaves the amounts alone. Tests about figures replace the column and
// the text and keep the lines.
RepeatPasteRequest unitRequest(long line, int count, bool downward, bool newLines)
{
    RepeatPasteRequest r;
    r.text = "式";
    r.columnId = kColUnit;
    r.line = line;
    r.count = count;
    r.downward = downward;
    r.newLines = newLines;
    return r;
}

TEST(RepeatPasteLines, CountDirectionAndTheEndOfTheList)
{
    struct Case
    {
        const char* what;
        long line;
        int count;
        bool downward;
        bool newLines;
        // In the order in which the lines are reached, so an upward paste from 3 lists 3, 2, 1.
        std::vector<long> lines;
    };
    // The list has five lines, 0 to 4. Downward from 3 with a count of 5 gives 3 and 4, or 3 to 7
    // when new lines may be made. Upward from 6, below the list, gives 6, 5, 4 if new lines are
    // allowed. A count of 0 works like 1.
    const Case cases[] = {
        {"count 0 fills the cursor cell", 2, 0, true, false, {2}},
        {"count 1 fills the cursor cell", 2, 1, true, false, {2}},
        {"three downward", 1, 3, true, false, {1, 2, 3}},
        {"downward stops at the last line", 3, 5, true, false, {3, 4}},
        {"downward makes lines", 3, 5, true, true, {3, 4, 5, 6, 7}},
        {"upward", 3, 3, false, false, {3, 2, 1}},
        {"upward stops at the first line", 1, 9, false, false, {1, 0}},
        {"past the end without new lines", 5, 3, true, false, {}},
        {"past the end upward with new lines", 6, 3, false, true, {6, 5, 4}},
        {"the most the dialog allows", 0, 9999, true, true, {}},
    };
    for (const Case& c : cases) {
        RepeatPasteRequest r;
        r.line = c.line;
        r.count = c.count;
        r.downward = c.downward;
        r.newLines = c.newLines;
        const std::vector<long> lines = RepeatPaste::TargetLines(r, 5);
        // This case has no list of lines in the table; the size and the last line, 9998 when
        // starting at 0, stand for it.
        if (c.count == 9999) {
            ASSERT_EQ(lines.size(), 9999u) << c.what;
            EXPECT_EQ(lines.back(), 9998) << c.what;
            continue;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST_F(RepeatPasteTest, ATextPastedThreeTimesDownwardIsOneUndoStep)
{
    const platform::Currency top = line("_Top").m_Kingaku1;
    const RepeatPaste::Result result = paste(unitRequest(0, 3, true, false));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(m_stored, 3);
    // a3 lies past the count and stays empty, and B shows the unit it had before, with its leading
    // blanks.
    EXPECT_EQ(units(), (std::vector<std::string>{"式", "式", "式", "", "  式"}));
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    int kind = -1;
    int step = -1;
    ASSERT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 1);
    EXPECT_EQ(kind, kUndoRepeatPaste);
    m_set->Requery();
    // One call has to bring back all three cells, which it could not do if each had its own step.
    ASSERT_EQ(m_undo.Undo(m_set.get(), m_path, "_ALL"), 1);
    EXPECT_EQ(units(), (std::vector<std::string>{"", "", "", "", "  式"}));
}

TEST_F(RepeatPasteTest, NewLinesAreMadeBelowTheListAndTheTotalsFollow)
{
    // Four lines from 3 are a3, B and the places 5 and 6, which do not exist yet, so the list
    // grows from five lines to seven.
    RepeatPasteRequest r = unitRequest(3, 4, true, true);
    r.columnId = kColQuantity;
    r.text = "2";
    ASSERT_TRUE(paste(r).ok());
    EXPECT_EQ(names("A").size(), 7u); // a3, B and two new lines
    EXPECT_EQ(lineAt("A", 3).m_Suryo1, money("2"));
    EXPECT_EQ(lineAt("A", 6).m_Suryo1, money("2"));
    // The work type's line takes the quantity as if typed: its lines' sum times two.
    EXPECT_EQ(line("B").m_Kingaku1, money("10"));
    // The price of 40 stays, and the new quantity 2 replaces 4, so the amount goes from 160 to 80.
    EXPECT_EQ(line("a3").m_Kingaku1, money("80"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(RepeatPasteTest, AnOverflowOnTheThirdLineLeavesTheFileAsItWas)
{
    const std::string before = dump();
    RepeatPasteRequest r = unitRequest(0, 4, true, false);
    r.columnId = kColQuantity;
    // a0 and a1 can take this quantity. On a2 it meets the price 1000000000, and the amount of
    // 99,999,000,000,000 is refused when two cells are already written.
    r.text = "99999";
    const RepeatPaste::Result result = paste(r);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.committed);
    // The two cells written before the failure do not count, because they were taken back with the
    // rest.
    EXPECT_EQ(m_stored, 0);
    EXPECT_EQ(dump(), before);
    int kind = -1;
    int step = -1;
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0); // the step was dropped again
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(RepeatPasteTest, ACancelHalfWayLeavesTheFileAsItWas)
{
    const std::string before = dump();
    CancellingProgress progress;
    // Step 1 comes before the first cell, so at step 3 two cells have been written and must be
    // taken back.
    progress.cancelAt = 3;
    const RepeatPaste::Result result = paste(unitRequest(0, 4, true, true), &progress);
    // A cancel ends with the same outcome as a failed calculation, so the outcome alone does not
    // tell the two apart.
    EXPECT_EQ(result.outcome, RepeatPaste::Result::Outcome::CalcError);
    EXPECT_EQ(dump(), before);
    int kind = -1;
    int step = -1;
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0); // the step was dropped again
}

TEST_F(RepeatPasteTest, ARunThatStoresNothingKeepsNoUndoStepAndLeavesTheFileUnmodified)
{
    // B's amount is its lines' sum, and a1 already holds 2: neither cell changes.
    struct Case
    {
        const char* what;
        int line;
        int columnId;
        const char* text;
    };
    // Both cases run on the same document and undo buffer. That works because neither leaves a
    // step or a changed row behind for the next.
    for (const Case& c :
         {Case{"closed to input", 4, kColAmount, "500"}, Case{"same text", 1, kColQuantity, "2"}}) {
        SCOPED_TRACE(c.what);
        const std::string before = dump();
        RepeatPasteRequest r = unitRequest(c.line, 1, true, false);
        r.columnId = c.columnId;
        r.text = c.text;
        const RepeatPaste::Result result = paste(r);
        EXPECT_TRUE(result.ok());
        // A run without any change is still a success. Only committed tells it apart from one that
        // wrote something.
        EXPECT_FALSE(result.committed);
        EXPECT_EQ(m_stored, 0);
        EXPECT_EQ(dump(), before);
        int kind = -1;
        int step = -1;
        EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0);
        EXPECT_FALSE(m_records.m_flags.isModified(m_path));
    }
}

TEST_F(RepeatPasteTest, CellsThatTakeNoInputArePassedOverAndTheQuestionIsAskedOnce)
{
    RepeatPasteRequest r = unitRequest(2, 4, true, false);
    r.columnId = kColAmount;
    r.text = "500";
    ASSERT_TRUE(paste(r).ok());
    // Two cells take an amount, but the answer given for the first also serves the second.
    EXPECT_EQ(m_answers.asked, 1);
    EXPECT_EQ(m_stored, 2); // a2, a3; B's amount is its lines' sum
    EXPECT_EQ(line("a3").m_Kingaku1, money("500"));
    EXPECT_EQ(line("B").m_Kingaku1, money("5"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail
