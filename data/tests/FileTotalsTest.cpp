// FileTotals: the totals read from the lines, and their copies in EstData and TreeData brought in step.
#include "data/FileTotals.h"

#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;
using platform::db::Database;

// 基礎 30,000 (cost 21,000); a discount work type of 2,000 (its line's unit price -2,000); 躯体 with a
// lower work type of 12,000 and 20,000 in all: 48,000 (cost 21,000).
constexpr const char* kEstimate = "W 基礎\n"
                                  "  L 掘削 q=10 p=3000 p2=2100\n"
                                  "W 値引 m=6\n"
                                  "  L 端数 q=1 p=2000\n"
                                  "W 躯体\n"
                                  "  L 型枠 q=2 p=4000\n"
                                  "  W 鉄筋\n"
                                  "    L 異形 q=3 p=4000\n";

class FileTotalsTest : public ::testing::Test
{
protected:
    FileTotalsTest() : m_built(testsupport::BuildEstimate(m_dir.file("totals.QV1"), kEstimate)) {}

    // The first value of a query (-1 for none or NULL); `id` fills ?1 when the query has it.
    std::int64_t value(const std::string& sql, long id = 0)
    {
        auto db = Database::open(m_built.path);
        auto v = sql.find("?1") == std::string::npos ? db->queryValue(sql)
                                                     : db->queryValue(sql, {platform::db::Value(id)});
        return v && !v->isNull() ? v->toInt64() : -1;
    }

    testsupport::TempDir m_dir;
    testsupport::BuiltEstimate m_built;
};

TEST_F(FileTotalsTest, ReadsTheTopLinesAmountAndEachWorkTypesLineUnitPrice)
{
    auto db = Database::open(m_built.path);
    const estdata::FileTotals totals = estdata::ReadFileTotals(*db);
    ASSERT_TRUE(totals.estimate);
    EXPECT_EQ(totals.estimate->estimate, Currency::fromWhole(48000));
    EXPECT_EQ(totals.estimate->cost, Currency::fromWhole(21000));
    const struct
    {
        const char* name;
        std::int64_t estimate;
    } cases[] = {{"基礎", 30000}, {"値引", -2000}, {"躯体", 20000}, {"鉄筋", 12000}};
    for (const auto& c : cases) {
        const auto it = totals.workTypes.find(m_built.id(c.name));
        ASSERT_NE(it, totals.workTypes.end()) << c.name;
        EXPECT_EQ(it->second.estimate, Currency::fromWhole(c.estimate)) << c.name;
    }
    EXPECT_EQ(totals.workTypes.at(m_built.topId).estimate, Currency::fromWhole(48000)) << "the root's row";
    EXPECT_EQ(value("SELECT MKin FROM EstData"), 0) << "reading writes nothing";
}

TEST_F(FileTotalsTest, StoreWritesTheCopiesAndKeepsThoseOfARowWithoutItsLine)
{
    auto db = Database::open(m_built.path);
    // A tree row whose line is gone keeps what it holds.
    db->execute("INSERT INTO TreeData (KosyuID, Kingaku1, Kingaku2, UpperID) VALUES (999, 70000, 7000, 1)");
    const std::uint64_t before = db->changeCounter();
    estdata::StoreFileTotals(*db);
    EXPECT_GT(db->changeCounter(), before);
    EXPECT_EQ(db->transactionDepth(), 0);

    EXPECT_EQ(value("SELECT MKin FROM EstData"), 48000 * 10000);
    EXPECT_EQ(value("SELECT GKin FROM EstData"), 21000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku1 FROM TreeData WHERE KosyuID = ?1", m_built.topId), 48000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku1 FROM TreeData WHERE KosyuID = ?1", m_built.id("基礎")), 30000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku2 FROM TreeData WHERE KosyuID = ?1", m_built.id("基礎")), 21000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku1 FROM TreeData WHERE KosyuID = ?1", m_built.id("値引")), -2000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku1 FROM TreeData WHERE KosyuID = ?1", m_built.id("鉄筋")), 12000 * 10000);
    EXPECT_EQ(value("SELECT Kingaku1 FROM TreeData WHERE KosyuID = 999"), 70000);

    // What is stored reads back as the rule gives it.
    const estdata::FileTotals totals = estdata::ReadFileTotals(*db);
    EXPECT_EQ(totals.estimate->estimate, Currency::fromUnits(value("SELECT MKin FROM EstData")));
}

TEST_F(FileTotalsTest, AFileWithoutTheTopLineKeepsItsHeaderTotals)
{
    auto db = Database::open(m_built.path);
    db->execute("UPDATE EstData SET MKin = 1230000");
    db->execute("UPDATE EstItem SET Code = '0000' WHERE Code = '_Top'");
    EXPECT_FALSE(estdata::ReadFileTotals(*db).estimate);
    estdata::StoreFileTotals(*db);
    EXPECT_EQ(value("SELECT MKin FROM EstData"), 1230000);
}

} // namespace
