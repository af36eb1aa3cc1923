// The layout record sets: the column upgrade of older files, the item order, the row copy.
#include "cover/model/HyosiDataSet.h"

#include "cover/model/HyosiTablSet.h"
#include "data/ModifiedFlags.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Host = FakeRecordsetHost;

// Checks the two record sets on a cover file freshly built from the EstData seed for each test.
// Rows are usually put in with plain SQL and read back through the sets, so what a set does can be
// told apart from what was stored. For a set the order matters: the table filter is chosen first,
// then the file is opened, and then the current record is read or a new one is filled and written
// with Update.
class HyosiDataSetTest : public ::testing::Test
{
protected:
    HyosiDataSetTest() : m_host(m_dir.path()) { estdata::CreateFromSeed(m_path, "EstData.sql"); }

    // Returns the TableID that SQLite gave the new row. It must be read from the connection that
    // did the insert, because the last row id is kept per connection.
    long addTable(const std::string& name)
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("INSERT INTO HyosiTable (HyosiName, Type, ItemLine, FormFlag) VALUES (?1, 0, 0, 0)",
                    {name});
        return static_cast<long>(db->lastInsertRowId());
    }

    // Members are built in the order of declaration, and both m_path and m_host are made from this
    // directory, so it has to come first. It is also destroyed last.
    testsupport::TempDir m_dir;
    std::string m_path = (m_dir.path() / "cover.QV1").string();
    Host m_host;
};

TEST_F(HyosiDataSetTest, OpeningAnOlderFileAddsTheThreeColumnsOnce)
{
    // Replaces the file the constructor made with one whose HyosiData lacks the newer columns.
    platform::db::Database::createFromSeed(m_path,
                                           "CREATE TABLE HyosiData (CtrlID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                           " Str TEXT, Type INTEGER, \"Order\" INTEGER, TableID INTEGER);",
                                           true);
    EXPECT_EQ(cover::CHyosiDataSet::AddMissingFields(m_path), 3);
    // The second run finds the columns in place and adds nothing, so the upgrade can be repeated
    // on an already upgraded file.
    EXPECT_EQ(cover::CHyosiDataSet::AddMissingFields(m_path), 0);
    auto db = platform::db::Database::open(m_path);
    db->execute("INSERT INTO HyosiData (Str, Type, \"Order\", TableID) VALUES ('a', 0, -1, 1)");
    // The insert does not name FillCol, so the value read is the default the upgrade gave the new
    // column.
    EXPECT_EQ(db->queryValue("SELECT FillCol FROM HyosiData")->asInt64(), 0xFFFFFF);
}

TEST_F(HyosiDataSetTest, ItemsComeSortedByOrderWithNonInputItemsFirst)
{
    const long table = addTable("表紙1");
    {
        auto db = platform::db::Database::open(m_path);
        // The rows go in out of order. Sorting puts both -1 rows before 1 and 2, and those two
        // keep their insertion order, line before text.
        for (auto [name, order] : {std::pair{"line", -1}, {"input2", 2}, {"input1", 1}, {"text", -1}})
            db->execute("INSERT INTO HyosiData (Name, \"Order\", TableID, Type) VALUES (?1, ?2, ?3, 0)",
                        {name, order, table});
        // This row belongs to another layout. If the filter let it through, its order 0 would
        // place it between text and input1.
        db->execute("INSERT INTO HyosiData (Name, \"Order\", TableID, Type) VALUES ('other', 0, ?1, 0)",
                    {table + 1});
    }
    cover::CHyosiDataSet set(m_host);
    set.SetTableFilter(table);
    set.OpenFile(m_path);
    std::vector<std::string> names;
    for (; !set.IsEOF(); set.MoveNext())
        names.push_back(set.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"line", "text", "input1", "input2"}));
}

TEST_F(HyosiDataSetTest, CopyRecordNormalisesTheColours)
{
    struct Case
    {
        long strCol, fillCol, wantStr, wantFill;
    };
    const long noFill = -16777216; // 0xFF000000 as the stored 32-bit value
    // Values above 0xFFFFFF are replaced: a text colour becomes 0 and a fill becomes noFill.
    // 0xFFFFFF itself is still a colour, and negative values such as -1 and noFill pass unchanged.
    const Case cases[] = {
        {0x1000000, 0x5000000, 0, noFill},
        {0x0000FF, noFill, 0x0000FF, noFill},
        {0xFFFFFF, 0x00FF00, 0xFFFFFF, 0x00FF00},
        {-1, 0xFFFFFFF, -1, noFill},
    };
    const long table = addTable("表紙2");
    for (const Case& c : cases) {
        auto db = platform::db::Database::open(m_path);
        // Clears the previous case's source and copy; otherwise the sets below would stop at an
        // older row first.
        db->execute("DELETE FROM HyosiData");
        db->execute("INSERT INTO HyosiData (Str, Name, \"Order\", TableID, StrCol, FillCol, DelFlag)"
                    " VALUES ('文字', 'n', 3, ?1, ?2, ?3, 1)",
                    {table, static_cast<std::int64_t>(c.strCol), static_cast<std::int64_t>(c.fillCol)});
        cover::CHyosiDataSet source(m_host);
        source.SetTableFilter(table);
        source.OpenFile(m_path);
        cover::CHyosiDataSet target(m_host);
        target.SetTableFilter(table);
        target.OpenFile(m_path);
        target.AddNew();
        target.CopyRecord(source);
        // Set after CopyRecord and before Update, so the written row belongs to table + 1 whatever
        // the copy put there, and the last set can find it apart from its source.
        target.m_TableID = table + 1;
        target.Update();
        cover::CHyosiDataSet copy(m_host);
        copy.SetTableFilter(table + 1);
        copy.OpenFile(m_path);
        ASSERT_FALSE(copy.IsEOF());
        EXPECT_EQ(copy.m_Str, "文字");
        EXPECT_EQ(copy.m_Order, 3);
        EXPECT_EQ(copy.m_DelFlag, 0) << "DelFlag is never copied";
        EXPECT_EQ(copy.m_StrCol, c.wantStr) << c.strCol;
        EXPECT_EQ(copy.m_FillCol, c.wantFill) << c.fillCol;
        EXPECT_TRUE(m_host.m_flags.isModified(m_path));
    }
}

TEST_F(HyosiDataSetTest, LayoutsAreFoundByNameWhateverTheyHold)
{
    addTable("O'Brien表紙");
    cover::CHyosiTablSet set(m_host);
    set.OpenFile(m_path);
    // The name holds an apostrophe and differs in case, yet the set then shows the stored
    // spelling. The bare 表紙 below finds nothing, so a part of a name is no match.
    EXPECT_TRUE(set.FindName("o'brien表紙")) << "names compare without regard to case";
    EXPECT_EQ(set.m_HyosiName, "O'Brien表紙");
    EXPECT_FALSE(set.FindName("表紙"));
}

} // namespace
