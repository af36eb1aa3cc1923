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
#include <map>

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
    EXPECT_EQ(file.restoreWorkTypes(m_live).lines, (std::vector<std::string>{"仮設工事", "足場工"}));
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
    EXPECT_TRUE(file.restoreWorkTypes(m_live).empty()); // nothing more to do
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
    const files::RepairedFile::Restored restored = file.restoreWorkTypes(m_live);
    EXPECT_EQ(restored.lines, (std::vector<std::string>{"復元した工種1", "復元した工種2"}));
    EXPECT_EQ(restored.treeRows, std::vector<std::string>{"足場工"});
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
    EXPECT_EQ(file.sumTotals(host.services(records), m_live), files::RepairedFile::Totals::Summed);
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

// Lines lost inside a sub-subtotal and a unit-price range, in a file whose header now rounds amounts to
// whole ones while its lines hold one decimal (as after a header made again): the range ends and the
// totals above take the sums of the lines that are left, to the decimals the lines carry, and every
// other line keeps its figures.
TEST(RepairedFileSums, RangeEndsAndTotalsTakeTheSumsOfTheLinesLeftAndNoOtherLineChanges)
{
    testsupport::TempDir dir;
    const fs::path path = dir.file("範囲.QV1");
    settings::EstSetData own;
    own.Tanka = {12, 0, 0};
    own.Kingaku = {13, 1, 0};
    testsupport::BuildEstimate(
        path,
        "W 工種\n  L 始 q=1 p=20 m=2\n  L a q=1.5 p=301\n  L b q=2.5 p=11\n  L 小計 m=3\n"
        "  L 単価始 q=1.5 p=5 m=4\n  L u q=2.5 p=7 m=14\n  L v q=1.5 p=3 m=14\n"
        "  L 単価計 q=3 m=5\n  L c q=0.5 p=7\nW 別 q=2\n  L d q=1.5 p=3\nL 諸経費 q=1.5 p=33\n",
        own);
    const auto figures = [&] {
        std::map<std::string, std::string> out;
        auto st = Database::open(path)->prepare(
            "SELECT Name1, quote(Suryo1) || ' ' || quote(Tanka1) || ' ' || quote(Kingaku1) || ' ' ||"
            " quote(Kingaku2) FROM EstItem WHERE LowerCode IS NOT 'Yes' AND Code IS NOT '_Top'");
        while (st.step())
            out[st.columnText(0)] = st.columnText(1);
        return out;
    };
    std::map<std::string, std::string> kept = figures();
    Database::open(path)->execute("DELETE FROM EstItem WHERE Name1 IN ('b', 'v')");
    Database::open(path)->execute("UPDATE EstData SET Set_kingaku_mketa = 0");
    const std::string other =
        Database::open(path)
            ->queryValue("SELECT quote(Suryo1) || quote(Tanka1) || quote(Kingaku1) FROM "
                         "EstItem WHERE Name1 = '別'")
            ->toText();

    testsupport::FakeEngineHost host;
    FakeRecordsetHost records(dir.path());
    files::RepairedFile file(path);
    file.restoreWorkTypes(settings::SysSetData());
    file.renumberLists();
    EXPECT_EQ(file.sumTotals(host.services(records), settings::SysSetData()),
              files::RepairedFile::Totals::Summed);
    EXPECT_ESTIMATE_CONSISTENT(path, own);
    // The ends took their new sums: 20 + 451.5, and 7.5 + 17.5 as the unit price of the end (3 of it).
    std::map<std::string, std::string> now = figures();
    EXPECT_EQ(now.at("小計"), "0 0 4715000 0");
    EXPECT_EQ(now.at("単価計"), "30000 250000 750000 0");
    for (const char* name : {"b", "v", "小計", "単価計"})
        kept.erase(name);
    now.erase("小計");
    now.erase("単価計");
    EXPECT_EQ(now, kept);
    // A work type whose list lost nothing is not written.
    EXPECT_EQ(Database::open(path)
                  ->queryValue("SELECT quote(Suryo1) || quote(Tanka1) || quote(Kingaku1) FROM EstItem"
                               " WHERE Name1 = '別'")
                  ->toText(),
              other);
}

} // namespace
