// The edit runner: the one road of window commands: undo step, transaction, view-update guard, engine
// call, propagation, requery; every failure rolls back, drops the step and is reported once.
#include "data/EditRunner.h"

#include "data/CopyReference.h"
#include "data/LineMarkTable.h"
#include "data/UndoDataSet.h"
#include "data/tests/UndoFixture.h"
#include "platform/db/DbException.h"

using estdata::EditRunner;
using platform::db::Database;
using Outcome = estdata::EditRunner::Result::Outcome;

namespace {

constexpr const char* kNode = R"(
W A
  W N
    L l0 q=1 p=10
    L l1 q=1 p=20
    L l2 q=2 p=30
  L z q=1 p=5
)";

constexpr int kMarkKind = 5; // any line kind: the tables 0x1F

class EditRunnerTest : public UndoEngineTest
{
protected:
    EditRunner::Edit markEdit(long node)
    {
        EditRunner::Edit edit;
        edit.undo = EditRunner::UndoStep{std::to_string(node), kMarkKind};
        edit.node = node;
        return edit;
    }
    int undoSteps(long node)
    {
        int kind = 0, step = 0;
        return m_undo.GetLastUndoStepById(m_path, node, &kind, &step) ? step : 0;
    }
};

TEST_F(EditRunnerTest, ACommandIsSavedForUndoCommittedCarriedUpAndRequeried)
{
    build(kNode);
    const long n = id("N");
    const auto before = DumpUndoTables(m_path);
    const platform::Currency top = line("_Top").m_Kingaku1;
    m_set->MoveLast();
    m_set->Edit(); // a record set left in edit mode by the view is taken back by the requery

    const EditRunner::Result result = runner().run(markEdit(n), [&](AmountDelta* d) {
        EXPECT_EQ(m_set->GetTransDepth(), 1);
        m_engine.SetAnnotationMark(m_set.get(), n, 2, d, 1); // l2 no longer counts
    });

    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.committed);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(m_set->GetTransDepth(), 0);
    EXPECT_EQ(m_set->editMode(), platform::db::EditMode::None);
    EXPECT_EQ(line("l2").m_LineFlag1, kMarkAnnotation);
    EXPECT_EQ(line("N").m_Tanka1, money("30"));
    EXPECT_EQ(line("_Top").m_Kingaku1, top - money("60"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_FALSE(m_host.m_notices.empty()); // the climb's notice
    EXPECT_TRUE(m_host.m_messages.empty());

    // The step holds the state before the command.
    ASSERT_GT(undoSteps(n), 0);
    m_undo.UndoById(m_set.get(), m_path, n);
    EXPECT_EQ(DumpUndoTables(m_path), before);
}

struct FailureCase
{
    const char* name;
    int index;         // the CCalcException the call throws
    int messageFlag;   // the engine's message flag
    const char* shown; // what the runner shows; "" for nothing
};

class EditRunnerFailureTest : public EditRunnerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(EditRunnerFailureTest, RollsBackDropsTheStepAndReportsOnce)
{
    const FailureCase& c = GetParam();
    build(kNode);
    const long n = id("N");
    // An earlier command's step stays the newest after the failed one.
    ASSERT_TRUE(runner().run(markEdit(n),
                             [&](AmountDelta* d) { m_engine.SetAnnotationMark(m_set.get(), n, 0, d, 1); }));
    const int earlierStep = undoSteps(n);
    const auto before = DumpUndoTables(m_path);
    m_host.m_messages.clear();
    m_records.m_notices.clear();
    m_engine.SetMessageFlag(c.messageFlag);

    const EditRunner::Result result = runner().run(markEdit(n), [&](AmountDelta* d) {
        m_engine.SetAnnotationMark(m_set.get(), n, 1, d, 1);
        EXPECT_EQ(m_engine.GetViewUpdate(), 1);
        throw CCalcException(c.index);
    });

    EXPECT_EQ(result.outcome, Outcome::CalcError);
    EXPECT_EQ(result.code, c.index);
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(result.message, c.shown);
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(n), earlierStep);
    EXPECT_EQ(m_set->GetTransDepth(), 0);
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
    if (*c.shown) {
        ASSERT_EQ(m_host.m_messages.size(), 1u);
        EXPECT_EQ(m_host.m_messages[0].text, c.shown);
        EXPECT_EQ(m_host.m_messages[0].flags, framework::MB_OK | framework::MB_ICONEXCLAMATION);
    } else {
        EXPECT_TRUE(m_host.m_messages.empty());
    }
    // The rollback told the file's windows to reload their current cell.
    ASSERT_FALSE(m_records.m_notices.empty());
    EXPECT_EQ(m_records.m_notices.back().data.m_flags, EstUpdateData::ReloadCell);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EditRunnerFailureTest,
    ::testing::Values(FailureCase{"OverflowShownByTheEngine", CCalcException::AmountOverflow, 1, ""},
                      FailureCase{"OverflowWithMessagesOff", CCalcException::QuantityOverflow, 0,
                                  "入力された数量がｵｰﾊﾞｰﾌﾛｰしました。"},
                      FailureCase{"Cancel", CCalcException::Cancelled, 1, "処理がｷｬﾝｾﾙされました。"},
                      FailureCase{"DepthOrDeclinedErase", CCalcException::HierarchyTooDeep, 1, ""},
                      FailureCase{"RateOutOfRange", CCalcException::RateOutOfRange, 1,
                                  "掛率値が不正です。0以上 100未満の掛率を入力してください。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditRunnerTest, ADatabaseErrorIsShownWithItsNumberAndRolledBack)
{
    build(kNode);
    const long n = id("N");
    const auto before = DumpUndoTables(m_path);
    const EditRunner::Result result = runner().run(markEdit(n), [&](AmountDelta* d) {
        m_engine.SetAnnotationMark(m_set.get(), n, 1, d, 1);
        m_set->database()->execute("INSERT INTO EstItem (ListID) VALUES (?1)", {id("l0")}); // duplicate key
    });
    EXPECT_EQ(result.outcome, Outcome::DatabaseError);
    EXPECT_EQ(result.code, platform::db::DbError::DuplicateKey);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_TRUE(m_host.m_messages[0].text.ends_with(" No.3022")) << m_host.m_messages[0].text;
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(n), 0);
}

TEST_F(EditRunnerTest, AStepThatCannotBeSavedStopsTheCommandBeforeAnyChange)
{
    build(kNode);
    const long n = id("N");
    const auto before = DumpUndoTables(m_path);
    // Saving attaches the undo database to the file's connection, which SQLite refuses inside a
    // transaction: a runner started from inside one cannot save its step.
    auto db = platform::db::Database::open(m_path);
    db->BeginTrans();
    bool called = false;
    const EditRunner::Result result = runner().run(markEdit(n), [&](AmountDelta*) { called = true; });
    db->Rollback();
    EXPECT_FALSE(called);
    EXPECT_EQ(result.outcome, Outcome::DatabaseError);
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(DumpUndoTables(m_path), before);
}

TEST_F(EditRunnerTest, AQuietCommandRunsWithoutViewUpdatesAndPutsTheFlagBack)
{
    build(kNode);
    const long n = id("N");
    EditRunner::Edit edit;
    edit.node = n;
    edit.quiet = true;
    const EditRunner::Result result = runner().run(edit, [&](AmountDelta* d) {
        EXPECT_EQ(m_engine.GetViewUpdate(), 0);
        m_engine.SetAnnotationMarks(m_set.get(), n, 0, 1, d, 1);
    });
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);
    EXPECT_TRUE(m_host.m_notices.empty());
    EXPECT_TRUE(m_host.m_repaints.empty());
    EXPECT_EQ(line("N").m_Tanka1, money("60"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// A cell commit changes one line's figures: it may leave the set's rows as they were read, which
// spares reading every key of the file again; by default the set is read again.
TEST_F(EditRunnerTest, AnEditThatKeepsTheRowsMayLeaveTheSetUnread)
{
    build(kNode);
    const long rows = m_set->GetRecordCount();
    // A row the set has not read yet.
    execute("INSERT INTO EstItem (UpperID, Order1, Order2, Name1) VALUES (" + std::to_string(id("N")) +
            ", 3, 0, 'new')");
    CEstItemData data = line("l1");
    data.m_Suryo1 = money("3");
    EditRunner::Edit edit;
    edit.requery = false;
    AmountDelta delta;
    EXPECT_TRUE(runner().run(edit, [&](AmountDelta*) {
        ASSERT_TRUE(m_set->FindFirst("[ListID]=" + std::to_string(id("l1"))));
        m_engine.StoreRow(m_set.get(), &data, &delta, CEstLineEngine::Propagate::ToTop);
    }));
    EXPECT_EQ(m_set->GetRecordCount(), rows);
    EXPECT_EQ(line("N").m_Tanka1, money("130")); // 10 + 3 x 20 + 2 x 30
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    EXPECT_TRUE(runner().run({}, [](AmountDelta*) {}));
    EXPECT_EQ(m_set->GetRecordCount(), rows + 1);
}

// An edit of one list's lines takes again only that list's keys and those of the lines it added below
// it (the lines of copied work types): the set then walks as a requery would leave it, while a row
// of another list it never read stays unread.
TEST_F(EditRunnerTest, AnEditOfOneListTakesAgainOnlyItsKeys)
{
    build(kNode);
    const long n = id("N");
    const testsupport::BuiltEstimate source = testsupport::BuildEstimate(
        m_dir.file("source.qvl"), "W X\n  L x0 q=1 p=1\n  W Y\n    L y0 q=2 p=3\n  L x1 q=1 p=4\n",
        m_settings.Est);
    const estdata::CopyReference block = estdata::CopyReference::ForNodes(
        source.path, {{static_cast<std::int32_t>(source.id("X")), -1, 1, -1, -1},
                      {static_cast<std::int32_t>(source.id("Y")), 0, -1, -1, -1}});
    // A row of another list the set has not read.
    execute("INSERT INTO EstItem (UpperID, Order1, Order2, Name1) VALUES (" + std::to_string(id("A")) +
            ", 2, 0, 'unread')");
    const auto walk = [](CEstItemSet& set) {
        std::vector<long> ids;
        for (set.MoveFirst(); !set.IsEOF(); set.MoveNext())
            ids.push_back(set.m_ListID);
        return ids;
    };
    EditRunner::Edit edit;
    edit.requeryNode = n;
    EXPECT_TRUE(runner().run(edit, [&](AmountDelta*) {
        EXPECT_EQ(m_engine.PasteCopiedRows(m_set.get(), n, block, 1, CEstLineEngine::PasteInsert), 1);
        EXPECT_EQ(m_engine.PasteTextRows(m_set.get(), n, "t0\t\t1\t式\t5\t\r\nt1\r\n", 5, 0), 1);
    }));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    CEstItemSet whole(m_records);
    whole.SetDefaultDBName(m_path);
    whole.m_strSort = m_set->m_strSort;
    whole.Open();
    std::vector<long> expected = walk(whole);
    std::erase(expected,
               static_cast<long>(Database::open(m_path)
                                     ->queryValue("SELECT ListID FROM EstItem WHERE Name1 = 'unread'")
                                     ->toInt64()));
    EXPECT_EQ(walk(*m_set), expected);

    EXPECT_EQ(m_set->GetRecordCount(), whole.GetRecordCount() - 1);
}

TEST_F(EditRunnerTest, AFailedWholeFileRecalculationIsReportedAndTheWindowsRefreshed)
{
    build(kNode);
    execute("UPDATE EstItem SET Tanka1 = 990000 WHERE Name1 = 'N'");
    const auto before = DumpUndoTables(m_path);
    testsupport::FakeProgress progress(1);
    m_host.m_progress = &progress;

    const EditRunner::Result cancelled = runner().recalcAll();
    EXPECT_EQ(cancelled.code, CCalcException::Cancelled);
    EXPECT_EQ(cancelled.message, "処理がｷｬﾝｾﾙされました。");
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(m_host.m_treeRefreshes, (std::vector<std::string>{m_path})); // UndoRecalc

    m_host.m_progress = nullptr;
    EXPECT_TRUE(runner().recalcAll());
    EXPECT_EQ(line("N").m_Tanka1, money("90"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
