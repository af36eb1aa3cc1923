// The master dialog's rules: the listing, the name checks, creating, deleting, renaming and copying
// layouts, and the check of a cover reference that came from outside.
#include "cover/model/CoverMasters.h"

#include "cover/model/tests/CoverFixture.h"
#include "platform/db/DbException.h"

#include <fstream>

namespace {

using cover::LayoutEntry;
using cover::NameProblem;
using covertest::kMasterRow;

// Runs the cover functions against two database files of the fixture: the form database m_formDb,
// which holds the masters, and the estimate file m_est, which holds covers built with makeCover. A
// test first changes a file through these functions and then reads it back with SQL, LayoutExists
// or the fixture's dump and tableIdOf, so the verdict rests on what was stored as well as on the
// returned value. A refusal is expected as a false or empty result that leaves the file as it was,
// while a database error is expected as an exception.
class CoverMastersTest : public covertest::CoverFixture
{
protected:
    // Joins name and type into one string, so a layout 単独 of type 0 becomes 単独/0 and a single
    // comparison checks both. The order given by ListLayouts is kept.
    std::vector<std::string> names(int mode, bool developer)
    {
        std::vector<std::string> out;
        for (const LayoutEntry& e : cover::ListLayouts(m_host, m_formDb, mode, developer))
            out.push_back(e.name + "/" + std::to_string(e.type));
        return out;
    }

    std::int64_t count(const std::string& path, const std::string& sql)
    {
        return platform::db::Database::open(path)->queryValue(sql)->asInt64();
    }
};

TEST_F(CoverMastersTest, TheListShowsMastersOnceOrEveryLayout)
{
    ASSERT_TRUE(cover::CreateMaster(m_host, m_formDb, "単独"));
    // The two copies differ in the case of the letter and in the paper suffix. Both reduce to the
    // base name 表紙A, so the master list must merge them into one entry.
    ASSERT_TRUE(cover::CopyLayout(m_host, m_formDb, kMasterRow, m_formDb, "表紙A_B5_横"));
    ASSERT_TRUE(cover::CopyLayout(m_host, m_formDb, "見積書表紙_A4_縦", m_formDb, "表紙a_A4_縦"));
    const std::vector<std::string> masters = names(0, false);
    // The comparison covers order and completeness: 単独 is left out because it has no paper and
    // orientation suffix, and the type 2 layouts are left out because the developer switch is off.
    EXPECT_EQ(masters, (std::vector<std::string>{"見積書表紙/0", "請求書表紙/1", "表紙A/0"}));
    const std::vector<std::string> developer = names(0, true);
    EXPECT_NE(std::find(developer.begin(), developer.end(), "見積内訳書/2"), developer.end());
    EXPECT_EQ(std::count(developer.begin(), developer.end(), "表紙A/0"), 1);
    // Modes 1 and 2 list the stored row names with their suffixes, so the two spellings of 表紙A
    // stay separate, and type 2 appears even without the developer switch.
    for (int mode : {1, 2}) {
        const std::vector<std::string> all = names(mode, false);
        for (const char* name : {"表紙A_B5_横/0", "表紙a_A4_縦/0", "単独/0", "見積内訳書_A4_縦/2"})
            EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    }
    EXPECT_EQ(cover::TypeCaption(0), "見積書表紙");
    EXPECT_EQ(cover::TypeCaption(1), "請求書表紙");
    EXPECT_EQ(cover::TypeCaption(2), "見積･原価ﾌｫｰﾑ");
    EXPECT_EQ(cover::TypeCaption(3), "");
}

TEST_F(CoverMastersTest, NewCoverNames)
{
    // Stored with the typographic apostrophe. The table below types the plain one, so the clash is
    // found only if the name is converted before it is looked up.
    makeCover("社長’s表紙");
    makeCover("Cover");
    struct Case
    {
        const char* typed;
        bool refuseUnderscore;
        NameProblem problem;
        const char* name;
    };
    // The expected name is the one the caller should go on with. 社長's表紙 is converted to 社長’s表紙 and
    // then found to exist, while COVER clashes with Cover regardless of case but is handed back as
    // typed. The underscore is refused only when the caller asks for it.
    const Case cases[] = {
        {"", true, NameProblem::Empty, ""},
        {"表紙_1", true, NameProblem::Underscore, "表紙_1"},
        {"表紙_1", false, NameProblem::None, "表紙_1"},
        {"社長's表紙", true, NameProblem::Exists, "社長’s表紙"},
        {"部長's表紙", true, NameProblem::None, "部長’s表紙"},
        {"COVER", true, NameProblem::Exists, "COVER"},
    };
    for (const Case& c : cases) {
        const cover::NameCheck check = cover::CheckNewCoverName(m_host, m_est, c.typed, c.refuseUnderscore);
        EXPECT_EQ(check.problem, c.problem) << c.typed;
        EXPECT_EQ(check.name, c.name) << c.typed;
    }
}

TEST_F(CoverMastersTest, ANewMasterNeedsAFreeName)
{
    const std::string rows = "SELECT COUNT(*) FROM HyosiTable";
    const auto before = count(m_formDb, rows);
    // The apostrophe would end an SQL literal early if the name were pasted into the statement,
    // and the underscore shows that masters accept what CheckNewCoverName can refuse.
    EXPECT_TRUE(cover::CreateMaster(m_host, m_formDb, "O'Brien_1"));
    EXPECT_TRUE(cover::LayoutExists(m_host, m_formDb, "O'Brien_1"));
    EXPECT_FALSE(cover::CreateMaster(m_host, m_formDb, "O'Brien_1"));
    EXPECT_FALSE(cover::CreateMaster(m_host, m_formDb, "o'brien_1"));
    EXPECT_FALSE(cover::CreateMaster(m_host, m_formDb, kMasterRow));
    // Of the four calls just one may add a row; a refused name, including one differing only in
    // case, must leave the table alone.
    EXPECT_EQ(count(m_formDb, rows), before + 1);
}

TEST_F(CoverMastersTest, DeletingAMasterTakesItsItemsOrNothing)
{
    const long table = tableIdOf(m_formDb, kMasterRow);
    const std::string items = "SELECT COUNT(*) FROM HyosiData WHERE TableID = " + std::to_string(table);
    const auto itemCount = count(m_formDb, items);
    // Without items to begin with, the later check for zero items would pass even if the deletion
    // ignored them.
    ASSERT_GT(itemCount, 0);
    const auto all = count(m_formDb, "SELECT COUNT(*) FROM HyosiData");

    // The trigger is stored in the database file, so it also acts on the connection DeleteMaster
    // uses. It makes the delete of the HyosiTable row fail, and the items survive only if both
    // deletes belong to one transaction.
    platform::db::Database::open(m_formDb)->execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON HyosiTable BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(cover::DeleteMaster(m_host, m_formDb, kMasterRow), platform::db::DbException);
    EXPECT_EQ(count(m_formDb, items), itemCount) << "the row stays, and so do its items";
    platform::db::Database::open(m_formDb)->execute("DROP TRIGGER refuse");

    EXPECT_TRUE(cover::DeleteMaster(m_host, m_formDb, kMasterRow));
    EXPECT_FALSE(cover::LayoutExists(m_host, m_formDb, kMasterRow));
    EXPECT_EQ(count(m_formDb, items), 0);
    // Exactly this master's items are gone; a delete without the right TableID would lower the
    // total further.
    EXPECT_EQ(count(m_formDb, "SELECT COUNT(*) FROM HyosiData"), all - itemCount);
    EXPECT_FALSE(cover::DeleteMaster(m_host, m_formDb, kMasterRow));
}

TEST_F(CoverMastersTest, RenamingAMaster)
{
    const long table = tableIdOf(m_formDb, kMasterRow);
    EXPECT_FALSE(cover::RenameMaster(m_host, m_formDb, kMasterRow, "見積書表紙_A4_縦")) << "taken";
    // Renaming a layout to its own name is refused like any other taken name, so callers cannot
    // read false as proof that another layout holds it.
    EXPECT_FALSE(cover::RenameMaster(m_host, m_formDb, kMasterRow, kMasterRow));
    EXPECT_FALSE(cover::RenameMaster(m_host, m_formDb, "無い", "新しい"));
    EXPECT_TRUE(cover::RenameMaster(m_host, m_formDb, kMasterRow, "新表紙_B5_横"));
    // The row keeps its TableID. Items are tied to a layout by that id and not by its name, so
    // they follow the rename without being touched.
    EXPECT_EQ(tableIdOf(m_formDb, "新表紙_B5_横"), table);
    EXPECT_FALSE(cover::LayoutExists(m_host, m_formDb, kMasterRow));
}

TEST_F(CoverMastersTest, CopyingALayoutBetweenFiles)
{
    const long source = makeCover("表紙1");
    {
        auto db = platform::db::Database::open(m_est);
        // The columns get mostly different values, so a copy that swaps or drops one shows up in
        // the joined string below.
        db->execute("UPDATE HyosiTable SET ItemLine = 3, FormFlag = 192, Grid_X = 288, Grid_Y = 240, "
                    "PrtOffset_X = 5, "
                    "PrtOffset_Y = 6, CopNameID = 7, \"Order\" = 8 WHERE TableID = ?1",
                    {static_cast<std::int64_t>(source)});
    }
    // Reads one row as text with a bar after each column, which makes an empty first column show
    // as a leading bar. A missing row gives an empty string.
    const auto columns = [&](const std::string& path, const std::string& name) {
        auto db = platform::db::Database::open(path);
        auto st = db->prepare(
            "SELECT MstPath, \"Order\", Type, PaperSize, Orientation, CopNameID, ItemLine, FormFlag, "
            "Grid_X, Grid_Y, PrtOffset_X, PrtOffset_Y FROM HyosiTable WHERE HyosiName = ?1");
        st.bindAll({name});
        std::string row;
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                row += st.columnText(c) + "|";
        return row;
    };

    const auto asMaster = cover::CopyLayout(m_host, m_est, "表紙1", m_formDb, "写し_B5_横", {false, false});
    ASSERT_TRUE(asMaster);
    // With both options false MstPath is empty and FormFlag keeps 192. In the second copy, with
    // both true, MstPath is 見積書表紙 and FormFlag is 64, which is 192 without the bit 0x80.
    EXPECT_EQ(columns(m_formDb, "写し_B5_横"), "|8|0|13|2|7|3|192|288|240|5|6|");
    EXPECT_EQ(dump(m_formDb, *asMaster).size(), dump(m_est, source).size());

    const auto inTree = cover::CopyLayout(m_host, m_est, "表紙1", m_est, "表紙2", {true, true});
    ASSERT_TRUE(inTree);
    EXPECT_EQ(columns(m_est, "表紙2"), "見積書表紙|8|0|13|2|7|3|64|288|240|5|6|");
    EXPECT_EQ(dump(m_est, *inTree).size(), dump(m_est, source).size());

    EXPECT_FALSE(cover::CopyLayout(m_host, m_est, "表紙1", m_est, "表紙2")) << "the name is taken";
    EXPECT_FALSE(cover::CopyLayout(m_host, m_est, "無い", m_est, "表紙3")) << "no source";
    // A copy without a source must fail before it leaves an empty target row behind.
    EXPECT_FALSE(cover::LayoutExists(m_host, m_est, "表紙3"));
}

TEST_F(CoverMastersTest, CellsAreCopiedOnlyIntoAnEmptyLayout)
{
    const long master = tableIdOf(m_formDb, kMasterRow);
    const long filled = makeCover("表紙1");
    const auto before = dump(m_est, filled);
    // The target already holds the cells makeCover gave it, so the call must refuse and neither
    // replace nor append; the dump taken beforehand proves it.
    EXPECT_FALSE(cover::CopyCoverCells(m_host, m_formDb, master, m_est, filled));
    EXPECT_EQ(dump(m_est, filled), before);
}

TEST_F(CoverMastersTest, AReferenceFromOutsideIsCheckedBeforeAnythingReadsIt)
{
    const std::string text = (m_dir.path() / "note.txt").string();
    // The text starts like an SQLite header, but the real header has a zero byte after the 3 where
    // this has a space. The unnamed stream is closed at the end of the statement, so the content
    // is on disk before the check.
    std::ofstream(text) << "SQLite format 3 is not what this is\n";
    const std::string empty = (m_dir.path() / "empty.QV1").string();
    // SQLite accepts a file of zero bytes as an empty database, so opening it successfully does
    // not show that it holds layouts.
    std::ofstream(empty).flush();
    const std::string corp = (m_dir.path() / "CorpName.mdb").string();
    estdata::CreateFromSeed(corp, "CorpName.sql");
    struct Case
    {
        std::string path, name;
        bool source;
    };
    // The accepted references need an existing database and a layout name that matches without
    // regard to case. The corp file is a database from another seed, so being readable is not
    // enough either.
    const Case cases[] = {
        {m_formDb, kMasterRow, true},  {m_formDb, "見積書表紙_b5_横", true},
        {m_formDb, "無い表紙", false}, {(m_dir.path() / "missing.QV1").string(), kMasterRow, false},
        {text, kMasterRow, false},     {empty, kMasterRow, false},
        {corp, kMasterRow, false},     {m_dir.path().string(), kMasterRow, false},
        {"", kMasterRow, false},
    };
    for (const Case& c : cases) {
        // file_size throws for a missing path or a directory, hence the test for a regular file
        // first. The size is compared again after the call to show that the check did not write.
        const auto size = std::filesystem::is_regular_file(c.path) ? std::filesystem::file_size(c.path) : 0;
        EXPECT_EQ(cover::IsCoverSource({c.path, c.name}), c.source) << c.path << " " << c.name;
        if (std::filesystem::is_regular_file(c.path)) {
            EXPECT_EQ(std::filesystem::file_size(c.path), size) << c.path;
        }
    }
    // SQLite puts its rollback journal beside the database, so a leftover one would show that the
    // check had begun a write.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().string().find("-journal"), std::string::npos) << entry.path();
}

} // namespace
