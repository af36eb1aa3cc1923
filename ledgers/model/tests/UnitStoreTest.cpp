// The unit ledger's table as the store reads and writes it.
#include "ledgers/model/UnitStore.h"

#include "ledgers/model/UnitLedgerModel.h"
#include "ledgers/model/tests/LedgerFixtures.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

using Table = std::vector<std::vector<std::string>>;

// A new ledger file already holds seeded units, so tests that need known rows replace them first.
class UnitStoreTest : public ::testing::Test
{
protected:
    Table table()
    {
        return Rows(files.unitPath(), R"(SELECT Code, Str, "Order", Focus FROM TaniDt ORDER BY "Order")");
    }

    LedgerFiles files;
    UnitStore store{files.unitPath()};
};

TEST_F(UnitStoreTest, SeedHoldsCodedUnits)
{
    const std::vector<UnitEntry> units = store.LoadUnits();
    // A lower bound, so that the seed can grow without breaking the test.
    ASSERT_GE(units.size(), 10u);
    EXPECT_EQ(units[0], (UnitEntry{"1  ", "式"}));
    for (const UnitEntry& unit : units)
        EXPECT_EQ(platform::cp932::byteLength(unit.code), 3u) << unit.code;
}

// The end marker is a row the model adds by itself and is not stored. With an empty table the
// model still has one row, and rowCount() stays one above the number of entries.
TEST_F(UnitStoreTest, EmptyTableLoadsAsTheMarkerAlone)
{
    store.SaveUnits({});
    EXPECT_TRUE(table().empty());
    UnitLedgerModel model(files.unitPath(), files.prompter);
    ASSERT_TRUE(model.LoadUnits());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.isEndMarker(0));
    EXPECT_EQ(model.data(model.index(0)).toString().toStdString(), "...以上..");
}

// Loading sorts by the stored Order, gaps included: 2, 7, 40 gives a, b, c. Saving ignores the old
// numbers and counts from 0 in list order, so after the swap c, b, a get 0, 1, 2.
TEST_F(UnitStoreTest, SaveRenumbersOrderInListOrder)
{
    Execute(files.unitPath(), R"(DELETE FROM TaniDt;
        INSERT INTO TaniDt (Code, Str, "Order") VALUES ('B  ', 'b', 7), ('A  ', 'a', 2), ('C  ', 'c', 40);)");
    std::vector<UnitEntry> units = store.LoadUnits();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].unit, "a");
    std::swap(units[0], units[2]);
    store.SaveUnits(units);
    EXPECT_EQ(table(), (Table{{"C  ", "c", "0", "0"}, {"B  ", "b", "1", "0"}, {"A  ", "a", "2", "0"}}));
}

// A full-width character takes two bytes in CP932, so three of them make 6, and the X is cut as
// the seventh byte although it is the fourth character. An empty code is stored as three blanks,
// not as an empty text.
TEST_F(UnitStoreTest, WidthsAreCp932Bytes)
{
    // Three full-width characters fill the 6 bytes; a fourth is cut; a code keeps 3 positions.
    store.SaveUnits({{"", "平方米"}, {"KG", "平方米X"}, {"1", "m2"}});
    const Table rows = table();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "   ");
    EXPECT_EQ(rows[0][1], "平方米");
    EXPECT_EQ(platform::cp932::byteLength(rows[0][1]), 6u);
    EXPECT_EQ(rows[1][0], "KG ");
    EXPECT_EQ(rows[1][1], "平方米");
    EXPECT_EQ(rows[2][0], "1  ");
}

// Loading joins code and unit and splits them again after three bytes. "m" and "kg    " therefore
// become "mkg" and four blanks. In the second row the third byte would be the first half of "式",
// so the code is filled with a blank instead and the character stays whole.
TEST_F(UnitStoreTest, ShortCodeShiftsTheUnitLeft)
{
    Execute(files.unitPath(), R"(DELETE FROM TaniDt;
        INSERT INTO TaniDt (Code, Str, "Order") VALUES ('m', 'kg    ', 0), ('ab', '式', 1);)");
    const std::vector<UnitEntry> units = store.LoadUnits();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0], (UnitEntry{"mkg", "    "}));
    // A double-byte character that would straddle the code's end stays with the unit.
    EXPECT_EQ(units[1], (UnitEntry{"ab ", "式"}));
}

// The next code is the highest number plus one, compared as numbers: among 2, 10 and 3 the answer
// is 11, where a comparison as text would take 3 for the highest. Three positions end at 999,
// after which the smallest gap is used, so 1 and 999 give 2. With no gap left the new entry gets a
// blank code.
TEST(UnitCodes, ANewUnitIsNumberedAfterTheHighestNumber)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> codes;
        std::string next;
    };
    std::vector<std::string> full;
    for (int n = 1; n <= 999; ++n) {
        std::string code = std::to_string(n);
        // Padded by hand, because NextUnitCode gets these entries directly and they never pass
        // through the store.
        code.resize(3, ' ');
        full.push_back(code);
    }
    std::vector<std::string> gap = full;
    gap.erase(gap.begin() + 41); // "42 "
    const Case cases[] = {
        {"an empty ledger", {}, "1  "},
        {"after the highest, in any order", {"2  ", "10 ", "3  "}, "11 "},
        {"codes that are no number are left aside", {"A  ", "M2 ", "   ", "7  "}, "8  "},
        {"past 999: the smallest free number", {"1  ", "999"}, "2  "},
        {"every number taken but one", gap, "42 "},
        {"every number taken", full, "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UnitEntry> entries;
        for (const std::string& code : c.codes)
            entries.push_back({code, "式"});
        EXPECT_EQ(NextUnitCode(entries), c.next);
    }
}

// The row is a list index from 0 to the count minus one, and values outside that are ignored. It
// can be matched with Order because SaveUnits numbers the rows from 0 in list order.
TEST_F(UnitStoreTest, LedgerStateMarksTheSelectedRowOnly)
{
    store.SaveUnits({{"1", "m"}, {"2", "m2"}, {"3", "m3"}});
    store.SaveLedgerState(3); // the end marker: nothing
    store.SaveLedgerState(-1);
    EXPECT_TRUE(Rows(files.unitPath(), "SELECT 1 FROM TaniDt WHERE Focus <> 0").empty());
    store.SaveLedgerState(1);
    EXPECT_EQ(Rows(files.unitPath(), R"(SELECT "Order" FROM TaniDt WHERE Focus = 1)"), (Table{{"1"}}));
}

// The trigger fails on the second row, after the old rows are deleted and the first new one is in.
// The table comes out unchanged only because the whole save is one transaction. The store lets the
// exception through.
TEST_F(UnitStoreTest, FailedSaveLeavesTheOldTable)
{
    // A unit save used to delete the table and insert the rows one by one outside a transaction, so a
    // failing insert left a ledger with only part of its units.
    store.SaveUnits({{"1", "m"}, {"2", "m2"}});
    const Table before = table();
    Execute(files.unitPath(), R"(CREATE TRIGGER fail BEFORE INSERT ON TaniDt WHEN NEW.Str = 'BAD'
                                 BEGIN SELECT RAISE(ABORT, 'injected'); END;)");
    EXPECT_THROW(store.SaveUnits({{"1", "t"}, {"2", "BAD"}, {"3", "kg"}}), platform::db::DbException);
    EXPECT_EQ(table(), before);

    // Through the model: the error is shown and the call answers false.
    UnitLedgerModel model(files.unitPath(), files.prompter);
    ASSERT_TRUE(model.LoadUnits());
    // This changes the model's list alone, and the file is first touched by SaveUnits below. The
    // OK must be queued before that call, since the error message is shown inside it.
    model.InsertEntry(0, {"9", "BAD"});
    files.prompter.answer(framework::IDOK);
    EXPECT_FALSE(model.SaveUnits());
    ASSERT_EQ(files.prompter.shown().size(), 1u);
    EXPECT_EQ(files.prompter.shown()[0].caption, "単位台帳");
    EXPECT_EQ(table(), before);
}

} // namespace
} // namespace ledgers::test
