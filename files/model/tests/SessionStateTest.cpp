// The saved window state: rows of a window set, the state file, and the restore passes.
#include "files/model/SessionState.h"

#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using files::SessionRow;
using files::SessionWindow;
using Frame = files::SessionWindow::Frame;

// The fourth value of a row is its window's index in the whole list, and windows that give no row
// still use up their number. The detail at index 0 is followed by the cover at 2, because index 1
// is of a kind that is not saved, and the ledger frame gets 5 because 3 and 4 are left out.
TEST(SessionState, AWindowSetGivesItsRowsInWindowOrder)
{
    const std::vector<SessionWindow> windows = {
        {Frame::Detail, "/e/a.QV1", false, false, false, 17, 0, {}},
        {Frame::Other, {}, false, false, false, 0, 0, {}},
        {Frame::Cover, "/e/a.QV1", false, false, false, 0, 0, "表紙1"},
        {Frame::Cover, "/e/a.QV1", false, false, false, 0, 2, "表紙2"}, // another mode: no row
        {Frame::Detail, "/m/m.QM2", false, true, false, 5, 0, {}},      // in the ledger: no row
        {Frame::LedgerFrame, "/m/m.QM2", false, false, false, 0, 0, {}},
        {Frame::Tree, "/e/a.QV1", true, false, true, 0, 0, {}}, // the pane's estimate, read-only
    };
    // The ledger adds one more row after the windows, numbered with the count of windows, here 7.
    // That row holds the master's path, while the row of the ledger's frame has an empty one.
    files::SessionLedger ledger{true, "/m/m.QM2", false, 0};
    const std::vector<SessionRow> expected = {
        {files::kSessionDetail, "/e/a.QV1", 17, 0, 0, {}},
        {files::kSessionCover, "/e/a.QV1", 0, 2, 0, "表紙1"},
        {files::kSessionLedgerFrame, {}, 0, 5, 0, {}},
        {files::kSessionTree, "/e/a.QV1", 0, 6, 1, {}},
        {files::kSessionLedgerMaster, "/m/m.QM2", 0, 7, 0, {}},
    };
    EXPECT_EQ(files::SessionRows(windows, ledger), expected);

    // With a detail id set, the ledger's row changes its type and carries the id, and no separate
    // master row is written. The window list is empty here, so the row gets number 0 and no frame
    // row comes with it.
    ledger.detailWorkTypeId = 9; // a detail view active in the ledger
    const auto rows = files::SessionRows({}, ledger);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (SessionRow{files::kSessionLedgerDetail, "/m/m.QM2", 9, 0, 0, {}}));
}

// A path is stored in two columns: the first 255 characters go to Path and the rest to Paths. The
// 300 characters here give 255 and 45, and reading the rows joins them again.
TEST(SessionState, ALongPathIsSplitAndReadBackWhole)
{
    testsupport::TempDir dir;
    const fs::path file = files::SessionFilePath(dir.path());
    // The letters change at position 200, not at the split, and the two parts differ in length, so
    // parts that are swapped, lost or cut short cannot compare equal to the whole path.
    const std::string path = "/" + std::string(199, 'a') + std::string(100, 'b'); // 300 characters
    ASSERT_TRUE(files::WriteSessionState(file, true, {{files::kSessionTree, path, 0, 0, 0, {}}}, "user"));
    // The columns are read with plain SQL, since ReadSessionRows returns the joined path and would
    // not show where it was split.
    auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(db->queryValue("SELECT length(Path) FROM WINDOWDATA")->toInt64(), 255);
    EXPECT_EQ(db->queryValue("SELECT length(Paths) FROM WINDOWDATA")->toInt64(), 45);
    // Gives up this connection before the file is read and then rewritten through the functions
    // under test.
    db.reset();
    EXPECT_EQ(files::ReadSessionRows(file).at(0).path, path);

    // Closing with the box cleared rewrites the file: no rows, no restore.
    ASSERT_TRUE(files::WriteSessionState(file, false, {{files::kSessionTree, path, 0, 0, 0, {}}}, "user"));
    // The second write was given a row as well, so the empty result shows that a cleared flag
    // drops the rows passed in and also removes those of the write before.
    EXPECT_TRUE(files::ReadSessionRows(file).empty());
    EXPECT_EQ(files::ReadRestFlag(file), false);
}

// Stands in for the windows during a restore: each callback notes its call as text, and the trees
// opened so far answer the later questions about what is open. Tests compare the whole list of
// calls, which checks their order too.
struct Recording
{
    std::vector<std::string> calls;
    std::vector<std::string> trees;
    // Holds the last row whose activation succeeded. Activation is kept out of the list of calls,
    // so a test checks it separately.
    std::string active;
    bool answer = true;

    // The callbacks hold a pointer to this object, so it must stay in place and outlive the opener
    // made from it.
    files::SessionOpener opener()
    {
        files::SessionOpener o;
        // Opening succeeds whatever the path, and the path is remembered. The restore relies on
        // that memory when it asks whether the estimate of a detail or cover is there.
        o.openTree = [this](framework::FileKind kind, const std::string& path, bool readOnly) {
            calls.push_back("tree " + std::to_string(static_cast<int>(kind)) + " " + path +
                            (readOnly ? " ro" : ""));
            trees.push_back(path);
            return true;
        };
        o.hasTree = [this](const std::string& path) {
            return std::find(trees.begin(), trees.end(), path) != trees.end();
        };
        o.openDetail = [this](const std::string& path, long id) {
            calls.push_back("detail " + path + " " + std::to_string(id));
        };
        o.openCover = [this](const std::string& path, const std::string& name) {
            calls.push_back("cover " + path + " " + name);
        };
        o.openCoverMaster = [this](const std::string& path, const std::string& name) {
            calls.push_back("master " + path + " " + name);
        };
        // Answers true only if a tree with the row's path was opened, and then notes type, path
        // and id. A row whose estimate did not come back leaves the noted one unchanged.
        o.activate = [this](const SessionRow& row) {
            const bool open = hasTreeOrRow(row);
            if (open)
                active = std::to_string(row.wndType) + " " + row.path + " " + std::to_string(row.upperId);
            return open;
        };
        o.askRestore = [this] {
            calls.push_back("ask");
            return answer;
        };
        o.toggleLedgers = [this] { calls.push_back("ledgers"); };
        // The kind depends on the extension alone, so no estimate files need to exist on disk.
        // Another extension gives no kind, which is how a saved path can be turned down before it
        // is opened.
        o.fileKind = [](const std::string& path) -> std::optional<framework::FileKind> {
            if (path.ends_with(".QV1"))
                return framework::FileKind::Estimate;
            if (path.ends_with(".QM2"))
                return framework::FileKind::Master;
            return std::nullopt;
        };
        return o;
    }
    bool hasTreeOrRow(const SessionRow& row) const
    {
        return std::find(trees.begin(), trees.end(), row.path) != trees.end();
    }
};

// Windows are opened by kind and not in their saved order: trees first, since details and covers
// need them, then covers, details and finally the ledgers. The tree at position 3 is therefore
// opened before the detail at position 0.
TEST(SessionState, RestoreReopensTheWindowsAndBringsTheFrontOneBack)
{
    testsupport::TempDir dir;
    const fs::path file = files::SessionFilePath(dir.path());
    const std::vector<SessionRow> rows = {
        {files::kSessionDetail, "/e/a.QV1", 17, 0, 0, {}},   // was in front
        {files::kSessionDetail, "/e/gone.QV1", 3, 1, 0, {}}, // its estimate does not come back: skipped
        {files::kSessionCover, "/e/a.QV1", 0, 2, 0, "表紙1"},
        {files::kSessionTree, "/e/a.QV1", 0, 3, 1, {}},          // saved read-only
        {files::kSessionTree, "/e/notes.txt", 0, 4, 0, {}},      // no estimate: not opened
        {files::kSessionCover, "/e/gone.QV1", 0, 5, 0, "表紙2"}, // its estimate does not come back
        {files::kSessionCover, "/d/FormMst.mdb", 1, 6, 0, "見積書表紙_B5_横"}, // a master: no tree needed
    };
    ASSERT_TRUE(files::WriteSessionState(file, true, rows, "user"));

    Recording rec;
    // The result counts the rows read from the file, including the three for which nothing is
    // opened. The setting 0 restores without asking, so no question appears among the calls.
    EXPECT_EQ(files::RestoreSessionState(file, 0, rec.opener()), 7);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"tree 0 /e/a.QV1 ro", "cover /e/a.QV1 表紙1",
                                                   "master /d/FormMst.mdb 見積書表紙_B5_横",
                                                   "detail /e/a.QV1 17", "ledgers"}));
    // The front window is the row with the lowest order number, 0. It has to be activated in a
    // step of its own, because the opening order leaves another window on top.
    EXPECT_EQ(rec.active, "1 /e/a.QV1 17");
    // Every row is marked handled.
    for (const SessionRow& r : files::ReadSessionRows(file))
        EXPECT_EQ(r.flag,
                  r.wndType == files::kSessionTree ? files::kSessionTreeHandled : files::kSessionHandled);
}

TEST(SessionState, TheStartSettingDecidesWhetherToRestore)
{
    testsupport::TempDir dir;
    const fs::path file = files::SessionFilePath(dir.path());
    const std::vector<SessionRow> rows = {{files::kSessionTree, "/e/a.QV1", 0, 0, 0, {}}};
    struct Case
    {
        int startPrevState;
        bool answer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, true, {}},                                    // never: no question
        {2, false, {"ask"}},                              // declined: nothing opens, no ledgers
        {2, true, {"ask", "tree 0 /e/a.QV1", "ledgers"}}, // asked and accepted
        {0, true, {"tree 0 /e/a.QV1", "ledgers"}},        // without asking
    };
    for (const Case& c : cases) {
        // The file is written anew for each case, because a restore marks its rows as handled and
        // would leave a changed file to the next case.
        ASSERT_TRUE(files::WriteSessionState(file, true, rows, "user"));
        Recording rec;
        rec.answer = c.answer;
        files::RestoreSessionState(file, c.startPrevState, rec.opener());
        EXPECT_EQ(rec.calls, c.calls) << c.startPrevState << " " << c.answer;
    }
    // A file saved without the box: nothing.
    ASSERT_TRUE(files::WriteSessionState(file, false, rows, "user"));
    Recording rec;
    // The start setting 0 would restore without a question, so here the flag saved in the file
    // alone stops it, before any callback is called.
    EXPECT_EQ(files::RestoreSessionState(file, 0, rec.opener()), 0);
    EXPECT_TRUE(rec.calls.empty());
}

// RestData.mdb as earlier versions wrote it, with the schema they compiled in: the restore still reads
// it, and a file written now has the same tables, columns and version, so either version reads the
// other's file.
TEST(SessionState, AStateFileOfAnEarlierVersionIsRestoredAndTheFormatIsUnchanged)
{
    testsupport::TempDir dir;
    const fs::path earlier = dir.file("earlier.mdb");
    platform::db::Database::createFromSeed(
        earlier,
        "CREATE TABLE WINDOWDATA (ID INTEGER PRIMARY KEY AUTOINCREMENT, WndType INTEGER, WPLM_length INTEGER,"
        " WPLM_flags INTEGER, WPLM_showCmd INTEGER, WPLM_ptMinPosition_x INTEGER, WPLM_ptMinPosition_y "
        "INTEGER,"
        " WPLM_ptMaxPosition_x INTEGER, WPLM_ptMaxPosition_y INTEGER, WPLM_ptNormalPosition_x INTEGER,"
        " WPLM_ptNormalPosition_y INTEGER, Path TEXT, Paths TEXT, UpperID INTEGER, [Order] INTEGER,"
        " Flag INTEGER, KeyName TEXT);"
        "CREATE TABLE DATA_PLM (ID INTEGER PRIMARY KEY AUTOINCREMENT, SaveDate TEXT, UserName TEXT,"
        " RestFlag INTEGER);");
    {
        // The block closes the connection before the restore opens the same file.
        auto db = platform::db::Database::open(earlier);
        db->execute(
            "INSERT INTO DATA_PLM (SaveDate, UserName, RestFlag) VALUES ('2024-01-05T10:00:00', 'user', 1)");
        // The tree is inserted first but has order 1, and the detail behind it has order 0. Paths
        // is NULL in both rows, which must read as a path without a second part, and UpperID
        // carries the detail's id 17.
        db->execute("INSERT INTO WINDOWDATA (WndType, Path, Paths, UpperID, [Order], Flag, KeyName)"
                    " VALUES (0, '/e/a.QV1', NULL, 0, 1, 0, ''), (1, '/e/a.QV1', NULL, 17, 0, 0, '')");
    }
    Recording rec;
    EXPECT_EQ(files::RestoreSessionState(earlier, 0, rec.opener()), 2);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"tree 0 /e/a.QV1", "detail /e/a.QV1 17", "ledgers"}));

    const fs::path now = files::SessionFilePath(dir.path());
    ASSERT_TRUE(
        files::WriteSessionState(now, true, {{files::kSessionTree, "/e/a.QV1", 0, 0, 0, {}}}, "user"));
    // Describes a file as a list of texts: one for each column with its table, name, type and key
    // mark, in the order of declaration, then the table names and the version number. Comparing
    // two lists finds a column that is added, missing, moved or of another type.
    const auto layout = [](const fs::path& file) {
        auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
        std::vector<std::string> columns;
        for (const char* table : {"WINDOWDATA", "DATA_PLM"}) {
            auto st =
                db->prepare(std::string("SELECT name, type, pk FROM pragma_table_info('") + table + "')");
            while (st.step())
                columns.push_back(std::string(table) + "." + st.columnText(0) + " " + st.columnText(1) + " " +
                                  st.columnText(2));
        }
        // Names are sorted, so the order in which the tables were created does not matter.
        // SQLite's own sqlite_sequence, which comes with AUTOINCREMENT, is listed too.
        columns.push_back("tables " + db->queryValue("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                                                     "sqlite_master WHERE type = 'table' ORDER BY name)")
                                          ->toText());
        columns.push_back("version " + db->queryValue("PRAGMA user_version")->toText());
        return columns;
    };
    const std::vector<std::string> expected = layout(earlier);
    EXPECT_EQ(expected.size(), 17u + 4u + 2u);
    EXPECT_EQ(layout(now), expected);
}

} // namespace
