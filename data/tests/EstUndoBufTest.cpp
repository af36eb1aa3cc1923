// The undo store: the undo database of the run, per-file step stacks and keys, the whole-file
// snapshot, closing windows the restored state has no place for, and failures that change nothing.
#include "data/LineMarkTable.h"
#include "data/tests/UndoFixture.h"
#include "platform/db/DbException.h"
#include "settings/AppPaths.h"

#include <filesystem>

using platform::db::Database;
using platform::db::Value;

namespace {

constexpr const char* kTwoLevels = R"(
W A
  W B
    L x q=2 p=100 p2=80
    L y q=1 p=50 p2=40
  L z q=1 p=10
L w q=3 p=5
)";

// The Order of every UndoTBL row of a file, oldest first.
std::vector<long> stepOrders(CEstUndoBuf& undo, const std::string& path)
{
    auto db = Database::open(undo.OpenUndoDb());
    auto rows = db->prepare("SELECT \"Order\" FROM UndoTBL WHERE FilePath = ?1 ORDER BY \"Order\"");
    rows.bindAll({Value(path)});
    std::vector<long> orders;
    while (rows.step())
        orders.push_back(static_cast<long>(rows.columnInt64(0)));
    rows.reset();
    return orders;
}

bool undoTableExists(CEstUndoBuf& undo, const std::string& table)
{
    return Database::open(undo.OpenUndoDb())->tableExists(table);
}

TEST_F(UndoEngineTest, UndoDatabaseIsAWorkCopyRemovedWithTheStore)
{
    std::filesystem::path path;
    {
        CEstUndoBuf undo(m_records, nullptr);
        path = undo.OpenUndoDb();
        EXPECT_EQ(undo.OpenUndoDb(), path.string()); // made once per run
        EXPECT_EQ(path.parent_path(),
                  settings::AppPaths::WorkFolderOf(m_dir.path(), settings::AppPaths::SafeUserName()));
        EXPECT_TRUE(path.filename().string().ends_with("_UnDoDt.$$$")) << path;
        EXPECT_TRUE(Database::open(path)->tableExists("UndoTBL"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(m_records.m_fatal.empty());
}

TEST_F(UndoEngineTest, ThreeEditsOfAViewAreUndoneStepByStep)
{
    build(kTwoLevels);
    const long b = node("x");
    std::vector<std::map<std::string, std::vector<std::string>>> states;
    const char* edited[] = {"x", "y", "x"};
    for (int i = 0; i < 3; ++i) {
        states.push_back(DumpUndoTables(m_path));
        m_undo.SaveUndoStepById(m_set.get(), m_path, b, 0);
        edit(edited[i], [&](CEstItemData& l) { l.m_Suryo1 = money(i == 1 ? "4" : "7.5"); });
    }
    EXPECT_EQ(stepOrders(m_undo, m_path), (std::vector<long>{5, 6, 7}));

    for (int i = 2; i >= 0; --i) {
        int kind = -1, step = 0;
        ASSERT_EQ(m_undo.GetLastUndoStepById(m_path, b, &kind, &step), 1);
        EXPECT_EQ(kind, 0);
        EXPECT_STREQ(estdata::UndoKindName(kind), "行削除");
        EXPECT_EQ(m_undo.UndoById(m_set.get(), m_path, b), 1);
        EXPECT_EQ(DumpUndoTables(m_path), states[static_cast<std::size_t>(i)]) << "undo to state " << i;
        EXPECT_FALSE(undoTableExists(m_undo, "EstItem_" + std::to_string(step)));
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    }
    int kind = 0, step = 0;
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0);
}

TEST_F(UndoEngineTest, KeysOrdersAndTheSnapshot)
{
    build(kTwoLevels);
    const auto before = DumpUndoTables(m_path);
    m_undo.SaveUndoStepById(m_set.get(), m_path, node("x"), 5);
    edit("z", [&](CEstItemData& l) { l.m_Suryo1 = money("9"); });

    // Another view's key finds nothing; the tree's "_ALL" finds the step whatever its key.
    int kind = -1, step = 0;
    EXPECT_EQ(m_undo.GetLastUndoStepById(m_path, node("w"), &kind, &step), 0);
    m_undo.UndoById(m_set.get(), m_path, node("w"));
    EXPECT_NE(DumpUndoTables(m_path), before);
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 1);
    EXPECT_EQ(kind, 5);

    // Another file starts its own stack at 5; its snapshot (Order 1) is never offered to undo, and a
    // second snapshot replaces the first with its tables.
    const std::string other = m_dir.file("other.qvl").string();
    testsupport::BuildEstimate(other, kTwoLevels, m_settings.Est);
    m_undo.SaveFileSnapshot(other);
    const long firstSnapshot = step + 1;
    EXPECT_TRUE(undoTableExists(m_undo, "TreeData_" + std::to_string(firstSnapshot)));
    EXPECT_EQ(m_undo.GetLastUndoStep(other, "_ALL", &kind, &step), 0);
    m_undo.SaveFileSnapshot(other);
    EXPECT_FALSE(undoTableExists(m_undo, "TreeData_" + std::to_string(firstSnapshot)));
    m_undo.SaveUndoStep(nullptr, other, "_Tree", 13);
    EXPECT_EQ(stepOrders(m_undo, other), (std::vector<long>{1, 5}));
    EXPECT_EQ(stepOrders(m_undo, m_path), (std::vector<long>{5}));

    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(UndoEngineTest, PathWithASingleQuoteRecordsFindsAndRestores)
{
    const std::string path = m_dir.file("o'brien's.qvl").string();
    testsupport::BuildEstimate(path, kTwoLevels, m_settings.Est);
    const auto before = DumpUndoTables(path);
    m_undo.SaveUndoStep(nullptr, path, "_Tree", 9);
    Database::open(path)->execute("UPDATE EstItem SET Name1 = 'changed'");
    int kind = 0, step = 0;
    ASSERT_EQ(m_undo.GetLastUndoStep(path, "_Tree", &kind, &step), 1);
    EXPECT_EQ(kind, 9);
    m_undo.Undo(nullptr, path, "_Tree");
    EXPECT_EQ(DumpUndoTables(path), before);
    EXPECT_ESTIMATE_CONSISTENT(path, m_settings.Est);
}

TEST_F(UndoEngineTest, UndoingACoverCreationClosesOnlyThatCoverWindow)
{
    build(kTwoLevels);
    execute("INSERT INTO HyosiTable (HyosiName, \"Order\") VALUES ('表紙A', 0), ('表紙B', 1)");
    const auto before = DumpUndoTables(m_path);
    m_undo.SaveUndoStep(nullptr, m_path, "_Tree", 18);
    int kind = 0, step = 0;
    ASSERT_EQ(m_undo.GetLastUndoStep(m_path, "_Tree", &kind, &step), 1);
    EXPECT_EQ(estdata::UndoTableMask(kind), 0x60);
    EXPECT_TRUE(undoTableExists(m_undo, "HyosiData_" + std::to_string(step)));
    EXPECT_FALSE(undoTableExists(m_undo, "EstItem_" + std::to_string(step))); // lines are left alone

    execute("INSERT INTO HyosiTable (HyosiName, \"Order\") VALUES ('表紙C', 2)");
    execute("UPDATE HyosiTable SET HyosiName = '表紙B2' WHERE HyosiName = '表紙B'");
    using Kind = estdata::FileWindow::Kind;
    m_host.m_windows = {{Kind::Cover, 1, 0, "表紙a"}, // names compare without case, as Jet did
                        {Kind::Cover, 2, 0, "表紙B2"},
                        {Kind::Cover, 3, 0, "表紙C"},
                        {Kind::Detail, 4, node("x"), ""}};
    m_undo.Undo(nullptr, m_path, "_Tree");
    EXPECT_EQ(m_host.m_closed, (std::vector<std::uintptr_t>{3}));
    EXPECT_EQ(m_host.m_coverRefreshes, (std::vector<std::uintptr_t>{1, 2}));
    EXPECT_EQ(DumpUndoTables(m_path), before);
}

TEST_F(UndoEngineTest, UndoingAWorkTypeCreationClosesItsDetailWindow)
{
    build(kTwoLevels);
    const auto before = DumpUndoTables(m_path);
    m_undo.SaveUndoStep(m_set.get(), m_path, "_Tree", 20);
    execute("INSERT INTO EstItem (Code, Name1, UpperID, Order1, Order2, LineFlag1, LineFlag2, LineFlag3)"
            " VALUES ('0000', 'N', ?1, 2, 0, 0, 0, ?2)",
            {Value(m_est.topId), Value(kMarkHasDetails)});
    const long created = static_cast<long>(Database::open(m_path)->lastInsertRowId());
    testsupport::AddTreeDataRow(m_path, created);

    using Kind = estdata::FileWindow::Kind;
    m_host.m_windows = {{Kind::Detail, 7, created, ""}, {Kind::Detail, 8, node("x"), ""}};
    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_EQ(m_host.m_closed, (std::vector<std::uintptr_t>{7}));
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Ids are never reused: the next line gets a new one.
    execute("INSERT INTO EstItem (Code, UpperID, Order1) VALUES ('    ', ?1, 2)", {Value(m_est.topId)});
    EXPECT_GT(Database::open(m_path)->lastInsertRowId(), created);
}

TEST_F(UndoEngineTest, RestoreFailingHalfWayLeavesTheFileAndTheStep)
{
    build(kTwoLevels);
    m_undo.SaveUndoStepById(m_set.get(), m_path, node("x"), 2);
    edit("x", [&](CEstItemData& l) { l.m_Suryo1 = money("5"); });
    const auto edited = DumpUndoTables(m_path);
    int kind = 0, step = 0;
    ASSERT_EQ(m_undo.GetLastUndoStepById(m_path, node("x"), &kind, &step), 1);
    // EstItem and TreeData would be restored before the missing copy of AtMarume is reached.
    Database::open(m_undo.OpenUndoDb())->execute("DROP TABLE AtMarume_" + std::to_string(step));

    EXPECT_THROW(m_undo.UndoById(m_set.get(), m_path, node("x")), platform::db::DbException);
    EXPECT_EQ(DumpUndoTables(m_path), edited);
    EXPECT_EQ(m_undo.GetLastUndoStepById(m_path, node("x"), &kind, &step), 1);
    EXPECT_EQ(Database::open(m_path)->transactionDepth(), 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(UndoEngineTest, SaveThatFailsLeavesNoStep)
{
    build(kTwoLevels);
    m_set->BeginTrans(); // the undo database cannot be attached inside the file's transaction
    EXPECT_THROW(m_undo.SaveUndoStepById(m_set.get(), m_path, node("x"), 0), platform::db::DbException);
    m_set->Rollback();
    int kind = 0, step = 0;
    EXPECT_EQ(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step), 0);
    EXPECT_TRUE(stepOrders(m_undo, m_path).empty());
}

// A fixture whose edits record undo steps as the detail view's commands do.
class UndoStepEditTest : public UndoEngineTest
{
protected:
    // 行挿入 of one empty line at the top of x's list, through the edit runner with its undo step.
    void insertLine()
    {
        estdata::EditRunner::Edit edit;
        edit.undo = estdata::EditRunner::UndoStep{std::to_string(node("x")), 1};
        EXPECT_TRUE(
            runner().run(edit, [&](AmountDelta*) { m_engine.InsertRows(m_set.get(), node("x"), 0, 1); }));
    }
    bool changedSinceStep(const std::string& key = "_ALL")
    {
        return m_undo.ChangedSinceStep(m_set.get(), m_path, key);
    }
};

TEST_F(UndoStepEditTest, ChangesAfterAStepsEditAreToldFromWhatWindowsAndSavesWrite)
{
    build(kTwoLevels);
    struct Case
    {
        const char* what;
        const char* sql; // run on the file after the step's edit
        bool changed;
    };
    const Case cases[] = {
        {"nothing", nullptr, false},
        {"a typed name", "UPDATE EstItem SET Name1 = 'typed' WHERE Name1 = 'y'", true},
        {"a typed quantity", "UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'x'", true},
        {"a typed quantity cleared", "UPDATE EstItem SET Suryo1 = NULL WHERE Name1 = 'x'", true},
        {"a line gone", "DELETE FROM EstItem WHERE Name1 = 'w'", true},
        {"a renamed work type", "UPDATE TreeData SET Name1 = '内装' WHERE UpperID <> 0", true},
        {"the header's name", "UPDATE EstData SET Name = '本社'", true},
        {"a rounding rule",
         "INSERT INTO AtMarume (st, ed, beam, target, round, type, cnt)"
         " VALUES ('0', '100', 1, 1, 1, 1, 0)",
         true},
        {"a list's cursor and scroll position",
         "UPDATE TreeData SET CurPos_y = 7, TopDispNo = 3, EstHSBarPos = 2", false},
        {"an expanded branch", "UPDATE TreeData SET Flags = 1", false},
        {"the totals' copies of a save", "UPDATE TreeData SET Kingaku1 = 1, Kingaku2 = 2", false},
        {"the header's totals' copies", "UPDATE EstData SET MKin = 1, GKin = 2", false},
        {"a window placement", "INSERT INTO KoSyuWinDt (KosyuID, w_showCmd) VALUES (0, 1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = DumpUndoTables(m_path);
        insertLine();
        EXPECT_FALSE(changedSinceStep());
        if (c.sql)
            execute(c.sql);
        EXPECT_EQ(changedSinceStep(), c.changed);
        EXPECT_EQ(changedSinceStep(std::to_string(node("x"))), c.changed);
        m_undo.Undo(m_set.get(), m_path, "_ALL");
        ASSERT_EQ(DumpUndoTables(m_path), before);
    }
}

// The edited image of an edit made on a connection a window holds is a watch of what is written
// after it, not a copy of the tables; a change to a row the edit wrote or to any other is told, each
// typed back as it was is not.
TEST_F(UndoStepEditTest, TheRowsAnEditWroteAndTheOthersAreToldApart)
{
    build(kTwoLevels);
    const std::string b = std::to_string(node("x"));
    const std::string made = "UpperID = " + b + " AND Order1 = 0"; // the line the insert made
    struct Case
    {
        const char* what;
        std::vector<std::string> sql; // run on the file after the step's edit
        bool changed;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"the line the edit made, named", {"UPDATE EstItem SET Name1 = 'typed' WHERE " + made}, true},
        {"the line the edit made, named and named back",
         {"UPDATE EstItem SET Name1 = 'typed' WHERE " + made, "UPDATE EstItem SET Name1 = ' ' WHERE " + made},
         false},
        {"the line the edit made, gone", {"DELETE FROM EstItem WHERE " + made}, true},
        {"a line the edit renumbered, numbered as before",
         {"UPDATE EstItem SET Order1 = 0 WHERE Name1 = 'x'"},
         true},
        {"a line the edit renumbered, typed and typed back",
         {"UPDATE EstItem SET Suryo1 = 30000 WHERE Name1 = 'x'",
          "UPDATE EstItem SET Suryo1 = 20000 WHERE Name1 = 'x'"},
         false},
        {"a line the edit did not write, typed",
         {"UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'"},
         true},
        {"a line the edit did not write, typed and typed back",
         {"UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'",
          "UPDATE EstItem SET Suryo1 = 30000 WHERE Name1 = 'w'"},
         false},
        {"a line added and removed again",
         {"INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (" + b + ", 9, 'late')",
          "DELETE FROM EstItem WHERE Name1 = 'late'"},
         false},
        {"a line the edit did not write, gone", {"DELETE FROM EstItem WHERE Name1 = 'z'"}, true},
        {"a work type renamed in the tree", {"UPDATE TreeData SET Name1 = 'b' WHERE KosyuID = " + b}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = DumpUndoTables(m_path);
        insertLine();
        int kind = 0;
        int step = 0;
        ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step));
        EXPECT_FALSE(undoTableExists(m_undo, "EstItem_" + std::to_string(step) + "_e")) << "no copy";
        for (const std::string& sql : c.sql)
            execute(sql);
        EXPECT_EQ(changedSinceStep(), c.changed);
        m_undo.Undo(m_set.get(), m_path, "_ALL");
        ASSERT_EQ(DumpUndoTables(m_path), before);
    }
    // Reported again, the image is taken anew.
    insertLine();
    int kind = 0;
    int step = 0;
    ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step));
    execute("UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'");
    m_undo.StepEdited(m_set.get(), m_path, kind, step);
    EXPECT_FALSE(changedSinceStep());
    execute("UPDATE EstItem SET Suryo1 = 30000 WHERE Name1 = 'w'");
    EXPECT_TRUE(changedSinceStep());
}

// Where no window holds the file's connection, nothing would watch it after the edit: the image is a
// whole copy, and the edit's rows are still told from later typing. Where another connection writes
// the file after the edit, the watch cannot tell what it changed, and the undo asks.
TEST_F(UndoStepEditTest, AnEditNoWatchCanFollowKeepsACopyOrAsks)
{
    build(kTwoLevels);
    const std::filesystem::path link = m_dir.file("same.qvl");
    std::filesystem::create_hard_link(m_path, link);
    const std::string key = std::to_string(node("x"));
    int kind = 0;
    int step = 0;

    m_undo.SaveUndoStep(m_set.get(), m_path, key, 1);
    ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, key, &kind, &step));
    m_set->database()->execute("UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'");
    m_undo.StepEdited(m_set.get(), m_path, kind, step);
    EXPECT_FALSE(changedSinceStep());
    Database::open(link)->execute("UPDATE EstItem SET Suryo1 = 90000 WHERE Name1 = 'y'");
    EXPECT_TRUE(changedSinceStep()) << "written where the watch does not see";
    m_undo.Undo(m_set.get(), m_path, "_ALL");

    m_set.reset(); // nothing holds the file's connection
    m_undo.SaveUndoStep(m_set.get(), m_path, key, 1);
    ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, key, &kind, &step));
    execute("UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'");
    m_undo.StepEdited(m_set.get(), m_path, kind, step);
    EXPECT_TRUE(undoTableExists(m_undo, "EstItem_" + std::to_string(step) + "_e"));
    EXPECT_FALSE(changedSinceStep()) << "the edit's own change";
    execute("UPDATE EstItem SET Suryo1 = 80000 WHERE Name1 = 'w'");
    EXPECT_TRUE(changedSinceStep());
    execute("UPDATE EstItem SET Suryo1 = 70000 WHERE Name1 = 'w'");
    EXPECT_FALSE(changedSinceStep());
    m_undo.Undo(m_set.get(), m_path, "_ALL");
}

TEST_F(UndoStepEditTest, TypingBetweenTwoStepsIsToldWhenTheOlderComesToBeUndone)
{
    build(kTwoLevels);
    insertLine();
    edit("z", [&](CEstItemData& l) { l.m_Suryo1 = money("9"); }); // typed after the first step
    insertLine();
    EXPECT_FALSE(changedSinceStep()) << "nothing since the second";

    // Undoing the second step brings back what the first left plus the typing after it.
    m_records.m_flags.clear(m_path);
    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_TRUE(m_records.m_flags.isModified(m_path)) << "an undo leaves the file unsaved";
    EXPECT_TRUE(changedSinceStep());

    // Typed back as it was: nothing would be lost.
    edit("z", [&](CEstItemData& l) { l.m_Suryo1 = money("1"); });
    EXPECT_FALSE(changedSinceStep());
    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_FALSE(changedSinceStep()) << "no step left";

    // A step dropped because its edit failed leaves the one below told as before: typing after it
    // counts.
    insertLine();
    estdata::EditRunner::Edit failing;
    failing.undo = estdata::EditRunner::UndoStep{std::to_string(node("x")), 1};
    EXPECT_FALSE(runner().run(failing, [&](AmountDelta*) {
        m_engine.InsertRows(m_set.get(), node("x"), 0, 1);
        throw platform::db::DbException(3000, "failed");
    }));
    EXPECT_FALSE(changedSinceStep());
    edit("w", [&](CEstItemData& l) { l.m_Suryo1 = money("8"); });
    EXPECT_TRUE(changedSinceStep());
}

} // namespace
