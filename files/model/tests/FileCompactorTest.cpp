// Optimise and repair never risk the original.
#include "files/model/FileCompactor.h"

#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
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

TEST(FileCompactor, RepairCopiesTheReadableRowsOfADamagedFile)
{
    testsupport::TempDir dir;
    const fs::path path = dir.file("damaged.QV1");
    {
        platform::db::Database::createFromSeed(path, "CREATE TABLE T (id INTEGER PRIMARY KEY, v TEXT);"
                                                     "CREATE TABLE U (id INTEGER PRIMARY KEY, w TEXT);");
        auto db = platform::db::Database::open(path);
        db->BeginTrans();
        for (int i = 1; i <= 2000; ++i) {
            db->execute("INSERT INTO T VALUES (?1, ?2)",
                        {platform::db::Value(std::int64_t{i}), platform::db::Value(std::string(200, 'a'))});
            db->execute("INSERT INTO U VALUES (?1, 'u')", {platform::db::Value(std::int64_t{i})});
        }
        db->CommitTrans();
    }
    // Overwrite one page in the middle of the file (not the first, which holds the schema).
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2 / 4096 * 4096));
        const std::string junk(4096, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    ASSERT_FALSE(files::CompactDatabaseFile(path, false).ok); // an optimise refuses it

    const files::CompactOutcome out = files::CompactDatabaseFile(path, true);
    ASSERT_TRUE(out.ok) << out.reason;
    EXPECT_TRUE(out.salvaged);
    EXPECT_GT(out.skippedRows, 0);
    auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
    EXPECT_TRUE(db->integrityCheck());
    const auto t = db->queryValue("SELECT count(*) FROM T")->toInt64();
    const auto u = db->queryValue("SELECT count(*) FROM U")->toInt64();
    EXPECT_GT(t + u, 3000);
    EXPECT_LT(t + u, 4000);
}

} // namespace
