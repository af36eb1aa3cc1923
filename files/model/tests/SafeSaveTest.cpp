// Saving and backups through temporary files; the work-folder clean-up.
#include "files/model/SafeSave.h"

#include "files/model/ReadOnlyFile.h"
#include "files/model/WorkFolderCleanup.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

std::shared_ptr<Database> makeDatabase(const fs::path& path, const std::string& version)
{
    Database::createFromSeed(path, "CREATE TABLE V (v TEXT); INSERT INTO V VALUES ('" + version + "');",
                             true);
    return Database::open(path);
}

std::string versionOf(const fs::path& path)
{
    auto db = Database::open(path, platform::db::OpenMode::ReadOnly);
    return db->queryValue("SELECT v FROM V")->toText();
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SafeSave, ASaveReplacesTheFileAndAFailedOneLeavesIt)
{
    testsupport::TempDir dir;
    auto work = makeDatabase(dir.file("work.QV1"), "new");
    const fs::path real = dir.file("見積.QV1");
    makeDatabase(real, "old").reset();

    // A save that cannot take a committed state is refused; the user's file stays as it was.
    work->BeginTrans();
    files::SaveOutcome refused = files::SaveDatabaseCopy(*work, real);
    work->Rollback();
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_EQ(versionOf(real), "old");

    // A target that is a folder cannot be replaced: nothing changes there either.
    fs::create_directory(dir.file("folder.QV1"));
    EXPECT_FALSE(files::SaveDatabaseCopy(*work, dir.file("folder.QV1")).ok);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.QV1")));

    const files::SaveOutcome saved = files::SaveDatabaseCopy(*work, real);
    EXPECT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(versionOf(real), "new");
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A file the user may not write is never replaced, though its folder would let a rename over it: one
// the user made read-only, and one of another user (root's) in the user's own folder. Both stay as they
// were, with nothing left beside them; a file the user may write is saved.
TEST(SafeSave, AFileTheUserMayNotWriteIsNeverReplaced)
{
    testsupport::UnprivilegedRun user; // root may write any file
    const fs::path theirs = user.folder() / "他人.QV1";
    if (user.asRoot()) {
        makeDatabase(theirs, "root").reset();
        fs::permissions(theirs, fs::perms(0644));
        user.runChild();
        EXPECT_EQ(versionOf(theirs), "root");
        return;
    }
    auto work = makeDatabase(user.folder() / "work.QV1", "new");
    const fs::path mine = user.folder() / "見積.QV1";
    makeDatabase(mine, "old").reset();
    fs::permissions(mine, fs::perms(0444));
    std::vector<std::pair<fs::path, std::string>> refused{{mine, "old"}};
    if (user.canHaveAnotherUsersFiles())
        refused.emplace_back(theirs, "root");
    for (const auto& [target, version] : refused) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(files::IsReadOnlyFile(target));
        const files::SaveOutcome outcome = files::SaveDatabaseCopy(*work, target);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason,
                  "\"" + target.string() + "\" は読み取り専用ファイルのため、上書保存できません。");
        EXPECT_EQ(versionOf(target), version);
    }
    for (const auto& e : fs::directory_iterator(user.folder()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    fs::permissions(mine, fs::perms(0644));
    EXPECT_FALSE(files::IsReadOnlyFile(mine));
    EXPECT_FALSE(files::IsReadOnlyFile(user.folder() / "missing.QV1"));
    EXPECT_TRUE(files::SaveDatabaseCopy(*work, mine).ok);
    EXPECT_EQ(versionOf(mine), "new");
    if (!user.canHaveAnotherUsersFiles())
        GTEST_SKIP() << testsupport::kNoFileOfAnotherUser;
}

// The totals' copies that editing leaves at 0 are written into the work copy before it is copied, so the
// user's file carries them in step with the lines; a refused save writes nothing into the work copy.
TEST(SafeSave, ASavedEstimateCarriesItsTotalsInEstDataAndTreeData)
{
    testsupport::TempDir dir;
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(
        dir.file("work.QV1"), "W 基礎\n  L 掘削 q=10 p=3000 p2=2000\nW 値引 m=6\n  L 端数 q=1 p=500\n");
    auto work = Database::open(built.path);
    const auto totals = [](Database& db) {
        return std::vector<std::int64_t>{
            db.queryValue("SELECT MKin FROM EstData")->toInt64(),
            db.queryValue("SELECT GKin FROM EstData")->toInt64(),
            db.queryValue("SELECT Kingaku1 FROM TreeData WHERE Name1 = '基礎'")->toInt64(),
            db.queryValue("SELECT Kingaku2 FROM TreeData WHERE Name1 = '基礎'")->toInt64(),
            db.queryValue("SELECT Kingaku1 FROM TreeData WHERE Name1 = '値引'")->toInt64()};
    };
    const std::vector<std::int64_t> none{0, 0, 0, 0, 0};
    ASSERT_EQ(totals(*work), none) << "as the program leaves a file it edited";

    work->BeginTrans();
    EXPECT_FALSE(files::SaveDatabaseCopy(*work, dir.file("見積.QV1")).ok);
    work->Rollback();
    EXPECT_EQ(totals(*work), none);

    ASSERT_TRUE(files::SaveDatabaseCopy(*work, dir.file("見積.QV1")).ok);
    const std::vector<std::int64_t> inStep{295000000, 200000000, 300000000, 200000000, -5000000};
    EXPECT_EQ(totals(*Database::open(dir.file("見積.QV1"), platform::db::OpenMode::ReadOnly)), inStep);
    EXPECT_EQ(totals(*work), inStep);
}

TEST(SafeSave, TemporariesOfKilledRunsBesideTheFileAreRemoved)
{
    testsupport::TempDir dir;
    const fs::path real = dir.file("A.QV1");
    const long dead = testsupport::DeadProcessId();
    const long alive = static_cast<long>(::getpid());
    const std::vector<std::string> gone = {
        ".A.QV1.tmp-" + std::to_string(dead) + "-x1", ".A.QV1.Bak-new-" + std::to_string(dead),
        "..A.QV1.Bak-new-" + std::to_string(dead) + ".tmp-" + std::to_string(dead) + "-y"};
    const std::vector<std::string> kept = {".A.QV1.tmp-" + std::to_string(alive) + "-x2",
                                           ".B.QV1.tmp-" + std::to_string(dead) + "-x3", ".A.QV1.tmp-abc",
                                           "A.QV1.Bak1"};
    for (const auto& name : gone)
        writeText(dir.file(name), "x");
    for (const auto& name : kept)
        writeText(dir.file(name), "x");
    EXPECT_EQ(files::RemoveStaleTemporaries(real), 3);
    for (const auto& name : gone)
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
}

TEST(SafeSave, BackupConditions)
{
    const auto never = [](const std::string&) { return false; };
    const auto always = [](const std::string&) { return true; };
    files::BackupConditions c;
    c.shownPath = "/e/A.QV1";
    EXPECT_EQ(files::CheckBackup(c, never), files::BackupSkip::None);
    EXPECT_EQ(files::CheckBackup(c, always), files::BackupSkip::ReadOnlyMedia);
    files::BackupConditions readOnly = c;
    readOnly.readOnlyView = true;
    EXPECT_EQ(files::CheckBackup(readOnly, never), files::BackupSkip::ReadOnlyView);
    files::BackupConditions none = c;
    none.generations = 0;
    EXPECT_EQ(files::CheckBackup(none, never), files::BackupSkip::NoGenerations);
    files::BackupConditions off = c;
    off.fileBackup = 2;
    EXPECT_EQ(files::CheckBackup(off, never), files::BackupSkip::Disabled);
    files::BackupConditions unnamed = c;
    unnamed.shownPath.clear();
    EXPECT_EQ(files::CheckBackup(unnamed, never), files::BackupSkip::NoShownPath);
    // A writable folder of the test is no read-only medium.
    testsupport::TempDir dir;
    EXPECT_FALSE(files::IsOnReadOnlyMedia(dir.path().string()));
}

TEST(SafeSave, ABackupRotatesTheGenerationsOnlyOnceItsCopyIsComplete)
{
    testsupport::TempDir dir;
    auto work = makeDatabase(dir.file("work.QV1"), "new");
    const std::string real = dir.file("A.QV1").string();
    for (int n = 1; n <= 4; ++n) // .Bak4 is a stray beyond the three generations kept
        writeText(real + ".Bak" + std::to_string(n), "gen" + std::to_string(n));

    // A copy that cannot be made leaves every generation where it was.
    work->BeginTrans();
    files::BackupResult failed = files::MakeBackup(*work, real, 3, 1);
    work->Rollback();
    EXPECT_EQ(failed.kind, files::BackupResult::Kind::CopyFailed);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(readText(real + ".Bak" + std::to_string(n)), "gen" + std::to_string(n));
    // So does a disk without room for it.
    const auto full = [](const fs::path&) { return std::optional<std::uintmax_t>(100); };
    EXPECT_EQ(files::MakeBackup(*work, real, 3, 100, full).kind, files::BackupResult::Kind::NoSpace);
    EXPECT_EQ(readText(real + ".Bak1"), "gen1");

    const files::BackupResult made = files::MakeBackup(*work, real, 3, 1);
    EXPECT_EQ(made.kind, files::BackupResult::Kind::Made) << made.reason;
    EXPECT_EQ(versionOf(real + ".Bak1"), "new");
    EXPECT_EQ(readText(real + ".Bak2"), "gen1");
    EXPECT_EQ(readText(real + ".Bak3"), "gen2");
    EXPECT_FALSE(fs::exists(real + ".Bak4"));
    EXPECT_FALSE(fs::exists(files::BackupStagingPath(real)));
    EXPECT_FALSE(fs::exists(real)); // the real file is never touched
}

TEST(SafeSave, ARotationThatCannotMoveAGenerationSaysWhich)
{
    testsupport::TempDir dir;
    const std::string real = dir.file("A.QV1").string();
    for (int n = 1; n <= 3; ++n)
        writeText(real + ".Bak" + std::to_string(n), "gen" + std::to_string(n));
    fs::create_directory(real + ".Bak4"); // a folder with files cannot be deleted to make room
    writeText(real + ".Bak4/inside", "x");
    const std::optional<files::BackupResult> failed = files::RotateBackups(real, 3);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, files::BackupResult::Kind::RotationFailed);
    EXPECT_NE(failed->file.find(".Bak4"), std::string::npos);
    EXPECT_TRUE(failed->ec);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(readText(real + ".Bak" + std::to_string(n)), "gen" + std::to_string(n));
}

TEST(SafeSave, RemovingTheBackupsTakesEveryGenerationAndNothingElse)
{
    testsupport::TempDir dir;
    const std::string real = dir.file("[新規]本社_5f1a.QV1").string();
    for (const char* name : {".Bak1", ".Bak2", ".Bak12"})
        writeText(real + name, "backup");
    for (const char* other : {".Bak", ".Bakx", ".Bak1.txt", ""}) // not a generation, and the file itself
        writeText(real + other, "keep");
    writeText(dir.file("[新規]本社_5f1a.QV1x.Bak1").string(), "keep"); // another file's
    files::RemoveBackups(real);
    for (const char* name : {".Bak1", ".Bak2", ".Bak12"})
        EXPECT_FALSE(fs::exists(real + name)) << name;
    for (const char* other : {".Bak", ".Bakx", ".Bak1.txt", ""})
        EXPECT_TRUE(fs::exists(real + other)) << other;
    EXPECT_TRUE(fs::exists(dir.file("[新規]本社_5f1a.QV1x.Bak1")));
    files::RemoveBackups(dir.file("gone/A.QV1").string()); // no such folder: nothing happens
}

TEST(WorkFolderCleanup, DeletesOnlyFilesStrictlyOlderThanTheDaysThatNobodyHolds)
{
    testsupport::TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    const auto day = std::chrono::seconds(86400);
    const struct
    {
        const char* name;
        std::chrono::seconds age;
        bool kept;
    } files[] = {
        {"exact.QV1", 3 * day, true},                            // exactly three days: stays
        {"older.QV1", 3 * day + std::chrono::seconds(1), false}, // one second more: goes
        {"older.qm2", 4 * day, false},
        {"held.QV1", 10 * day, true},     // an instance holds it
        {"listed.QV1", 10 * day, true},   // waiting in the crash-recovery list
        {"EstCpyDt.$$$", 10 * day, true}, // not an estimate or master
        {"old.QVL", 10 * day, true},
    };
    for (const auto& f : files) {
        writeText(dir.file(f.name), "x");
        fs::last_write_time(dir.file(f.name), now - f.age);
    }
    const auto keep = [](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        return name == "held.QV1" || name == "listed.QV1";
    };
    EXPECT_EQ(files::DeleteOldWorkFiles(dir.path(), 3, now, keep), 2);
    for (const auto& f : files)
        EXPECT_EQ(fs::exists(dir.file(f.name)), f.kept) << f.name;
    EXPECT_EQ(files::DeleteOldWorkFiles(dir.path(), 0, now + 100 * day, {}), 0); // 0 days: never
}

} // namespace
