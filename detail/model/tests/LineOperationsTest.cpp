// Whole-line edits of a detail list: each one undo step and one transaction, so an undo puts back
// exactly what was there and a failure half way leaves the list as it was.
#include "detail/model/LineOperations.h"

#include "data/CalcException.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "detail/model/tests/DetailFixture.h"
#include "platform/db/Database.h"

namespace detail {
namespace {

// Runs LineOperations on the list of A, or of C for the short case, and compares the names in list
// order, the top total and the estimate's consistency before and after. A starts as a0, a1, a2, B,
// a4 at 0 to 4, with index 5 the empty line after the end. The fixture's own undo buffer records
// the steps, and undoLast plays the newest one back, so a test can run several operations from the
// same starting list.
constexpr const char* kEstimate = R"(
W A
  L a0 q=1 p=100
  L a1 q=2 p=200
  L a2 q=3 p=300
  W B
    L b0 q=1 p=1000
  L a4 q=4 p=50
W C
  L c0 q=1 p=7
)";

class LineOperationsTest : public DetailFixture
{
protected:
    // The host must know the buffer before a test opens a document, or undoLast would have no step
    // to play back.
    void SetUp() override { m_host.m_undo = &m_undo; }

    // Requery comes first so that the set holds the rows as the operation left them. A failed
    // ASSERT in here ends only this helper, and the test that called it goes on.
    void undoLast()
    {
        m_set->Requery();
        ASSERT_EQ(m_undo.Undo(m_set.get(), m_path, "_ALL"), 1);
    }

    CEstUndoBuf m_undo{m_records, nullptr};
};

using Names = std::vector<std::string>;

TEST_F(LineOperationsTest, InsertDeleteEraseMoveAndUndoEach)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    LineOperations ops(doc);
    const Names before = names("A");
    const platform::Currency top = line("_Top").m_Kingaku1;

    ASSERT_TRUE(ops.Insert(1, 2));
    EXPECT_EQ(names("A"), (Names{"a0", "", "", "a1", "a2", "B", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    undoLast();
    EXPECT_EQ(names("A"), before);

    ASSERT_TRUE(ops.Delete(1, 3)); // a1, a2 and the work type B with its line
    EXPECT_EQ(names("A"), (Names{"a0", "a4"}));
    // The deleted amounts are 2 x 200 = 400 for a1, 3 x 300 = 900 for a2 and 1000 for B through
    // its line b0, 2300 in all.
    EXPECT_EQ(line("_Top").m_Kingaku1, top - money("2300"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    undoLast();
    EXPECT_EQ(names("A"), before);
    EXPECT_EQ(names("B"), (Names{"b0"}));
    EXPECT_EQ(line("_Top").m_Kingaku1, top);

    // Erasing empties the lines but keeps their places, so the list stays five long, unlike after
    // Delete.
    ASSERT_TRUE(ops.Erase(0, 1));
    EXPECT_EQ(names("A"), (Names{"", "", "a2", "B", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    undoLast();

    // The target is counted in the list before the move: 5 is the place after a4, so a0 and a1 end
    // up last.
    ASSERT_TRUE(ops.Move(0, 1, 5));
    EXPECT_EQ(names("A"), (Names{"a2", "B", "a4", "a0", "a1"}));
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    undoLast();
    EXPECT_EQ(names("A"), before);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineOperationsTest, EdgesChangeNothingButStillRecordTheStep)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    LineOperations ops(doc);
    const Names before = names("A");
    struct Case
    {
        const char* what;
        // A callable, so that the operation runs inside the loop under its own trace and not while
        // the table is built.
        std::function<LineOperations::Result()> run;
        int kind;
    };
    const Case cases[] = {
        {"delete on the empty line after the last", [&] { return ops.Delete(5, 5); }, kUndoLineDelete},
        {"move onto its own lines", [&] { return ops.Move(1, 2, 2); }, kUndoLineMove},
        {"move right after itself", [&] { return ops.Move(1, 2, 3); }, kUndoLineMove},
        {"erase beyond the end", [&] { return ops.Erase(9, 12); }, kUndoLineErase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.run());
        EXPECT_EQ(names("A"), before);
        // Starts at a value that none of the cases expects, so a kind that was not filled in fails
        // the comparison.
        int kind = -1;
        int step = 0;
        EXPECT_EQ(m_undo.GetLastUndoStepById(m_path, id("A"), &kind, &step), 1);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(LineOperationsTest, InsertOnTheEmptyLineAfterTheEndMakesTheLinesUpToIt)
{
    build(kEstimate);
    CEstDoc& doc = open("C");
    ASSERT_TRUE(LineOperations(doc).Insert(3, 1));
    EXPECT_EQ(names("C"), (Names{"c0", "", "", ""}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineOperationsTest, AMoveThatFailsHalfWayLeavesEveryLineWhereItWas)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    const Names before = names("A");
    const platform::Currency top = line("_Top").m_Kingaku1;
    // The same move first goes through and is undone, which shows that the failure below comes
    // from the exception and not from the move.
    ASSERT_TRUE(LineOperations(doc).Move(0, 1, 4));
    undoLast();
    // A failing call inside the step: everything it wrote goes back.
    estdata::EditRunner runner(doc.GetEngine(), *doc.GetFileItemSet());
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(id("A")), kUndoLineMove};
    // The rows are already moved when the exception is thrown. The runner turns it into a failed
    // result instead of passing it on, and takes the move back.
    const auto failed = runner.run(edit, [&](AmountDelta*) {
        doc.GetEngine().MoveRows(doc.GetFileItemSet(), id("A"), 0, 1, 4);
        throw CCalcException(3);
    });
    EXPECT_FALSE(failed);
    EXPECT_EQ(names("A"), before);
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineOperationsTest, DeleteUnneededLinesKeepsNamedFiguresAndRenumbers)
{
    // A work type among the lines moves up with them: its tree row keeps its line's place.
    build(R"(
W A
  L a0 q=1 p=100
  L e1
  L a2 q=3 p=300
  L e3
  W B
    L b0 q=1 p=5
  L a4 m=1
)");
    CEstDoc& doc = open("A");
    ASSERT_TRUE(LineOperations(doc).DeleteUnneeded(false, 0, 0));
    EXPECT_EQ(names("A"), (Names{"a0", "a2", "B", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    // Counts the work types whose tree row has another order number than their line. 0 means that
    // the renumbering reached both tables.
    EXPECT_EQ(platform::db::Database::open(m_path)
                  ->queryValue("SELECT count(*) FROM TreeData t JOIN EstItem e ON e.ListID = t.KosyuID"
                               " WHERE t.Order1 <> e.Order1")
                  ->toInt64(),
              0);
    undoLast();
    EXPECT_EQ(names("A"), (Names{"a0", "e1", "a2", "e3", "B", "a4"}));
}

} // namespace
} // namespace detail
