// CEstItemSet and CEstItemData: null and zero rules, counting, lookups, transactions, modified flags.
#include "data/EstItemSet.h"

#include "data/EstItemData.h"
#include "data/JetText.h"
#include "data/tests/EstFileTest.h"
#include "platform/db/Database.h"

using platform::Currency;

namespace {

// Adds one line under upperId and returns the ListID the database gave it, read through
// LastModified. The quantity is order + 1, so order 0 stores 1 and the lines of one node differ in
// quantity too.
long addLine(CEstItemSet& set, long upperId, long order, const std::string& name = " ")
{
    CEstItemData line;
    // Goes before the assignments below, since it puts the line back to its defaults.
    line.InitNewLine(upperId, order);
    line.m_Name1 = name;
    line.m_Suryo1 = Currency::fromWhole(order + 1);
    set.AddNew();
    line.StoreToSet(&set);
    UpdateRecordset(&set, 1);
    return static_cast<long>(set.LastModified());
}

} // namespace

// A null quantity stays null in the file, while a null unit price or amount is stored as 0. The
// ListID in the buffer is not what the new row gets.
TEST_F(EstFileTest, NewLineStoresNullQuantityZeroPriceAndGetsItsListIdFromTheDatabase)
{
    CEstItemData line;
    // 99 separates two rules: InitNewLine leaves the buffer's ListID alone, and storing a new row
    // does not pass it on to the file.
    line.m_ListID = 99;
    line.SetDirty(1);
    line.InitNewLine(5, 0);
    EXPECT_EQ(line.m_ListID, 99);
    EXPECT_EQ(line.IsDirty(), 0);
    EXPECT_EQ(line.m_Code, "    ");
    EXPECT_EQ(line.m_LowerCode, "0000");
    EXPECT_EQ(line.m_SyokeiListID, -1);
    EXPECT_EQ(line.m_KakeFlag1, ' ');
    line.m_Suryo1 = Currency::null();
    line.m_Tanka1 = Currency::null();
    line.m_Kingaku2 = Currency::null();

    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    // The same node as in InitNewLine above; with another filter the Requery would not bring the
    // new row back.
    set.SetUpperIDFilter(5);
    set.OpenAndCount();
    set.AddNew();
    line.StoreToSet(&set);
    set.Update();
    set.Requery();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_GT(set.m_ListID, 0);
    EXPECT_NE(set.m_ListID, 99);
    EXPECT_EQ(set.m_Suryo1.status(), Currency::Status::Null);
    EXPECT_EQ(set.m_Tanka1, Currency());
    EXPECT_EQ(set.m_Kingaku2, Currency());
    EXPECT_EQ(set.m_Suryo2, Currency());

    CEstItemData back;
    back.LoadFromSet(&set);
    EXPECT_EQ(back.m_ListID, set.m_ListID);
    EXPECT_EQ(back.m_Suryo1.status(), Currency::Status::Null);
    // Reads the column itself, so a real SQL NULL is told from a 0 whatever the record set makes
    // of it.
    auto db = platform::db::Database::open(m_path);
    EXPECT_TRUE(db->queryValue("SELECT Suryo1 FROM EstItem")->isNull());
    EXPECT_EQ(db->queryValue("SELECT Tanka1 FROM EstItem")->toInt64(), 0);
}

TEST_F(EstFileTest, EveryFieldOfTheListTravelsBetweenBufferSetAndFile)
{
    // A distinct value in every field, by the one field list.
    CEstItemData line;
    // Counts the filled fields, so two fields mixed up on the way come back with the wrong value.
    // If field 6 is a quantity, it gets 6 x 12345 = 74070 units.
    int n = 0;
#define QVX_FILL_Text(name) line.m_##name = "t" + std::to_string(++n);
#define QVX_FILL_Quantity(name) line.m_##name = Currency::fromUnits(++n * 12345);
// An alias without parameters: after it is replaced, the preprocessor scans again and calls the
// quantity macro with the name that follows.
#define QVX_FILL_Money QVX_FILL_Quantity
#define QVX_FILL_Long(name) line.m_##name = 1000 + ++n;
// Left empty because the database assigns the key; the counter does not advance for it.
#define QVX_FILL_Key(name)
// 'A' is 65, so the byte holds up to field 190 (255); beyond that the cast would wrap.
#define QVX_FILL_Byte(name) line.m_##name = static_cast<std::uint8_t>('A' + ++n);
#define QVX_FILL(kind, name, initial) QVX_FILL_##kind(name)
    QVX_ESTITEM_FIELDS(QVX_FILL)
#undef QVX_FILL

    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.Open();
    set.AddNew();
    line.StoreToSet(&set);
    set.Update();
    set.Requery();
    ASSERT_FALSE(set.IsEOF());
    CEstItemData back;
    back.LoadFromSet(&set);
#define QVX_SAME_Key(name) EXPECT_GT(back.m_##name, 0);
// #name turns the field into text, so a failure says which field was lost.
#define QVX_SAME_OTHER(name) EXPECT_EQ(back.m_##name, line.m_##name) << #name;
#define QVX_SAME_Text QVX_SAME_OTHER
#define QVX_SAME_Quantity QVX_SAME_OTHER
#define QVX_SAME_Money QVX_SAME_OTHER
#define QVX_SAME_Long QVX_SAME_OTHER
#define QVX_SAME_Byte QVX_SAME_OTHER
#define QVX_SAME(kind, name, initial) QVX_SAME_##kind(name)
    QVX_ESTITEM_FIELDS(QVX_SAME)
#undef QVX_SAME
}

// Counting must not move a set that already stands on a row, and a position without a line is an
// ordinary answer of 0, not a message to the user.
TEST_F(EstFileTest, CountRecordsKeepsThePositionAndFindOrder1ReportsMissingLinesQuietly)
{
    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.SetUpperIDFilter(7);
    EXPECT_EQ(set.OpenAndCount(), 0);
    EXPECT_TRUE(set.IsBOF() && set.IsEOF());
    EXPECT_EQ(set.FindOrder1(0), 0);
    for (long order = 0; order < 3; ++order)
        addLine(set, 7, order);
    addLine(set, 8, 0); // another node's line
    set.Close();

    EXPECT_EQ(set.OpenAndCount(), 3);
    EXPECT_EQ(set.m_Order1, 2); // the first count leaves the set on its last row
    set.MoveFirst();
    EXPECT_EQ(set.CountRecords(), 3);
    EXPECT_EQ(set.m_Order1, 0); // a later count returns to the row it was on
    EXPECT_EQ(set.FindOrder1(1), 1);
    EXPECT_EQ(set.m_Order1, 1);
    EXPECT_EQ(set.FindOrder1(3), 0);
    EXPECT_EQ(set.FindOrder1(-1), 0);
    EXPECT_TRUE(m_host.m_messages.empty());
}

// The second and third names would match if quotes were dropped, or if the text after a quote were
// read as part of the condition.
TEST_F(EstFileTest, FilterWithAQuotedNameMatchesExactlyThatName)
{
    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.SetUpperIDFilter(1);
    set.OpenAndCount();
    addLine(set, 1, 0, "O'Brien");
    addLine(set, 1, 1, "OBrien");
    addLine(set, 1, 2, "O'Brien' Or '1'='1");
    set.Close();
    set.AddFilter("[Name1]=" + estdata::JetQuote("O'Brien"));
    EXPECT_EQ(set.OpenAndCount(), 1);
    EXPECT_EQ(set.m_Name1, "O'Brien");
}

TEST_F(EstFileTest, RollbackUndoesTheInnerLevelAndTellsTheFilesWindows)
{
    CEstItemSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.SetUpperIDFilter(3);
    set.OpenAndCount();
    set.BeginTrans();
    addLine(set, 3, 0, "kept");
    set.BeginTrans();
    // Transactions nest by count: the Rollback below takes back the second level and leaves the
    // first open for CommitTrans.
    EXPECT_EQ(set.GetTransDepth(), 2);
    addLine(set, 3, 1, "undone");
    set.Rollback();
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].path, m_path);
    EXPECT_EQ(m_host.m_notices[0].data.m_flags, EstUpdateData::ReloadCell);
    set.CommitTrans();
    EXPECT_EQ(set.GetTransDepth(), 0);
    set.Close();
    EXPECT_EQ(set.OpenAndCount(), 1);
    EXPECT_EQ(set.m_Name1, "kept");

    // A rollback of the whole transaction leaves nothing, even across a closed set.
    set.BeginTrans();
    addLine(set, 3, 1, "gone");
    // The transaction outlives the open rows: it can still be rolled back after Close, and the
    // reopened set then holds the one kept line.
    set.Close();
    set.Rollback();
    EXPECT_EQ(set.OpenAndCount(), 1);
    EXPECT_EQ(m_host.m_notices.size(), 2u);
}

TEST_F(EstFileTest, ModifiedFlagIsKeptPerFileAndOnlyCountedUpdatesRaiseIt)
{
    std::string other = newFile("other.QV1");
    // Both sets share one host, so the flags can differ only by file path.
    CEstItemSet a(m_host), b(m_host);
    a.SetDefaultDBName(m_path);
    b.SetDefaultDBName(other);
    a.OpenAndCount();
    b.OpenAndCount();
    addLine(a, 0, 0); // UpdateRecordset(..., 1): not an edit
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));

    a.MoveFirst();
    // Edit without a changed field is enough: UpdateRecordset with 0 marks the file as modified.
    a.Edit();
    UpdateRecordset(&a, 0);
    addLine(b, 0, 0);
    b.MoveFirst();
    b.Edit();
    UpdateRecordset(&b, 0);
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));
    EXPECT_TRUE(m_host.m_flags.isModified(other));

    // Closing B without saving clears B's flag only: A still asks to be saved.
    m_host.m_flags.clear(other);
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));
    EXPECT_FALSE(m_host.m_flags.isModified(other));

    // A plain Update of an item set leaves the flag alone.
    b.Edit();
    b.m_Name1 = "x";
    b.Update();
    EXPECT_FALSE(m_host.m_flags.isModified(other));
}
