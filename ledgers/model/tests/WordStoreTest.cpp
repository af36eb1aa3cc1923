// The word ledger's tables as the store and the shared model read and write them.
#include "ledgers/model/WordStore.h"

#include "ledgers/model/WordLedgerModel.h"
#include "ledgers/model/tests/LedgerFixtures.h"
#include "platform/db/DbException.h"

#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

using Table = std::vector<std::vector<std::string>>;

class WordStoreTest : public ::testing::Test
{
protected:
    Table groups()
    {
        return Rows(files.wordPath(),
                    R"(SELECT GrpID, GrpName, Focus, "Order" FROM GRPDATA ORDER BY "Order")");
    }
    Table words(const std::string& table)
    {
        return Rows(files.wordPath(),
                    "SELECT Str, \"Order\", Focus FROM \"" + table + "\" ORDER BY \"Order\"");
    }
    Table tables()
    {
        return Rows(files.wordPath(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                                      "('GRPDATA', 'TMPDATA', 'sqlite_sequence') ORDER BY name");
    }
    // A ledger of the given groups (ids and names), each with an empty table.
    void makeGroups(const std::vector<std::pair<int, std::string>>& list)
    {
        std::string sql = "DELETE FROM GRPDATA;";
        for (const auto& row : tables())
            sql += "DROP TABLE \"" + row[0] + "\";";
        int order = 0;
        for (const auto& [id, name] : list) {
            sql += "INSERT INTO GRPDATA (GrpID, GrpName, \"Order\") VALUES (" + std::to_string(id) + ", '" +
                   name + "', " + std::to_string(order++) + ");";
            sql +=
                "CREATE TABLE \"" + GroupTableName(id) + "\" (Str TEXT, \"Order\" INTEGER, Focus INTEGER);";
        }
        Execute(files.wordPath(), sql);
    }

    LedgerFiles files;
    WordStore store{files.wordPath()};
};

TEST_F(WordStoreTest, SeedHoldsGroupsWithWords)
{
    const WordStore::Groups loaded = store.LoadGroups();
    ASSERT_GE(loaded.groups.size(), 2u);
    EXPECT_EQ(loaded.selected, 0);
    EXPECT_FALSE(store.LoadWords(*loaded.groups[0].id).words.empty());
}

TEST_F(WordStoreTest, NoGroupMeansNoRowsAtAll)
{
    makeGroups({});
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    EXPECT_EQ(model.groups().rowCount(), 0);
    EXPECT_EQ(model.currentGroupId(), kNoGroup);
    EXPECT_EQ(model.rowCount(), 0); // not even the end marker
}

TEST_F(WordStoreTest, EmptyGroupShowsTheMarkerSelected)
{
    makeGroups({{5, "空"}});
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.isEndMarker(0));
    EXPECT_EQ(model.focusOnLoad(), 0);
}

TEST_F(WordStoreTest, TableNamesAreHexAndQuoted)
{
    // Unquoted, "10" and "1e5" read as numbers and the statements fail.
    EXPECT_EQ(GroupTableName(26), "1a");
    EXPECT_EQ(GroupTableName(255), "ff");
    for (const int id : {16, 26, 485}) {
        makeGroups({{id, "g"}});
        store.SaveWords(id, {"外部足場", "養生"}, 1);
        EXPECT_EQ(words(GroupTableName(id)), (Table{{"外部足場", "0", "0"}, {"養生", "1", "1"}})) << id;
        EXPECT_EQ(store.LoadWords(id).words.size(), 2u);
    }
    // A new group numbered 26 gets the empty table "1a".
    makeGroups({});
    Execute(files.wordPath(), "UPDATE sqlite_sequence SET seq = 25 WHERE name = 'GRPDATA'");
    const std::vector<std::int64_t> ids = store.ApplyGroupEdits({}, {{kNewGroup, "新しいｸﾞﾙｰﾌﾟ名"}}, 0);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{26}));
    EXPECT_EQ(tables(), (Table{{"1a"}}));
    EXPECT_TRUE(words("1a").empty());
}

TEST_F(WordStoreTest, FocusedWordIsStoredAndSelectedAgain)
{
    makeGroups({{3, "g"}});
    store.SaveWords(3, {"word 1", "word 2", "word 3"}, 1);
    EXPECT_EQ(words("3"), (Table{{"word 1", "0", "0"}, {"word 2", "1", "1"}, {"word 3", "2", "0"}}));
    EXPECT_EQ(store.LoadWords(3).focus, 1);

    // Two marked rows: the later one wins.
    Execute(files.wordPath(), R"(UPDATE "3" SET Focus = 1)");
    EXPECT_EQ(store.LoadWords(3).focus, 2);
}

TEST_F(WordStoreTest, FocusGroupIsMarkedByIdAndConsumedOnLoad)
{
    // Marked by name, the first of two groups called alike reopened, whichever was chosen; a name
    // with an apostrophe needed quoting.
    makeGroups({{1, "O''Neil"}, {2, "同名"}, {3, "同名"}});
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    ASSERT_TRUE(model.SelectGroup(2));
    ASSERT_TRUE(model.MarkFocusGroup());
    EXPECT_EQ(groups()[2][2], "1");
    ASSERT_TRUE(model.LoadGroups());
    EXPECT_EQ(model.currentGroupId(), 3);
    EXPECT_TRUE(Rows(files.wordPath(), "SELECT 1 FROM GRPDATA WHERE Focus <> 0").empty());

    ASSERT_TRUE(model.SelectGroup(0));
    ASSERT_TRUE(model.MarkFocusGroup());
    ASSERT_TRUE(model.LoadGroups());
    EXPECT_EQ(model.currentGroupId(), 1);
    EXPECT_EQ(model.groups().data(model.groups().index(0)).toString().toStdString(), "O'Neil");

    // Several marks (left by another program): the last in Order wins and all are reset.
    Execute(files.wordPath(), "UPDATE GRPDATA SET Focus = 1 WHERE GrpID IN (1, 2)");
    EXPECT_EQ(store.LoadGroups().selected, 1);
    EXPECT_TRUE(Rows(files.wordPath(), "SELECT 1 FROM GRPDATA WHERE Focus <> 0").empty());
}

TEST_F(WordStoreTest, RemovingEveryGroupDropsEveryTable)
{
    makeGroups({{1, "a"}, {2, "b"}, {16, "c"}});
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    ASSERT_TRUE(model.ApplyGroupEdits({}, 0));
    EXPECT_TRUE(groups().empty());
    EXPECT_TRUE(tables().empty());
    EXPECT_EQ(model.groups().rowCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(WordStoreTest, ReorderAndRenameKeepIdsAndTables)
{
    makeGroups({{1, "a"}, {2, "b"}, {3, "c"}});
    store.SaveWords(2, {"kept"}, 0);
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    ASSERT_TRUE(model.ApplyGroupEdits({{3, "c"}, {kNewGroup, "new"}, {2, "B"}}, 2));
    const Table rows = groups();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"3", "c", "0", "0"}));
    EXPECT_EQ(rows[1][1], "new");
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "B", "0", "2"})); // the mark was consumed by the load
    EXPECT_EQ(words("2"), (Table{{"kept", "0", "1"}}));
    EXPECT_EQ(tables(), (Table{{"2"}, {"3"}, {GroupTableName(std::stoll(rows[1][0]))}}));
    // The chosen group is selected after the reload.
    EXPECT_EQ(model.currentGroupId(), 2);
}

// Any GrpID, -1 and 0 included, is a stored group: a new group (no id) is never taken for it, and its
// words load and store like those of any group.
TEST_F(WordStoreTest, NoStoredIdIsTakenForANewGroup)
{
    for (const std::int64_t odd : {std::int64_t{-1}, std::int64_t{0}}) {
        SCOPED_TRACE(odd);
        makeGroups({{static_cast<int>(odd), "odd"}, {2, "b"}});
        WordLedgerModel model(files.wordPath(), files.prompter);
        ASSERT_TRUE(model.LoadGroups());
        EXPECT_EQ(model.currentGroupId(), odd);
        model.InsertRow(0, {"語", 0});
        ASSERT_TRUE(model.SaveWords(0));
        ASSERT_TRUE(model.LoadWords());
        EXPECT_EQ(model.wordCount(), 1);
        // Kept beside a new group: both stay.
        ASSERT_TRUE(model.ApplyGroupEdits({{odd, "odd"}, {kNewGroup, "new"}, {2, "b"}}, 0));
        Table rows = groups();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][0], std::to_string(odd));
        EXPECT_EQ(rows[1][1], "new");
        EXPECT_GT(std::stoll(rows[1][0]), 2);
        EXPECT_EQ(words(GroupTableName(odd)), (Table{{"語", "0", "1"}}));
        // Dropped while a new group is added: it goes with its table.
        ASSERT_TRUE(model.ApplyGroupEdits({{kNewGroup, "newer"}, {2, "b"}}, 0));
        rows = groups();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][1], "newer");
        EXPECT_GT(std::stoll(rows[0][0]), 2);
        EXPECT_EQ(
            Rows(files.wordPath(), "SELECT 1 FROM sqlite_master WHERE name = '" + GroupTableName(odd) + "'"),
            Table{});
    }
}

TEST_F(WordStoreTest, FailedWordStoreLeavesTheOldWords)
{
    makeGroups({{1, "a"}});
    store.SaveWords(1, {"one", "two"}, 0);
    Execute(files.wordPath(), R"(CREATE TRIGGER fail BEFORE INSERT ON "1" WHEN NEW.Str = 'BAD'
                                 BEGIN SELECT RAISE(ABORT, 'injected'); END;)");
    EXPECT_THROW(store.SaveWords(1, {"x", "BAD", "y"}, 0), platform::db::DbException);
    EXPECT_EQ(words("1"), (Table{{"one", "0", "1"}, {"two", "1", "0"}}));
}

TEST_F(WordStoreTest, FailedGroupEditsLeaveGroupsAndTables)
{
    // The group writes ran without a transaction: a failure could leave a GRPDATA row without its
    // table, or drop a group's words and keep the group.
    makeGroups({{1, "a"}, {2, "b"}});
    store.SaveWords(1, {"word"}, 0);
    const Table groupsBefore = groups();
    Execute(files.wordPath(), R"(CREATE TRIGGER fail BEFORE INSERT ON GRPDATA WHEN NEW.GrpName = 'BAD'
                                 BEGIN SELECT RAISE(ABORT, 'injected'); END;)");
    WordLedgerModel model(files.wordPath(), files.prompter);
    ASSERT_TRUE(model.LoadGroups());
    files.prompter.answer(framework::IDOK);
    // Drops group 1, renames group 2, adds one that works and one that fails.
    EXPECT_FALSE(model.ApplyGroupEdits({{2, "renamed"}, {kNewGroup, "ok"}, {kNewGroup, "BAD"}}, 0));
    EXPECT_EQ(files.prompter.shown().size(), 1u);
    EXPECT_EQ(groups(), groupsBefore);
    EXPECT_EQ(tables(), (Table{{"1"}, {"2"}}));
    EXPECT_EQ(words("1"), (Table{{"word", "0", "1"}}));
}

} // namespace
} // namespace ledgers::test
