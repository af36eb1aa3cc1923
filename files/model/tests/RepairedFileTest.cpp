// The consistency steps of a repair, on files that lost rows: the work types whose lines or tree rows
// survived made again, every list numbered again, every total computed again from the lines.
#include "files/model/RepairedFile.h"

#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;
using platform::db::Value;

constexpr const char* kEstimate = "W 仮設工事\n"
                                  "  L 養生 q=1 p=500\n"
                                  "  L 足場 q=2 p=1000\n"
                                  "  W 足場工\n"
                                  "    L 単管 q=3 p=100\n"
                                  "W 内装仕上工事\n"
                                  "  L 床 q=1 p=700\n"
                                  "  L 壁 q=1 p=800\n"
                                  "  L 天井 q=1 p=900\n"
                                  "L 諸経費 q=1 p=50\n";

class RepairedFileTest : public ::testing::Test
{
protected:
    RepairedFileTest() : m_built(testsupport::BuildEstimate(m_file, kEstimate))
    {
        m_live.Est.TotalStr[1].Text = "小計";
    }

    std::shared_ptr<Database> db() const { return Database::open(m_file); }
    long id(const std::string& name) const { return m_built.id(name); }

    // The names of a list's lines in the order of Order1, with the Order1 of each.
    std::string list(long upper) const
    {
        return db()
            ->queryValue(
                "SELECT group_concat(Name1 || '@' || Order1, ' ') FROM (SELECT Name1, Order1 FROM EstItem"
                " WHERE UpperID = ?1 ORDER BY Order1, ListID)",
                {Value(std::int64_t{upper})})
            ->toText();
    }

    testsupport::TempDir m_dir;
    fs::path m_file = m_dir.file("修復.QV1");
    testsupport::BuiltEstimate m_built;
    settings::SysSetData m_live;
};

// The line of a work type lost with its lines and tree row left: made again from the tree row, at its
// place, with its name, code and mark; its lines are reached again.
TEST_F(RepairedFileTest, AWorkTypeLineIsMadeAgainFromItsTreeRow)
{
    db()->execute("UPDATE TreeData SET LineFlag1 = 6, Code = 'K01' WHERE KosyuID = ?1",
                  {Value(std::int64_t{id("仮設工事")})});
    db()->execute("DELETE FROM EstItem WHERE ListID IN (?1, ?2)",
                  {Value(std::int64_t{id("仮設工事")}), Value(std::int64_t{id("足場工")})});
    files::RepairedFile file(m_file);
    EXPECT_EQ(file.restoreWorkTypes(m_live), (std::vector<std::string>{"仮設工事", "足場工"}));
    auto row =
        db()->prepare("SELECT UpperID, Order1, Name1, Code, LowerCode, LineFlag1, LineFlag3, Suryo1, Tani1,"
                      " SyokeiListID FROM EstItem WHERE ListID = ?1");
    row.bindAll({Value(std::int64_t{id("仮設工事")})});
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.columnInt64(0), m_built.topId);
    EXPECT_EQ(row.columnInt64(1), 0);
    EXPECT_EQ(row.columnText(2), "仮設工事");
    EXPECT_EQ(row.columnText(3), "K01");
    EXPECT_EQ(row.columnText(4), "Yes");
    EXPECT_EQ(row.columnInt64(5), 6);
    EXPECT_EQ(row.columnInt64(6), 0x300);
    EXPECT_EQ(row.columnInt64(7), 10000);
    EXPECT_EQ(row.columnText(8), "  式");
    EXPECT_EQ(row.columnInt64(9), -1);
    row.reset();
    // 足場工 under 仮設工事 again, where its tree row stood.
    EXPECT_EQ(list(id("仮設工事")), "養生@0 足場@1 足場工@2");
    EXPECT_EQ(file.restoreWorkTypes(m_live), std::vector<std::string>{}); // nothing more to do
}

// Without a tree row, a work type is named as restored, numbered where there are several, and stands
// last under the top; a work-type line that lost only its tree row gets one with its level's captions.
TEST_F(RepairedFileTest, AWorkTypeWithoutItsTreeRowIsNamedAsRestoredAndAWorkTypeLineGetsATreeRow)
{
    db()->execute("DELETE FROM TreeData WHERE KosyuID IN (?1, ?2, ?3)",
                  {Value(std::int64_t{id("仮設工事")}), Value(std::int64_t{id("内装仕上工事")}),
                   Value(std::int64_t{id("足場工")})});
    db()->execute("DELETE FROM EstItem WHERE ListID IN (?1, ?2)",
                  {Value(std::int64_t{id("仮設工事")}), Value(std::int64_t{id("内装仕上工事")})});
    files::RepairedFile file(m_file);
    EXPECT_EQ(file.restoreWorkTypes(m_live),
              (std::vector<std::string>{"復元した工種1", "復元した工種2", "足場工"}));
    file.renumberLists();
    EXPECT_EQ(list(m_built.topId), "諸経費@0 復元した工種1@1 復元した工種2@2");
    // 足場工 keeps its place under the work type made again, with a tree row of level 2.
    auto tree = db()->prepare("SELECT UpperID, Order1, Name1, TotalStr FROM TreeData WHERE KosyuID = ?1");
    tree.bindAll({Value(std::int64_t{id("足場工")})});
    ASSERT_TRUE(tree.step());
    EXPECT_EQ(tree.columnInt64(0), id("仮設工事"));
    EXPECT_EQ(tree.columnInt64(1), 2);
    EXPECT_EQ(tree.columnText(2), "足場工");
    EXPECT_EQ(tree.columnText(3), "小計");
    tree.reset();
    EXPECT_EQ(db()->queryValue("SELECT count(*) FROM TreeData")->toInt64(), 4);
}

// Lines lost in the middle of lists: each list numbered again from 0 in its order, the tree rows of
// its work types at their lines' places.
TEST_F(RepairedFileTest, ListsWithGapsAreNumberedAgainInTheirOrder)
{
    db()->execute("DELETE FROM EstItem WHERE Name1 IN ('養生', '壁')");
    db()->execute("UPDATE EstItem SET Order1 = 7, Order2 = 3 WHERE Name1 = '天井'");
    files::RepairedFile file(m_file);
    EXPECT_EQ(file.renumberLists(), 2);
    EXPECT_EQ(list(id("仮設工事")), "足場@0 足場工@1");
    EXPECT_EQ(list(id("内装仕上工事")), "床@0 天井@1");
    EXPECT_EQ(db()->queryValue("SELECT Order1 FROM TreeData WHERE KosyuID = ?1",
                               {Value(std::int64_t{id("足場工")})})
                  ->toInt64(),
              1);
    EXPECT_EQ(db()->queryValue("SELECT max(Order2) FROM EstItem")->toInt64(), 0);
    EXPECT_EQ(file.renumberLists(), 0);
}

// After the steps and the recalculation every total is the sum of the lines that are left, as the
// checker recomputes them, and the header's and tree's copies follow.
TEST_F(RepairedFileTest, TheTotalsAreComputedAgainFromTheLinesThatAreLeft)
{
    db()->execute("DELETE FROM EstItem WHERE Name1 IN ('仮設工事', '壁')");
    ASSERT_FALSE(testsupport::CheckEstimate(m_file).empty());
    testsupport::FakeEngineHost host;
    FakeRecordsetHost records(m_dir.path());
    files::RepairedFile file(m_file);
    file.restoreWorkTypes(m_live);
    file.renumberLists();
    EXPECT_TRUE(file.recalculate(host.services(records), m_live));
    EXPECT_ESTIMATE_CONSISTENT(m_file, settings::EstSetData());
    // 500 + 2,000 + 300 + 700 + 900 + 50
    EXPECT_EQ(db()->queryValue("SELECT Kingaku1 FROM EstItem WHERE Code = '_Top'")->toInt64(), 44500000);
    EXPECT_EQ(db()->queryValue("SELECT MKin FROM EstData")->toInt64(), 44500000);
    EXPECT_EQ(db()->queryValue("SELECT Kingaku1 FROM TreeData WHERE KosyuID = ?1",
                               {Value(std::int64_t{id("仮設工事")})})
                  ->toInt64(),
              28000000);
    EXPECT_EQ(db()->queryValue("SELECT Mode FROM EstData")->toInt64() & 1, 0);
}

} // namespace
