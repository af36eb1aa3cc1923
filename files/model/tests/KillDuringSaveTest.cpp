// A process saving and backing up an estimate is killed with SIGKILL at random moments, 50 times:
// every time the user's file and every backup is a whole database, the old version or the new one.
// A backup is killed just before each change it makes to the folder: no generation is lost, then or
// by the next backup.
#include "files/model/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

struct Child
{
    pid_t pid = -1;
    int out = -1;
    std::string output;

    // Reads what the child wrote so far; waits at most timeoutMs for more.
    void read(int timeoutMs)
    {
        pollfd p{out, POLLIN, 0};
        while (::poll(&p, 1, timeoutMs) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(n));
            timeoutMs = 0;
        }
    }
    // The last version the child announced with word ("saving", "saved", "backing", "backed"); 0 none.
    long last(const std::string& word) const
    {
        std::istringstream in(output);
        std::string w;
        long v = 0;
        long found = 0;
        while (in >> w >> v)
            if (w == word)
                found = v;
        return found;
    }
};

Child start(const std::string& work, const std::string& real)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::string program = QVX_FILES_KILL_CHILD;
    std::vector<char*> argv = {program.data(), const_cast<char*>(work.c_str()),
                               const_cast<char*>(real.c_str()), nullptr};
    Child child;
    const int rc = ::posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0)
        throw std::runtime_error("spawn");
    child.out = pipeFds[0];
    return child;
}

// The version a file holds, or -1 when it is no whole database (integrity_check fails).
long versionIn(const fs::path& path)
{
    try {
        auto db = Database::open(path, platform::db::OpenMode::ReadOnly);
        std::string report;
        if (!db->integrityCheck(&report))
            return -1;
        return static_cast<long>(db->queryValue("SELECT v FROM V")->toInt64());
    } catch (const platform::db::DbException&) {
        return -1;
    }
}

// The staging copies a backup left beside real (".<name>.Bak-new-<writer>", not their temporaries).
std::vector<fs::path> stagingCopiesOf(const std::string& real)
{
    const std::string prefix = "." + fs::path(real).filename().string() + ".Bak-new-";
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(fs::path(real).parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(prefix) && name.find(".tmp-") == std::string::npos)
            found.push_back(e.path());
    }
    return found;
}

TEST(KillDuringSave, TheUsersFileAndItsBackupsAreAlwaysWhole)
{
    testsupport::TempDir dir;
    const std::string work = dir.file("5f_1_0_見積.QV1").string();
    const std::string real = dir.file("見積.QV1").string();
    // Large enough that a copy takes a few milliseconds, so kills land inside copies.
    std::string seed = "CREATE TABLE V (v INTEGER); INSERT INTO V VALUES (0);"
                       "CREATE TABLE Bulk (b BLOB);";
    for (int i = 0; i < 32; ++i)
        seed += "INSERT INTO Bulk VALUES (randomblob(32768));";
    Database::createFromSeed(real, seed);
    fs::copy_file(real, work);

    // One save and backup cycle of the child, measured once, sets the window the kills fall in, so
    // that they land inside saves and backups alike on a fast or a slow (sanitizer) build.
    long cycleUs = 0;
    {
        Child child = start(work, real);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::chrono::steady_clock::time_point first;
        while (child.last("backed") < 3 && std::chrono::steady_clock::now() < deadline) {
            child.read(1);
            if (child.last("backed") == 1 && first == std::chrono::steady_clock::time_point())
                first = std::chrono::steady_clock::now();
        }
        ASSERT_EQ(child.last("backed"), 3) << child.output;
        cycleUs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first)
                .count() /
            2);
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.out);
        fs::copy_file(real, work, fs::copy_options::overwrite_existing);
    }
    std::mt19937 random(20240501);
    std::uniform_int_distribution<long> delayUs(0, std::max(cycleUs, 1000L));
    const int runs = 50;
    int duringSave = 0;
    int duringBackup = 0;
    int between = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        // Each run starts without backups: a copy an earlier run left staged would become its first.
        for (int n = 1; n <= 4; ++n)
            fs::remove(real + ".Bak" + std::to_string(n));
        for (const fs::path& staged : stagingCopiesOf(real))
            fs::remove(staged);
        Child child = start(work, real);
        // Wait until the first save is through, then kill at a random moment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (child.last("saved") == 0 && std::chrono::steady_clock::now() < deadline)
            child.read(50);
        ASSERT_GT(child.last("saved"), 0) << child.output;
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        child.read(0);
        ::close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << child.output;

        const long saving = child.last("saving");
        const long saved = child.last("saved");
        const long backing = child.last("backing");
        const long backed = child.last("backed");
        if (saving > saved)
            ++duringSave;
        else if (backing > backed)
            ++duringBackup;
        else
            ++between;

        // The user's file: the last saved version, or the one being saved when the kill came.
        const long inReal = versionIn(real);
        EXPECT_TRUE(inReal == saved || inReal == saving) << "real holds " << inReal << " saved " << saved;
        // Generation 1 is the last backup or the one being made; every generation is whole.
        if (fs::exists(real + ".Bak1")) {
            const long inBackup = versionIn(real + ".Bak1");
            EXPECT_TRUE(inBackup == backed || inBackup == backing)
                << "Bak1 holds " << inBackup << " backed " << backed << " backing " << backing;
        } else {
            // Only a kill between the shift of the generations and the rename leaves no generation 1.
            EXPECT_TRUE(backed == 0 || backing > backed) << "backed " << backed;
        }
        for (int n = 2; n <= 3; ++n) {
            if (fs::exists(real + ".Bak" + std::to_string(n))) {
                EXPECT_GE(versionIn(real + ".Bak" + std::to_string(n)), 0) << n;
            }
        }
        // The next run starts from the file as the user would find it.
        fs::copy_file(real, work, fs::copy_options::overwrite_existing);
    }
    // Whatever the killed runs left beside the file goes with the next save.
    auto db = Database::open(work);
    ASSERT_TRUE(files::SaveDatabaseCopy(*db, real).ok);
    db.reset();
    files::RemoveStaleTemporaries(real);
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string()[0] == '.')
            ++leftovers;
    EXPECT_EQ(leftovers, 0);
    std::printf(
        "[ kill test ] %d runs (cycle %ld us): %d killed during a save, %d during a backup, %d between\n",
        runs, cycleUs, duringSave, duringBackup, between);
    RecordProperty("killedDuringSave", duringSave);
    RecordProperty("killedDuringBackup", duringBackup);
}

// The versions real's generations 1 to upTo hold; 0 where a generation is missing.
std::vector<long> generationsOf(const std::string& real, int upTo)
{
    std::vector<long> versions;
    for (int n = 1; n <= upTo; ++n) {
        const std::string name = real + ".Bak" + std::to_string(n);
        versions.push_back(fs::exists(name) ? versionIn(name) : 0);
    }
    return versions;
}

std::string listed(const std::vector<long>& versions)
{
    std::string text;
    for (const long v : versions)
        text += std::to_string(v) + " ";
    return text;
}

// A backup killed just before each change it makes to the folder (each removal, rename and sync), from
// full and partial sets of generations. Every generation the folder held is then whole and at its
// number or the next one's; the oldest of a full set is gone only where the one before it took its
// number (a rename over it, never a removal first); the new copy is whole under its staging name or
// as generation 1. The next open finishes a backup that had moved every generation up (no generation
// 1) with the copy it left, and the next backup moves up the generations it finds, losing none and
// leaving no gap and nothing behind.
TEST(KillDuringBackup, AKillAtEachStepOfTheRotationLosesNoGeneration)
{
    struct Case
    {
        int kept;    // "BackupCnt"
        int present; // generations there before the backup: Bak<n> holds version 100 + n
    };
    const Case cases[] = {{2, 2}, {3, 3}, {5, 2}, {3, 1}, {1, 1}};
    const auto setUp = [](const testsupport::TempDir& dir, const Case& c) {
        const std::string real = dir.file("見積.QV1").string();
        Database::createFromSeed(dir.file("work.QV1"),
                                 "CREATE TABLE V (v INTEGER); INSERT INTO V VALUES (1);");
        for (int n = 1; n <= c.present; ++n)
            Database::createFromSeed(real + ".Bak" + std::to_string(n),
                                     "CREATE TABLE V (v INTEGER); INSERT INTO V VALUES (" +
                                         std::to_string(100 + n) + ");");
        return real;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " of " << c.kept << " generations");
        std::vector<files::BackupStep> steps;
        {
            testsupport::TempDir dir;
            const std::string real = setUp(dir, c);
            auto work = Database::open(dir.file("work.QV1"));
            ASSERT_EQ(
                files::MakeBackup(*work, real, c.kept, 1, {},
                                  [&](files::BackupStep step, const fs::path&) { steps.push_back(step); })
                    .kind,
                files::BackupResult::Kind::Made);
        }
        // The folder is synced after the new generation's rename, and after the rotation's changes
        // before it when there were any.
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps[steps.size() - 2], files::BackupStep::Rename);
        EXPECT_EQ(steps.back(), files::BackupStep::SyncFolder);
        if (steps.size() > 2) {
            EXPECT_EQ(steps[steps.size() - 3], files::BackupStep::SyncFolder);
        }

        for (std::size_t kill = 1; kill <= steps.size(); ++kill) {
            SCOPED_TRACE(testing::Message() << "killed before step " << kill);
            testsupport::TempDir dir;
            const std::string real = setUp(dir, c);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::size_t step = 0;
                try {
                    auto work = Database::open(dir.file("work.QV1"));
                    files::MakeBackup(*work, real, c.kept, 1, {}, [&](files::BackupStep, const fs::path&) {
                        if (++step == kill)
                            ::kill(::getpid(), SIGKILL);
                    });
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

            const std::vector<long> found = generationsOf(real, c.kept + 1);
            EXPECT_EQ(found.back(), 0) << "beyond the generations kept: " << listed(found);
            for (int n = 1; n <= c.present; ++n) {
                const long version = 100 + n;
                const bool there = found[n - 1] == version || found[n] == version;
                // Only the oldest of a full set goes, and only as the one before it takes its number.
                const long before = n == 1 ? 1 : 100 + n - 1;
                const bool replaced = c.present == c.kept && n == c.kept && found[n - 1] == before;
                EXPECT_TRUE(there || replaced) << "generation " << n << ": " << listed(found);
            }
            const std::vector<fs::path> staged = stagingCopiesOf(real);
            EXPECT_LE(staged.size(), 1u);
            EXPECT_TRUE(found[0] == 1 || (staged.size() == 1 && versionIn(staged[0]) == 1))
                << "the new copy is neither staged nor generation 1: " << listed(found);

            // The next open takes what the killed backup left: with every generation moved up, its
            // copy is generation 1.
            files::RemoveStaleTemporaries(real);
            std::vector<long> opened = generationsOf(real, c.kept + 1);
            if (found[0] == 0) {
                EXPECT_EQ(opened[0], 1) << "after the open " << listed(opened);
                opened[0] = 0;
            }
            EXPECT_EQ(opened, found) << "after the open " << listed(generationsOf(real, c.kept + 1));
            std::vector<long> left;
            for (const long v : generationsOf(real, c.kept + 1))
                if (v != 0)
                    left.push_back(v);

            // The next backup takes what it finds.
            {
                auto work = Database::open(dir.file("work.QV1"));
                work->execute("UPDATE V SET v = 2");
                const files::BackupResult next = files::MakeBackup(*work, real, c.kept, 1);
                ASSERT_EQ(next.kind, files::BackupResult::Kind::Made) << next.file << " " << next.reason;
            }
            std::vector<long> expected = left;
            expected.insert(expected.begin(), 2);
            expected.resize(static_cast<std::size_t>(c.kept + 1), 0);
            expected.back() = 0;
            EXPECT_EQ(generationsOf(real, c.kept + 1), expected)
                << "found " << listed(generationsOf(real, c.kept + 1)) << "after the kill " << listed(found);
            for (const auto& e : fs::directory_iterator(dir.path()))
                EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
        }
    }
}

} // namespace
