// Optimise and repair never risk the original.
#include "files/model/FileCompactor.h"

#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using files::CompactStep;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int filesIn(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

// An estimate with free pages: lines added and then deleted (built once, copied for each test).
fs::path grownEstimate(const testsupport::TempDir& dir)
{
    static testsupport::TempDir built;
    static const fs::path original = [] {
        const fs::path p = built.file("original.QV1");
        testsupport::BuildEstimate(p, "W 工種 \n  L a q=2 p=100\n  L b q=1 p=50\n");
        auto db = platform::db::Database::open(p);
        db->BeginTrans();
        db->execute("CREATE TABLE Filler (x BLOB)");
        for (int i = 0; i < 200; ++i)
            db->execute("INSERT INTO Filler VALUES (zeroblob(4096))");
        db->CommitTrans();
        db->execute("DROP TABLE Filler");
        return p;
    }();
    const fs::path path = dir.file("見積.QV1");
    fs::copy_file(original, path);
    return path;
}

TEST(FileCompactor, OptimiseShrinksTheFileAndKeepsItsContent)
{
    testsupport::TempDir dir;
    const fs::path path = grownEstimate(dir);
    const files::CompactOutcome out = files::CompactDatabaseFile(path, false);
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_LT(out.sizeAfter, out.sizeBefore);
    EXPECT_EQ(out.sizeAfter, fs::file_size(path));
    EXPECT_ESTIMATE_CONSISTENT(path, settings::EstSetData());
    EXPECT_EQ(filesIn(dir.path()), 1); // no temporary left
}

TEST(FileCompactor, AFailureAtAnyStepLeavesTheOriginalByteIdentical)
{
    for (CompactStep step :
         {CompactStep::Copy, CompactStep::Check, CompactStep::Sync, CompactStep::Replace}) {
        for (bool repair : {false, true}) {
            testsupport::TempDir dir;
            const fs::path path = grownEstimate(dir);
            const std::string before = readBytes(path);
            const files::CompactOutcome out =
                files::CompactDatabaseFile(path, repair, [step](CompactStep s) { return s == step; });
            EXPECT_FALSE(out.ok);
            EXPECT_FALSE(out.reason.empty());
            EXPECT_EQ(readBytes(path), before) << static_cast<int>(step);
            EXPECT_EQ(filesIn(dir.path()), 1) << static_cast<int>(step);
        }
    }
}

TEST(FileCompactor, AFileThisProcessHoldsOpenIsRefused)
{
    testsupport::TempDir dir;
    const fs::path path = grownEstimate(dir);
    const std::string before = readBytes(path);
    auto held = platform::db::Database::open(path);
    EXPECT_FALSE(files::CompactDatabaseFile(path, false).ok);
    held.reset();
    EXPECT_EQ(readBytes(path), before);
}

TEST(FileCompactor, ANonDatabaseIsNotReplaced)
{
    testsupport::TempDir dir;
    const fs::path path = dir.file("text.QV1");
    std::ofstream(path, std::ios::binary) << std::string(3000, 'x');
    for (bool repair : {false, true}) {
        EXPECT_FALSE(files::CompactDatabaseFile(path, repair).ok);
        EXPECT_EQ(readBytes(path), std::string(3000, 'x'));
    }
}

// How one page of T is damaged: inside, past the page's header (the header still says how many rows
// the page held), whole, or in the high byte of its cell count (which then says more cells than the
// page has pointers for).
enum class Damage { Inside, Whole, CellCount, LoweredCount, NoCells };

// An estimate with two more tables of 2,000 rows each, one page of T damaged.
fs::path damagedFile(const testsupport::TempDir& dir, Damage damage)
{
    const fs::path path = dir.file("damaged.QV1");
    testsupport::BuildEstimate(path, "L a q=1 p=100\n");
    std::int64_t page = 0;
    {
        auto db = platform::db::Database::open(path);
        db->executeScript("CREATE TABLE T (id INTEGER PRIMARY KEY, v TEXT);"
                          "CREATE TABLE U (id INTEGER PRIMARY KEY, w TEXT);");
        db->BeginTrans();
        for (int i = 1; i <= 2000; ++i) {
            db->execute("INSERT INTO T VALUES (?1, ?2)",
                        {platform::db::Value(std::int64_t{i}), platform::db::Value(std::string(200, 'a'))});
            db->execute("INSERT INTO U VALUES (?1, 'u')", {platform::db::Value(std::int64_t{i})});
        }
        db->CommitTrans();
        page = db->queryValue("SELECT pageno FROM dbstat WHERE name = 'T' AND pagetype = 'leaf' "
                              "ORDER BY path LIMIT 1 OFFSET 40")
                   ->toInt64();
    }
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto at = static_cast<std::streamoff>((page - 1) * 4096);
    if (damage == Damage::CellCount) {
        f.seekp(at + 3);
        f.put('\x01');
        return path;
    }
    if (damage == Damage::LoweredCount || damage == Damage::NoCells) {
        f.seekg(at + 4);
        const int count = f.get();
        f.seekp(at + 4);
        f.put(static_cast<char>(damage == Damage::NoCells ? 0 : count - 3));
        return path;
    }
    const std::streamoff from = damage == Damage::Whole ? 0 : 1000;
    const std::streamoff length = damage == Damage::Whole ? 4096 : 2000;
    f.seekp(at + from);
    const std::string junk(static_cast<std::size_t>(length), '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    return path;
}

// The rows on a damaged page are counted from the page's header, the others are copied, and the
// damaged original stays beside the repaired file under a name of its own, never over another file.
TEST(FileCompactor, RepairCopiesTheReadableRowsCountsTheOthersAndKeepsTheDamagedFile)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "a whole page" : "inside a page");
        testsupport::TempDir dir;
        const fs::path path = damagedFile(dir, whole ? Damage::Whole : Damage::Inside);
        const std::string damaged = readBytes(path);
        ASSERT_FALSE(files::CompactDatabaseFile(path, false).ok); // an optimise refuses it
        EXPECT_EQ(readBytes(path), damaged);
        // A copy of the damaged file that cannot be kept stops the repair: the original stays as it was.
        EXPECT_FALSE(
            files::CompactDatabaseFile(path, true, [](CompactStep s) { return s == CompactStep::Keep; }).ok);
        EXPECT_EQ(readBytes(path), damaged);
        EXPECT_EQ(filesIn(dir.path()), 1);

        std::ofstream(dir.file("damaged_破損.QV1"), std::ios::binary) << "mine";
        const files::CompactOutcome out = files::CompactDatabaseFile(path, true);
        ASSERT_TRUE(out.ok) << out.reason;
        EXPECT_TRUE(out.salvaged);
        auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
        EXPECT_TRUE(db->integrityCheck());
        const auto t = db->queryValue("SELECT count(*) FROM T")->toInt64();
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM U")->toInt64(), 2000);
        EXPECT_LT(t, 2000);
        EXPECT_GT(t, 1900);
        ASSERT_EQ(out.lostRows.size(), 1u);
        EXPECT_EQ(out.lostRows[0].table, "T");
        EXPECT_EQ(out.lostRows[0].uncounted, whole);
        if (whole) // the page's header is gone with its rows: they cannot be counted
            EXPECT_EQ(out.lostRows[0].rows, 0);
        else
            EXPECT_EQ(out.lostRows[0].rows, 2000 - t);
        EXPECT_EQ(out.skippedRows, out.lostRows[0].rows);

        EXPECT_EQ(out.keptOriginal, dir.file("damaged_破損2.QV1"));
        EXPECT_EQ(readBytes(dir.file("damaged_破損2.QV1")), damaged);
        EXPECT_EQ(readBytes(dir.file("damaged_破損.QV1")), "mine");
        EXPECT_EQ(filesIn(dir.path()), 3);
    }
}

// A page whose cell count its cell pointers cannot hold is not counted from: the rows it held are
// lost, but how many is not known.
TEST(FileCompactor, ACellCountThePageCannotHoldLeavesTheLostRowsUncounted)
{
    testsupport::TempDir dir;
    const fs::path path = damagedFile(dir, Damage::CellCount);
    const files::CompactOutcome out = files::CompactDatabaseFile(path, true);
    ASSERT_TRUE(out.ok) << out.reason;
    auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
    EXPECT_LT(db->queryValue("SELECT count(*) FROM T")->toInt64(), 2000);
    ASSERT_EQ(out.lostRows.size(), 1u);
    EXPECT_EQ(out.lostRows[0].table, "T");
    EXPECT_TRUE(out.lostRows[0].uncounted);
    EXPECT_EQ(out.lostRows[0].rows, 0);
}

// A page whose cell count was lowered, of a table without an index: SQLite's own copy passes its
// check without the rows the count hides, but the file fails its own, so the repair copies table by
// table and says that rows were lost, without a count it cannot know.
TEST(FileCompactor, ALoweredCellCountOfATableWithoutIndexIsToldAsRowsLost)
{
    for (const Damage damage : {Damage::LoweredCount, Damage::NoCells}) {
        SCOPED_TRACE(damage == Damage::NoCells ? "no cells" : "three cells fewer");
        testsupport::TempDir dir;
        const fs::path path = damagedFile(dir, damage);
        const files::CompactOutcome out = files::CompactDatabaseFile(path, true);
        ASSERT_TRUE(out.ok) << out.reason;
        EXPECT_TRUE(out.salvaged);
        auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
        EXPECT_LT(db->queryValue("SELECT count(*) FROM T")->toInt64(), 2000);
        ASSERT_EQ(out.lostRows.size(), 1u);
        EXPECT_EQ(out.lostRows[0].table, "T");
        EXPECT_TRUE(out.lostRows[0].uncounted);
        EXPECT_EQ(files::LostRowsText(out),
                  "件数の分からない読み取れなかったデータを除いて修復しました。\n・テーブル[T]の行 件数不明");
    }
}

// SQLite's own copy of a file with a damaged index keeps the index as it is: the optimise fails, the
// file being damaged, and the repair copies table by table, which builds the index again.
TEST(FileCompactor, ACopyThatFailsItsCheckIsMadeTableByTableByARepair)
{
    testsupport::TempDir dir;
    const fs::path path = dir.file("index.QV1");
    std::string lines;
    for (int i = 0; i < 150; ++i)
        lines += "L l" + std::to_string(i) + " q=1 p=100\n";
    testsupport::BuildEstimate(path, lines);
    {
        // The index names the rows by another order of its columns than it was built in.
        auto db = platform::db::Database::open(path);
        db->execute("PRAGMA writable_schema = ON");
        db->execute("UPDATE sqlite_master SET sql = 'CREATE INDEX EstItem_UpperID_Order1 ON EstItem (Order1, "
                    "UpperID)' WHERE name = 'EstItem_UpperID_Order1'");
    }
    {
        auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
        ASSERT_FALSE(db->integrityCheck());
    }
    const std::string damaged = readBytes(path);
    const files::CompactOutcome optimised = files::CompactDatabaseFile(path, false);
    EXPECT_FALSE(optimised.ok);
    EXPECT_TRUE(optimised.damaged);
    EXPECT_EQ(optimised.reason, "ファイル[" + path.string() + "]は壊れています。");
    EXPECT_EQ(readBytes(path), damaged);

    const files::CompactOutcome repaired = files::CompactDatabaseFile(path, true);
    ASSERT_TRUE(repaired.ok) << repaired.reason;
    EXPECT_TRUE(repaired.salvaged);
    EXPECT_TRUE(repaired.lostRows.empty());
    auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
    EXPECT_TRUE(db->integrityCheck());
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstItem")->toInt64(), 151);
}

// A file that lost its header row, its top line and the tree's top row: the repair makes the three
// again and tells them, with the totals computed from the lines; where the lines' sums cannot be
// computed (an overflow) the top line's total is left to the open.
TEST(FileCompactor, WhatARepairMadeAgainIsTold)
{
    for (const bool overflow : {false, true}) {
        SCOPED_TRACE(overflow ? "an overflow" : "computed");
        testsupport::TempDir dir;
        const fs::path path = dir.file("失.QV1");
        testsupport::BuildEstimate(path, "W 工種 \n  L a q=2 p=100\n");
        {
            auto db = platform::db::Database::open(path);
            db->executeScript("DELETE FROM EstData; DELETE FROM EstItem WHERE Code = '_Top';"
                              " DELETE FROM TreeData WHERE UpperID = 0;");
            if (overflow)
                db->execute("UPDATE EstItem SET Suryo1 = 9000000000000000000, Tanka1 = 9000000000000000000,"
                            " Kingaku1 = 9000000000000000000 WHERE Name1 = 'a'");
        }
        testsupport::FakeEngineHost host;
        FakeRecordsetHost records(dir.path());
        const settings::SysSetData live;
        const files::RepairTemplate rebuild{live, host.services(records)};
        const files::CompactOutcome out = files::CompactDatabaseFile(path, true, {}, &rebuild);
        ASSERT_TRUE(out.ok) << out.reason;
        EXPECT_EQ(
            files::RebuiltRowsText(out),
            std::string(
                "開くために必要な次のデータが無かったため、新規作成と同じ内容で作り直しました。"
                "\n・概要 "
                "(コード・名称・作成日は空、設定は既定の設定です。明細行の数量・単価・金額は元のままです)") +
                (overflow ? "\n・全体の合計の行 (合計は開いたときに明細行から計算し直します)"
                          : "\n・全体の合計の行 (合計は明細行から計算し直しました)") +
                "\n・工種の階層の最上位");
        EXPECT_EQ(files::MendedText(out), "");
        if (!overflow)
            EXPECT_ESTIMATE_CONSISTENT(path, settings::EstSetData());
    }
}

TEST(FileCompactor, WhatARepairLeftOutIsToldByKind)
{
    files::CompactOutcome out;
    EXPECT_EQ(files::LostRowsText(out), "");
    out.lostRows = {{"EstItem", 3, false}, {"HyosiData", 49, false}};
    out.skippedRows = 52;
    EXPECT_EQ(files::LostRowsText(out),
              "読み取れなかったデータ 52 件を除いて修復しました。\n・明細行 3 件\n・表紙の項目 49 件");
    out.lostRows = {{"TreeData", 2, true}, {"Extra", 0, true}};
    out.skippedRows = 2;
    out.indexesLeftOut = 1;
    EXPECT_EQ(files::LostRowsText(out),
              "読み取れなかったデータ 2 件以上を除いて修復しました。\n・工種の階層 2 件以上"
              "\n・テーブル[Extra]の行 件数不明\n\n索引 1 件は作り直せませんでした。");
    out.lostRows = {{"HyosiTable", 0, true}};
    out.skippedRows = 0;
    out.indexesLeftOut = 0;
    EXPECT_EQ(files::LostRowsText(out),
              "件数の分からない読み取れなかったデータを除いて修復しました。\n・表紙 件数不明");
}

} // namespace
