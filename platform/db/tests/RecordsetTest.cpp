// Keyset record sets: filters and sorts, finds with Jet criteria, edits, deletes, bookmarks.
#include "platform/db/Recordset.h"

#include "platform/db/DbException.h"
#include "platform/db/tests/DbFixture.h"

#include <functional>
#include <gtest/gtest.h>

using platform::Currency;
using platform::db::Database;
using platform::db::DbException;
using platform::db::EditMode;
using platform::db::Recordset;
using platform::db::Value;

namespace {

// Number of the DbException that f throws, 0 when it throws none.
int errorOf(const std::function<void()>& f)
{
    try {
        // Only a DbException becomes a number. Another exception passes through to the test, so 0
        // means that f returned normally.
        f();
    } catch (const DbException& e) {
        return e.number();
    }
    return 0;
}

// Name1 of every row from the current one to EOF.
std::string walk(Recordset& rs)
{
    std::string out;
    while (!rs.IsEOF()) {
        out += (out.empty() ? "" : ",") + rs.getText("Name1");
        // The walk leaves the set at EOF, so a second walk of the same set needs a MoveFirst
        // before it.
        rs.MoveNext();
    }
    return out;
}

// Joins Name1 of each match in keyset order: FindFirst starts at the top wherever the set stands,
// and FindNext goes on behind the last match until it returns false. A failed find does not move,
// so the set ends on its last match.
std::string findAll(Recordset& rs, const std::string& criteria)
{
    std::string out;
    for (bool found = rs.FindFirst(criteria); found; found = rs.FindNext(criteria))
        out += (out.empty() ? "" : ",") + rs.getText("Name1");
    return out;
}

// GoogleTest makes a new object for each test, and with it a new file, so a test may delete or
// change rows without a thought for the others.
struct RecordsetTest : dbtest::DbFixture, ::testing::Test
{
};

TEST_F(RecordsetTest, FilterAndSortGiveTheKeyset)
{
    struct Case
    {
        const char* filter;
        const char* sort;
        const char* expected;
    };
    // An empty filter takes all rows, and one that matches nothing gives an empty walk, not an
    // error. In the third case UpperID 2 comes first (gamma, delta), then the four rows of UpperID
    // 1 by Order1 from 0 to 3.
    const Case cases[] = {
        {"[UpperID] = 1", "[Order1],[Order2]", "alpha,it's,Beta,50%_off"},
        {"UpperID = 2", "[Order1] DESC", "delta,gamma"},
        {"", "[UpperID] DESC, [Order1]", "gamma,delta,alpha,it's,Beta,50%_off"},
        {"[UpperID]=1 And [Order1] >= 2", "", "Beta,50%_off"},
        {"[Name1] = 'BETA'", "", "Beta"}, // the column is NOCASE, as Jet compares text
        {"[UpperID] = 99", "", ""},
    };
    for (const Case& c : cases) {
        Recordset rs;
        // The table is EstItem in the schema: names are matched without regard to case.
        rs.open(db, "estitem", c.filter, c.sort);
        EXPECT_EQ(walk(rs), c.expected) << c.filter << " / " << c.sort;
    }
}

TEST_F(RecordsetTest, EmptySetIsAtBofAndEofAndMovesRaise3021)
{
    Recordset rs;
    rs.open(db, "[EstItem]", "[UpperID] = 99");
    // Both flags true at once is what marks an empty set; a set with rows that has run off one end
    // shows only that end's flag.
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    // With no row to stand on, moves, reads and edits all raise 3021. The field asked for below
    // does exist, so the number is about the missing row, not the name.
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.MoveLast(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.getLong("Order1"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.Edit(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.Delete(); }), 3021);
}

TEST_F(RecordsetTest, MovesBookmarksAndErrorNumbers)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1]");
    EXPECT_EQ(rs.GetRecordCount(), 4);
    rs.MoveLast();
    EXPECT_EQ(rs.getText("name1"), "50%_off");
    // Positions count from 0, so the last of four rows is at 3.
    EXPECT_EQ(rs.GetAbsolutePosition(), 3);
    // One step past the last row is allowed and reaches EOF; only a further MoveNext raises. A
    // loop that tests IsEOF before each move therefore never sees the error.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.getText("Name1"); }), 3021);
    // EOF counts as the place after the last row: here that is 4, and 4 - 2 = 2 is Beta.
    rs.Move(-2);
    EXPECT_EQ(rs.getText("Name1"), "Beta");
    const auto mark = rs.GetBookmark();
    // A move too far back stops at BOF without an error, the mirror of EOF above. The bookmark
    // taken before still leads back to its row from there.
    rs.Move(-10);
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(errorOf([&] { rs.MovePrev(); }), 3021);
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.getText("Name1"), "Beta");
    rs.SetAbsolutePosition(1);
    EXPECT_EQ(rs.getText("Name1"), "it's");

    // An unknown field raises 3265 by name and by index alike, while a known field set without a
    // preceding Edit or AddNew raises 3020, as does an Update with nothing begun.
    EXPECT_EQ(errorOf([&] { rs.getLong("NoSuchField"); }), 3265);
    EXPECT_EQ(errorOf([&] { rs.getLong(99); }), 3265);
    EXPECT_EQ(errorOf([&] { rs.setLong("Order1", 1); }), 3020);
    EXPECT_EQ(errorOf([&] { rs.Update(); }), 3020);
    // A bookmark is a row's key, and a key that is not in the keyset raises 3021 like any other
    // missing row.
    EXPECT_EQ(errorOf([&] { rs.SetBookmark(123456); }), 3021);
    EXPECT_EQ(errorOf([&] {
                  Recordset other;
                  other.open(db, "NoTable");
              }),
              3078);
}

TEST_F(RecordsetTest, FindWithJetCriteria)
{
    struct Case
    {
        const char* criteria;
        const char* expected;
    };
    // The sort used below puts the rows as alpha, it's, Beta, 50%_off, gamma, delta, and the
    // expected lists follow that order. The NULL Suryo1 of it's satisfies no comparison: for >=
    // 2.5 the values 10000, 25000 and 30000 match, 0 and -5000 do not, and it's is left out.
    const Case cases[] = {
        {"[Name1] = 'it''s'", "it's"},
        {"Name1 = \"it's\"", "it's"},
        {"[UpperID] = 1 AND [Order1] = 2", "Beta"},
        {"[UpperID]=2 OR [Order1] = 0", "alpha,gamma,delta"},
        {"[Select] = 1", "it's,gamma"},            // keyword-named column
        {"[Select] = True", "it's,50%_off,gamma"}, // any non-zero is true (Jet's True is -1)
        {"[Select] = False", "alpha,Beta,delta"},
        {"[Suryo1] Is Null", "it's"},
        {"NOT [Suryo1] IS NOT NULL", "it's"},
        {"[Suryo1] < -1000", "delta"},
        {"[Suryo1] >= 2.5", "alpha,Beta,50%_off"},
        {"[Name1] Like 'a*'", "alpha"},
        {"[Name1] Like '?eta'", "Beta"},
        {"[Name1] Like '*[%]*'", "50%_off"}, // % and _ are not wildcards for Jet
        {"[Name1] Like '*_*'", "50%_off"},
        {"[Name1] Not Like '*a'", "it's,50%_off"},
        {"([UpperID] = 1 OR [UpperID] = 2) AND NOT ([Order1] <> 1)", "it's,delta"},
        {"[Name1] = 'nobody'", ""},
    };
    Recordset rs;
    // One set serves all the cases, which also shows that a find is not affected by where the one
    // before it ended.
    rs.open(db, "EstItem", "", "[UpperID],[Order1]");
    for (const Case& c : cases)
        EXPECT_EQ(findAll(rs, c.criteria), c.expected) << c.criteria;
}

TEST_F(RecordsetTest, FindDirectionsAndNoMatchKeepsPosition)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1]");
    // Order1 below 3 holds for alpha, it's and Beta; searched from the end, Beta at 2 comes first.
    ASSERT_TRUE(rs.FindLast("[Order1] < 3"));
    EXPECT_EQ(rs.getText("Name1"), "Beta");
    // FindPrev begins before the current row. Beta itself matches too, and a search that included
    // it would never get away from it.
    ASSERT_TRUE(rs.FindPrev("[Order1] < 3"));
    EXPECT_EQ(rs.getText("Name1"), "it's");
    // Only Beta and 50%_off lie behind it's, so alpha with Order1 0 is not found: a find does not
    // wrap around to the start.
    EXPECT_FALSE(rs.FindNext("[Order1] = 0"));
    EXPECT_EQ(rs.getText("Name1"), "it's");
    EXPECT_FALSE(rs.FindFirst("[UpperID] = 2")); // outside the keyset
    EXPECT_EQ(rs.getText("Name1"), "it's");
}

TEST_F(RecordsetTest, MalformedOrHostileCriteriaAreRejectedAndChangeNothing)
{
    struct Case
    {
        const char* text;
        int number;
    };
    // Text that does not parse gives 3075, and a well-formed criterion on a name that is not a
    // field gives 3070. The text with the closing bracket before OR would balance only if it were
    // pasted between the brackets of a larger statement, so it has to be judged on its own.
    const Case cases[] = {
        {"1=1; DROP TABLE EstItem", 3075},
        {"[Name1]='' OR 1=1 --", 3075},
        {"[Name1]='x' /* */", 3075},
        {"[Name1] = 'unterminated", 3075},
        {"[Name1] =", 3075},
        {"[Order1] = 1 [Order2] = 2", 3075},
        {"[Name1] Like [Name1]", 3075},
        {"(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1)))))))))))))))))))))"
         "))))))))))))))))))))))))))))))))))))))))))))))))",
         3075},
        {"[Nope] = 1", 3070},
        {"sqlite_master = 1", 3070},
        {"[Name1]) OR (1=1", 3075},
        {"", 3075},
    };
    Recordset rs;
    rs.open(db, "EstItem");
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { rs.FindFirst(c.text); }), c.number) << c.text;
        // Each text is tried as a filter too and must give the same number. The empty one is left
        // out: a find needs a criterion, but an empty filter is valid and means all rows.
        if (*c.text) {
            EXPECT_EQ(errorOf([&] {
                          Recordset other;
                          other.open(db, "EstItem", c.text);
                      }),
                      c.number)
                << c.text;
        }
    }
    // The sort is parsed like the criteria: a second statement behind it is refused, and so is the
    // comma with no field after it in the next check.
    EXPECT_EQ(errorOf([&] {
                  Recordset other;
                  other.open(db, "EstItem", "", "[Order1]; DROP TABLE EstItem");
              }),
              3075);
    EXPECT_EQ(errorOf([&] {
                  Recordset other;
                  other.open(db, "EstItem", "", "[Order1] DESC,");
              }),
              3075);
    // A literal is only ever a literal.
    EXPECT_FALSE(rs.FindFirst("[Name1] = ''' OR 1=1 --'"));
    // The table still exists with its six rows, so none of the refused texts was run even in part.
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstItem")->toInt64(), 6);
}

TEST_F(RecordsetTest, AddNewUsesDefaultsJoinsKeysetAndKeepsPosition)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 2", "[Order1]");
    ASSERT_EQ(rs.getText("Name1"), "gamma");
    rs.AddNew();
    EXPECT_EQ(rs.editMode(), EditMode::AddNew);
    // The new buffer is filled with the table's declared defaults before anything is stored. The
    // key stays NULL because the table assigns it at the insert.
    EXPECT_EQ(rs.getLong("SyokeiListID"), -1);
    EXPECT_EQ(rs.getText("KakeFlag1"), " ");
    EXPECT_TRUE(rs.isNull("ListID"));
    rs.setLong("UpperID", 7); // does not match the filter: joins the keyset anyway
    rs.setText("Name1", "新しい行");
    rs.Update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    // Update goes back to the row that was current before AddNew, so the count rises from 2 to 3
    // while gamma stays current. The new row is reached through LastModified.
    EXPECT_EQ(rs.getText("Name1"), "gamma");
    EXPECT_EQ(rs.GetRecordCount(), 3);
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs.getText("Name1"), "新しい行");
    // The bookmark is the value of the INTEGER PRIMARY KEY, so the two can be compared directly.
    EXPECT_EQ(rs.getLong("ListID"), rs.LastModified());
    EXPECT_EQ(rs.getLong("SyokeiListID"), -1); // default applied by the table
    // The added key stands at the end of the keyset whatever the sort says; Requery is what puts
    // it in its sorted place.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());

    // Adding at EOF stays at EOF; adding to an empty set makes it non-empty.
    rs.AddNew();
    rs.setLong("UpperID", 7);
    rs.Update();
    EXPECT_TRUE(rs.IsEOF());
    Recordset empty;
    empty.open(db, "EstItem", "[UpperID] = 99");
    // Nothing is set before the Update: a row made of defaults alone is still inserted and still
    // joins, although its UpperID of 0 does not match the filter.
    empty.AddNew();
    empty.Update();
    // Only the two flags together would mean an empty set. Where exactly the set stands beside its
    // new row is left open here.
    EXPECT_FALSE(empty.IsBOF() && empty.IsEOF());
    EXPECT_EQ(empty.GetRecordCount(), 1);
}

TEST_F(RecordsetTest, UpdateWritesOnlyTheChangedFields)
{
    Recordset a, b;
    a.open(db, "EstItem", "[Name1] = 'Beta'");
    b.open(db, "EstItem", "[Name1] = 'Beta'");
    a.Edit();
    // Both buffers are now filled with Order2 = 0. If an update wrote the whole buffer, a's would
    // put that 0 back over the 9 that b stores first.
    b.Edit();
    b.setLong("Order2", 9);
    b.Update();
    a.setText("Name1", "Beta2");
    a.Update();
    EXPECT_EQ(a.getText("Name1"), "Beta2");
    EXPECT_EQ(a.getLong("Order2"), 9); // b's change survived a's update
    EXPECT_EQ(a.LastModified(), a.GetBookmark());
    // Move(0) stays on the row but reads it again; without it b could still show the row as it was
    // after its own update.
    b.Move(0);
    EXPECT_EQ(b.getText("Name1"), "Beta2"); // other record sets see it when they move
}

TEST_F(RecordsetTest, AnEditWritesNothingWhenEveryFieldKeepsItsValue)
{
    Recordset rs;
    rs.open(db, "EstItem", "[Name1] = 'Beta'");
    // The counter shows whether anything was written at all, which the values could not, since
    // writing an equal value leaves them the same.
    const std::uint64_t before = db->changeCounter();
    rs.Edit();
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i) != "ListID")
            rs.setValue(i, rs.getValue(i)); // what a bound record set does with unchanged members
    rs.Update();
    EXPECT_EQ(db->changeCounter(), before);
    EXPECT_EQ(rs.LastModified(), rs.GetBookmark());

    rs.Edit();
    rs.setLong("Suryo1", 1);     // a change...
    // 25000 is Beta's stored Suryo1. Changes are judged by comparing values at Update, not by
    // whether a setter was called.
    rs.setLong("Suryo1", 25000); // ...taken back is no change
    rs.Update();
    EXPECT_EQ(db->changeCounter(), before);

    // 1 and 1.0 differ in type: the field counts as changed and is written.
    rs.Edit();
    rs.setValue("Suryo1", Value(25000.0));
    rs.Update();
    // The INTEGER column turns 25000.0 back into the integer 25000, so the stored value ends as it
    // was and only the counter tells that one row was written.
    EXPECT_EQ(db->changeCounter(), before + 1);
}

TEST_F(RecordsetTest, AfterAnUpdateTheFieldsShowWhatTheTableStored)
{
    db->execute(
        "CREATE TABLE Logged (Id INTEGER PRIMARY KEY, Num INTEGER, Note TEXT, Stamp INTEGER DEFAULT 0)");
    // It fires on Num alone, so its own update of Stamp does not set it off again, and one change
    // of Num adds exactly 1.
    db->execute("CREATE TRIGGER LoggedStamp AFTER UPDATE OF Num ON Logged BEGIN "
                "UPDATE Logged SET Stamp = Stamp + 1 WHERE Id = new.Id; END");
    db->execute("INSERT INTO Logged (Num, Note) VALUES (1, 'a')");

    Recordset items;
    items.open(db, "EstItem", "[Name1] = 'alpha'");
    items.Edit();
    items.setText("Suryo1", "42"); // the INTEGER column keeps the number, not the text
    items.setLong("Order2", 7);
    items.Update();
    // The buffer held the text '42', and the column's affinity made it an integer on storing.
    // Getting the integer here means that the fields were read from the table after the write.
    EXPECT_EQ(items.getValue("Suryo1"), Value(42));
    EXPECT_EQ(items.getValue("Order2"), Value(7));

    Recordset logged;
    logged.open(db, "Logged");
    logged.Edit();
    logged.setLong("Num", 2);
    logged.Update();
    EXPECT_EQ(logged.getLong("Num"), 2);
    // Stamp was never set through the set; it went from its default 0 to 1 inside the same
    // statement.
    EXPECT_EQ(logged.getLong("Stamp"), 1); // written by the trigger behind the update
}

TEST_F(RecordsetTest, AnUnchangedEditOfARowDeletedMeanwhileStillRaises3167)
{
    Recordset a, b;
    a.open(db, "EstItem", "[Name1] = 'Beta'");
    b.open(db, "EstItem", "[Name1] = 'Beta'");
    a.Edit();
    a.setValue("Name1", a.getValue("Name1"));
    b.Delete();
    // No field of a's edit differs, so there is nothing to write, yet Update must still find out
    // that the row is gone. The failed update also ends the edit, so the set is not left with an
    // open buffer.
    EXPECT_EQ(errorOf([&] { a.Update(); }), 3167);
    EXPECT_EQ(a.editMode(), EditMode::None);
}

TEST_F(RecordsetTest, CancelUpdateAndMovesDropTheBuffer)
{
    Recordset rs;
    rs.open(db, "EstItem", "", "[ListID]");
    rs.Edit();
    rs.setText("Name1", "changed");
    EXPECT_EQ(rs.getText("Name1"), "changed"); // getters read the edit buffer
    rs.CancelUpdate();
    EXPECT_EQ(rs.getText("Name1"), "alpha");
    // The first cancel ended the edit, so the second one has nothing to cancel and raises.
    EXPECT_EQ(errorOf([&] { rs.CancelUpdate(); }), 3020);
    rs.Edit();
    rs.setText("Name1", "changed");
    // A move drops the open edit without writing it and without an error. Callers have to call
    // Update before they move, or the change is lost.
    rs.MoveNext();
    rs.MovePrev();
    EXPECT_EQ(rs.getText("Name1"), "alpha");
    EXPECT_EQ(rs.editMode(), EditMode::None);
}

TEST_F(RecordsetTest, DeletedRowsAreSkippedAndNotCounted)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1]");
    rs.MoveNext(); // it's
    rs.Delete();
    // After a delete the set still stands on the place of the deleted row: reads and bookmarks
    // raise 3021 until it moves, and the next MoveNext leads to the row behind it, Beta, without
    // skipping one.
    EXPECT_EQ(errorOf([&] { rs.getText("Name1"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.GetBookmark(); }), 3021);
    EXPECT_EQ(rs.GetRecordCount(), 3);
    rs.MoveNext();
    EXPECT_EQ(rs.getText("Name1"), "Beta");

    // Deleted through another path on the same connection.
    db->execute("DELETE FROM EstItem WHERE Order1 = ?1 AND UpperID = 1", {Value(3)});
    // The delete by SQL did not go through this set, yet 50%_off is no longer counted: of the four
    // keys, two are still rows.
    EXPECT_EQ(rs.GetRecordCount(), 2);
    // From Beta the only key left is that of the deleted 50%_off. The move passes over it to EOF
    // instead of stopping on a row that cannot be read.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    rs.MoveFirst();
    EXPECT_EQ(walk(rs), "alpha,Beta");
    // The same holds from the other end: the last key has no row any more, so MoveLast settles on
    // the one before it.
    rs.MoveLast();
    EXPECT_EQ(rs.getText("Name1"), "Beta");

    Recordset all;
    all.open(db, "EstItem", "[UpperID] = 1");
    db->execute("DELETE FROM EstItem");
    // A set whose rows have all been deleted behaves like one opened empty, with both flags true,
    // although its keys were taken while the rows existed.
    EXPECT_EQ(all.GetRecordCount(), 0);
    EXPECT_EQ(errorOf([&] { all.MoveFirst(); }), 3021);
    EXPECT_TRUE(all.IsBOF() && all.IsEOF());
}

// A write between every two moves leaves nothing worth reading ahead: the set then reads one row at
// a time, and still sees each row as stored and skips a row deleted meanwhile.
TEST_F(RecordsetTest, MovesAmongWritesReadRowByRowAndSkipRowsDeletedMeanwhile)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1]");
    std::string seen;
    // Each pass shows what the one before it stored, then writes pass + 1. The last pass, number
    // 2, reads the 2 written by pass 1, hence the :2 behind each name.
    for (int pass = 0; pass < 3; ++pass) {
        seen.clear();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            seen +=
                (seen.empty() ? "" : ",") + rs.getText("Name1") + ":" + std::to_string(rs.getLong("Order2"));
            rs.Edit();
            rs.setLong("Order2", pass + 1);
            rs.Update();
            // The row deleted is the very next one, and it goes while the set stands on it's. Had
            // Beta been read ahead, the following MoveNext would still show it.
            if (pass == 2 && rs.getText("Name1") == "it's")
                db->execute("DELETE FROM EstItem WHERE Name1 = 'Beta'");
        }
    }
    EXPECT_EQ(seen, "alpha:2,it's:2,50%_off:2");
    EXPECT_EQ(rs.GetRecordCount(), 3);
}

TEST_F(RecordsetTest, RollbackUndoesAddsEditsAndDeletesOfTheTransaction)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1]");
    db->BeginTrans();
    rs.AddNew();
    rs.setLong("UpperID", 1);
    rs.setLong("Order1", 4);
    rs.Update();
    // AddNew kept the position, so this edits alpha and not the row just added.
    rs.Edit();
    rs.setText("Name1", "edited");
    rs.Update();
    rs.MoveLast();
    rs.MovePrev();
    // MoveLast went to the added row, so one step back is 50%_off. The count is 4 + 1 - 1 = 4.
    rs.Delete();
    EXPECT_EQ(rs.GetRecordCount(), 4);
    db->Rollback();

    EXPECT_EQ(rs.GetRecordCount(), 4); // the added row is gone, the deleted one is back
    // The count is 4 both before and after the rollback, though for different rows. The walk after
    // a requery is what shows that the original four are back, alpha under its old name.
    rs.Requery();
    EXPECT_EQ(walk(rs), "alpha,it's,Beta,50%_off");
}

// A keyset sorted by several fields has them all in its order: rows that agree on every field but
// the last are put in order by it, also where a field's collation makes texts agree.
TEST_F(RecordsetTest, RowsThatAgreeOnTheFirstSortFieldsAreOrderedByTheNext)
{
    // The rows that follow are inserted against the wanted order (a5 before a2, c1 before c0), so
    // a sort that dropped its last field could not come out right by insertion order.
    db->execute("DELETE FROM EstItem");
    db->execute(
        "INSERT INTO EstItem (UpperID, Order1, Order2, Name1) VALUES (1, 0, 5, 'a5'), (1, 0, 2, 'a2'),"
        " (1, 1, 0, 'b'), (1, 2, 1, 'c1'), (1, 2, 0, 'c0'), (2, 0, 0, 'd'), (2, 1, 0, 'e'),"
        " (3, 0, 2, 'Beta'), (3, 1, 1, 'beta')");
    struct Case
    {
        const char* filter;
        const char* sort;
        const char* expected;
    };
    // In the fourth case only Order1 runs downwards: c0 and c1 at 2, b at 1, a2 and a5 at 0, with
    // Order2 still rising inside each group.
    const Case cases[] = {
        {"", "[UpperID],[Order1],[Order2]", "a2,a5,b,c0,c1,d,e,Beta,beta"},
        {"[UpperID] = 1", "[Order1],[Order2]", "a2,a5,b,c0,c1"},
        {"[UpperID] = 2", "[Order1],[Order2]", "d,e"},
        {"[UpperID] = 1", "[Order1] DESC,[Order2]", "c0,c1,b,a2,a5"},
        {"[UpperID] = 3", "[Name1],[Order2]", "beta,Beta"}, // NOCASE: the names agree
    };
    for (const Case& c : cases) {
        Recordset rs;
        rs.open(db, "EstItem", c.filter, c.sort);
        EXPECT_EQ(walk(rs), c.expected) << c.filter << " / " << c.sort;
    }

    Recordset rs;
    rs.open(db, "EstItem", "", "[UpperID],[Order1],[Order2]");
    // a2 moves from Order2 2 to 9 and so behind a5 with its 5. Both have Order1 0, so the part
    // comes out right only if its keys are sorted by the last field too.
    db->execute("UPDATE EstItem SET Order2 = 9 WHERE Name1 = 'a2'");
    rs.RequeryPart("UpperID", Value(1));
    EXPECT_EQ(walk(rs), "a5,a2,b,c0,c1,d,e,Beta,beta");
    db->execute("UPDATE EstItem SET Order1 = 1, Order2 = 3 WHERE Name1 = 'd'");
    rs.RequeryPart("UpperID", Value(2));
    rs.MoveFirst();
    EXPECT_EQ(walk(rs), "a5,a2,b,c0,c1,e,d,Beta,beta") << "d and e agree on Order1";
}

TEST_F(RecordsetTest, AppendIsAddNewSetAndUpdateInOneCall)
{
    Recordset rs;
    rs.open(db, "EstItem", "[UpperID] = 2", "[Order1]");
    ASSERT_EQ(rs.getText("Name1"), "gamma");
    // The two lists run in parallel: the value at a place goes to the field whose index is at the
    // same place.
    const std::vector<int> fields{rs.fieldIndex("UpperID"), rs.fieldIndex("Order1"), rs.fieldIndex("Name1")};
    const std::vector<Value> values{Value(2), Value(5), Value("新しい行")};
    const std::int64_t key = rs.Append(fields, values);
    EXPECT_EQ(rs.getText("Name1"), "gamma") << "the position stays";
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(rs.LastModified(), key);
    rs.SetBookmark(key);
    EXPECT_EQ(rs.getText("Name1"), "新しい行");
    EXPECT_EQ(rs.getLong("SyokeiListID"), -1) << "the others take their defaults";
    EXPECT_EQ(rs.getText("KakeFlag1"), " ");
    // Three fields with one value are refused before anything is stored, which the unchanged count
    // confirms.
    EXPECT_EQ(errorOf([&] { rs.Append(fields, std::vector<Value>{Value(2)}); }), 3251);
    EXPECT_EQ(rs.GetRecordCount(), 3);
    rs.Requery();
    // Order1 5 sorts the new row behind delta with its 1.
    EXPECT_EQ(walk(rs), "gamma,delta,新しい行");
}

// RequeryPart takes again only the keys of the rows of one value of the sort's first field (and of the
// values of rows the set itself added) and puts them where Requery would: the set then walks, counts,
// finds and jumps as one requeried whole. A set
// it cannot serve that way (a filter, another sort, a NULL value, a row after the part it never took)
// is requeried whole; the change outside the part those cases make shows that it was.
TEST_F(RecordsetTest, RequeryPartPutsThePartWhereRequeryWould)
{
    struct Case
    {
        const char* what;
        const char* filter;
        const char* sort;
        long part; // 0: NULL
        std::function<void(Recordset&)> change;
        const char* expected; // the walk after RequeryPart, from the first row
    };
    // Adds through the set, so the key joins the keyset at its end, and it is up to RequeryPart to
    // bring it to its sorted place.
    const auto add = [](Recordset& rs, long upper, long order1, const char* name) {
        rs.AddNew();
        rs.setLong("UpperID", upper);
        rs.setLong("Order1", order1);
        rs.setText("Name1", name);
        rs.Update();
    };
    const Case cases[] = {
        {"rows added through the set into the first part, its rows moved", "", "[UpperID],[Order1]", 1,
         [&](Recordset& rs) {
             // The rows at 1, 2 and 3 go to 3, 4 and 5, which leaves 1 and 2 free for the two new
             // ones; alpha stays at 0.
             db->execute("UPDATE EstItem SET Order1 = Order1 + 2 WHERE UpperID = 1 AND Order1 >= 1");
             add(rs, 1, 1, "new1");
             add(rs, 1, 2, "new2");
         },
         "alpha,new1,new2,it's,Beta,50%_off,gamma,delta,omega"},
        {"a row written into the middle part by SQL, one deleted there and one elsewhere", "",
         "[UpperID],[Order1],[Order2]", 2,
         [&](Recordset&) {
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (2, 2, 'eps')");
             // gamma lies in the part asked for, alpha outside it. The key of alpha is not taken
             // again, but a key without a row is passed over in walks and counts.
             db->execute("DELETE FROM EstItem WHERE Name1 IN ('gamma', 'alpha')");
         },
         "it's,Beta,50%_off,delta,eps,omega"},
        {"a new part between two", "", "[UpperID],[Order1]", 3, [&](Recordset& rs) { add(rs, 3, 0, "zeta"); },
         "alpha,it's,Beta,50%_off,gamma,delta,zeta,omega"},
        {"a new part at the end", "", "[UpperID],[Order1]", 9, [&](Recordset& rs) { add(rs, 9, 0, "last"); },
         "alpha,it's,Beta,50%_off,gamma,delta,omega,last"},
        {"rows added through the set into the part and into new parts before, after, beside and at the end",
         "", "[UpperID],[Order1]", 2,
         [&](Recordset& rs) {
             add(rs, 2, 5, "two");
             // Only part 2 is asked for, yet the rows added for 9, 3, 0 and 4 must leave the end
             // of the keyset as well. three1 is added before three0, so the order inside a new
             // part is checked too.
             add(rs, 9, 0, "nine");
             add(rs, 3, 1, "three1");
             add(rs, 0, 0, "zero");
             add(rs, 3, 0, "three0");
             add(rs, 4, 0, "four");
         },
         "zero,alpha,it's,Beta,50%_off,gamma,delta,two,three0,three1,four,omega,nine"},
        {"a row added through the set with the field's default", "", "[UpperID],[Order1]", 2,
         [&](Recordset& rs) {
             add(rs, 2, 5, "two");
             // UpperID is never set here. The row is stored with the default 0 and belongs at the
             // very front, so its place has to come from the stored value.
             rs.AddNew();
             rs.setLong("Order1", 0);
             rs.setText("Name1", "default");
             rs.Update();
         },
         "default,alpha,it's,Beta,50%_off,gamma,delta,two,omega"},
        {"a row added through the set, then moved by it into a part not asked for", "", "[UpperID],[Order1]",
         2,
         [&](Recordset& rs) {
             // Added with UpperID 9 and then changed to 4: it belongs before omega with its 5.
             // Going by the value at the time of adding would put it behind omega.
             add(rs, 9, 0, "moved");
             rs.SetBookmark(rs.LastModified());
             rs.Edit();
             rs.setLong("UpperID", 4);
             rs.Update();
         },
         "alpha,it's,Beta,50%_off,gamma,delta,moved,omega"},
        {"a row that follows the part and was never taken", "", "[UpperID],[Order1]", 1,
         [&](Recordset&) {
             // The row goes to the front of part 2, right behind part 1, which is the one asked
             // for. Its key is not in the set, so the end of the part cannot be told from the
             // known keys.
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (2, -1, 'pre')");
         },
         "alpha,it's,Beta,50%_off,pre,gamma,delta,omega"},
        {"a filter", "[UpperID] <= 2", "[UpperID],[Order1]", 1,
         [&](Recordset&) {
             // The new row is in part 2 while part 1 is asked for, so it can appear in the walk
             // only if the whole set was taken again.
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (2, 5, 'late')");
         },
         "alpha,it's,Beta,50%_off,gamma,delta,late"},
        {"a sort that does not begin with the field", "", "[Order1],[UpperID]", 2,
         [&](Recordset&) {
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (1, 9, 'late')");
         },
         "alpha,gamma,omega,it's,delta,Beta,50%_off,late"},
        {"a descending sort", "", "[UpperID] DESC,[Order1]", 2,
         [&](Recordset&) {
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (1, 9, 'late')");
         },
         "omega,gamma,delta,alpha,it's,Beta,50%_off,late"},
        {"a NULL value", "", "[UpperID],[Order1]", 0,
         [&](Recordset&) {
             db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (1, 9, 'late')");
         },
         "alpha,it's,Beta,50%_off,late,gamma,delta,omega"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AUTOINCREMENT does not reuse keys, so the same rows have higher keys in each further
        // case; nothing below may rely on fixed key numbers.
        db->execute("DELETE FROM EstItem");
        db->executeScript(dbtest::Rows);
        // UpperID 5 leaves the values 3 and 4 free, so that cases can add new parts between
        // existing ones.
        db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (5, 0, 'omega')");
        Recordset rs;
        rs.open(db, "EstItem", c.filter, c.sort);
        rs.FindFirst("Name1 = 'delta'"); // the places of the keys are known before the change
        c.change(rs);
        rs.RequeryPart("UpperID", c.part ? Value(static_cast<std::int64_t>(c.part)) : Value());
        Recordset whole;
        // A set opened after the change is the measure. It is walked against the expected text as
        // well, so a mistake in the table of cases shows up as such.
        whole.open(db, "EstItem", c.filter, c.sort);
        EXPECT_EQ(walk(rs), c.expected);
        rs.MoveFirst();
        EXPECT_EQ(walk(whole), c.expected);
        EXPECT_EQ(rs.GetRecordCount(), whole.GetRecordCount());
        whole.MoveFirst();
        // The walk shows only the order. Jumping to each key and finding each name also checks
        // that the places remembered for the keys were brought up to date along with it.
        for (; !whole.IsEOF(); whole.MoveNext()) {
            rs.SetBookmark(whole.GetBookmark());
            EXPECT_EQ(rs.GetAbsolutePosition(), whole.GetAbsolutePosition());
            std::string name = whole.getText("Name1");
            // Doubles each quote so that the name can stand in a criterion: it's becomes it''s.
            // The search goes on two characters further, past the pair, or it would find the
            // inserted quote again and never end.
            for (std::size_t quote = name.find('\''); quote != std::string::npos;
                 quote = name.find('\'', quote + 2))
                name.insert(quote, 1, '\'');
            // No two names within a case are equal, so the first match must be the very row of the
            // reference set.
            EXPECT_TRUE(rs.FindFirst("[Name1] = '" + name + "'"));
            EXPECT_EQ(rs.GetBookmark(), whole.GetBookmark());
        }
    }
}

// Finds and bookmarks know where each key stands whether the keys are close together, as rowids
// mostly are, or far apart, and when a key added through the set lies far beyond the others.
TEST_F(RecordsetTest, FindsAndBookmarksServeCloseAndFarKeys)
{
    Recordset rs;
    rs.open(db, "EstItem", "", "[ListID]");
    EXPECT_TRUE(rs.FindFirst("Name1 = 'gamma'"));
    rs.AddNew();
    // The key is given explicitly, far from the 1 to 6 of the fixture's rows.
    rs.setLong("ListID", 40000000000LL);
    rs.setText("Name1", "far");
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs.getText("Name1"), "far");
    EXPECT_TRUE(rs.FindFirst("Name1 = 'Beta'"));
    EXPECT_EQ(rs.GetBookmark(), 3);
    EXPECT_TRUE(rs.FindFirst("Name1 = 'far'"));
    rs.AddNew();
    rs.setText("Name1", "next");
    rs.Update();
    // AUTOINCREMENT continues from the highest key so far, so the row added without a key gets the
    // far one plus 1.
    rs.SetBookmark(40000000001LL);
    EXPECT_EQ(rs.getText("Name1"), "next");
    rs.Requery(); // far apart from the start
    rs.SetBookmark(40000000000LL);
    EXPECT_EQ(rs.getText("Name1"), "far");
    // The six near keys take the positions 0 to 5: a position counts rows and has nothing to do
    // with the gaps between keys.
    EXPECT_EQ(rs.GetAbsolutePosition(), 6);
    EXPECT_TRUE(rs.FindFirst("Name1 = 'alpha'"));
    EXPECT_EQ(rs.GetBookmark(), 1);
    // 7 lies in the gap between two existing keys, so it must be refused and not taken to a
    // neighbour.
    EXPECT_EQ(errorOf([&] { rs.SetBookmark(7); }), 3021);
}

TEST_F(RecordsetTest, CurrencyFieldsWithNull)
{
    Recordset rs;
    rs.open(db, "EstItem", "", "[ListID]");
    // An integer in the column is the number of units as it stands, without scaling.
    EXPECT_EQ(rs.getCurrency("Suryo1"), Currency::fromUnits(10000));
    rs.MoveNext();
    EXPECT_EQ(rs.getCurrency("Suryo1").status(), Currency::Status::Null);
    // The same NULL reads as 0 through getLong, so only the currency's status or isNull tells it
    // from a stored zero.
    EXPECT_EQ(rs.getLong("Suryo1"), 0);

    rs.Edit();
    rs.setCurrency("Suryo1", Currency::fromUnits(-12345));
    rs.Update();
    EXPECT_EQ(db->queryValue("SELECT Suryo1 FROM EstItem WHERE ListID = 2")->toInt64(), -12345);
    rs.Edit();
    // An invalid amount has no number to store and is written as NULL.
    rs.setCurrency("Suryo1", Currency::invalid());
    rs.Update();
    EXPECT_TRUE(rs.isNull("Suryo1"));
    rs.Edit();
    rs.setDouble("Suryo1", 1.23456); // a REAL that found its way into the column
    rs.Update();
    // A REAL is taken as the amount itself and converted at 10000 units to one: 1.23456 gives
    // 12345.6, rounded to 12346. An integer in the same column would have been taken as units.
    EXPECT_EQ(rs.getCurrency("Suryo1"), Currency::fromUnits(12346));
}

TEST_F(RecordsetTest, KeywordNamedColumns)
{
    db->executeScript(R"(CREATE TABLE Words ("Order" INTEGER, "Select" INTEGER, "Group" TEXT, "Key" TEXT,
                         "Level" INTEGER, "Where" TEXT))");
    Recordset rs;
    rs.open(db, "Words");
    // The rows are k0, k1 and k2 with the levels 0, 2 and 4, and Select is false for k1 alone.
    for (int i = 0; i < 3; ++i) {
        rs.AddNew();
        rs.setLong("Order", i);
        rs.setBool("Select", i != 1);
        rs.setText("Group", "g");
        rs.setText("key", "k" + std::to_string(i));
        rs.setLong("Level", 2 * i);
        rs.Update();
    }
    Recordset sel;
    // Group stands without brackets and Where with them; both ways have to name the column and not
    // the SQL keyword. k0 and k2 remain, and the descending Order puts k2 first.
    sel.open(db, "Words", "[Select] = True AND Group = 'g' AND [Where] Is Null", "[Order] DESC");
    EXPECT_EQ(sel.GetRecordCount(), 2);
    EXPECT_EQ(sel.getText("Key"), "k2");
    EXPECT_TRUE(sel.FindFirst("Level = 0"));
    EXPECT_EQ(sel.getInt("Order"), 0);
    EXPECT_TRUE(sel.getBool("SELECT"));
}

TEST_F(RecordsetTest, TwoRecordSetsShareTheConnectionAndSeeChanges)
{
    auto again = Database::open(dir.path() / "." / "est.QV1");
    EXPECT_EQ(again.get(), db.get());
    Recordset a, b;
    a.open(db, "EstItem", "", "[ListID]");
    b.open(again, "EstItem", "", "[ListID]");
    // Begun through one pointer and committed below through the other: both are the same
    // connection, so there is a single transaction depth.
    again->BeginTrans(); // one transaction covers both (no deadlock inside one process)
    a.Edit();
    a.setText("Name1", "from a");
    a.Update();
    // Moving away and back makes b read its row again. It sees the change before the commit
    // because the two sets share the connection.
    b.MoveNext();
    b.MovePrev();
    EXPECT_EQ(b.getText("Name1"), "from a");
    db->CommitTrans();
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(RecordsetTest, SnapshotOfSelectIsReadOnly)
{
    Recordset rs;
    rs.openSql(
        db,
        "SELECT UpperID, count(*) AS N FROM EstItem WHERE UpperID >= ?1 GROUP BY UpperID ORDER BY UpperID",
        {Value(1)});
    // The groups are UpperID 1 with four rows and UpperID 2 with two. The alias N works as a field
    // name in either case, and index 1 means the same column.
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.getLong("n"), 4);
    rs.MoveNext();
    EXPECT_EQ(rs.getLong(1), 2);
    // Changes raise 3027 because the result of a query has no row of a table behind it. Finds are
    // refused too, with a different number, 3251.
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.Delete(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.FindFirst("N = 2"); }), 3251);
    db->execute("DELETE FROM EstItem");
    rs.MoveFirst(); // materialised: still there
    EXPECT_EQ(rs.getLong("N"), 4);
    // The query runs again with the value it was opened with; only now does the emptied table
    // show.
    rs.Requery();
    EXPECT_TRUE(rs.IsEOF() && rs.IsBOF());
}

TEST_F(RecordsetTest, ClosedAndMovedFromRecordSetsRaise3420)
{
    Recordset rs;
    // A set that was never opened, one that was moved from and one that was closed all answer with
    // 3420, which tells them from an open but empty set with its 3021.
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), 3420);
    rs.open(db, "EstItem");
    Recordset moved = std::move(rs);
    // The rows went along with the move, so the new set can be used without being opened again.
    EXPECT_EQ(moved.GetRecordCount(), 6);
    EXPECT_FALSE(rs.IsOpen()); // NOLINT(bugprone-use-after-move): checked on purpose
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), 3420);
    moved.Close();
    EXPECT_EQ(errorOf([&] { moved.GetRecordCount(); }), 3420);
}

} // namespace
