// The shared table of open estimates, within one process and against a second process.
#include "platform/instances/OpenFileTable.h"

#include "platform/instances/InstanceChannel.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::OpenFileTable;
using Result = OpenFileTable::RegisterResult;

// Runs the open-file table on real files in a temporary folder, first with entries of the test
// process alone and finally against a second running program. Ended, reused and stopped processes
// are produced with fork, signals and hand-written table lines, so that the rules for dropping
// entries are checked against the real system. The last test also sends messages to the second
// program's socket, for which a global environment creates the QCoreApplication before the tests
// run. Tests that write the table by hand must create its folder first; otherwise the table's
// constructor does.
class OpenFileTableTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    std::filesystem::path tableFile() const { return m_dir.file("run") / "open-estimates"; }
    std::string touch(const std::string& name) const
    {
        const auto p = m_dir.file(name);
        std::ofstream(p) << "x";
        return p.string();
    }
};

TEST_F(OpenFileTableTest, RegistersFindsAndFreesEntriesOfThisProcess)
{
    OpenFileTable table(tableFile(), "me");
    EXPECT_EQ(table.count(), 0);
    const std::string a = touch("A.QV1");
    const std::string work = touch("5f_A.QV1");

    EXPECT_EQ(table.registerFile("", "w"), Result::Registered); // nothing stored
    EXPECT_EQ(table.count(), 0);
    ASSERT_EQ(table.registerFile(a, work), Result::Registered);
    EXPECT_EQ(table.count(), 1);

    // Another spelling of the same file, and the work copy, find the entry.
    const std::string other = (m_dir.path() / "run" / ".." / "A.QV1").string();
    ASSERT_TRUE(table.findOpenFile(other));
    EXPECT_EQ(table.findOpenFile(other)->pid, ::getpid());
    EXPECT_EQ(table.findOpenFile(work)->path, a);
    EXPECT_FALSE(table.findOpenFile(touch("B.QV1")));

    // Only the user's path frees an entry; two entries of one path go one per call.
    EXPECT_FALSE(table.unregisterFile(work));
    // The failed call above left the first entry in place, and the process's own entry is no
    // conflict, so the table now holds this path twice. The calls below bring the count from 2 to
    // 1 to 0, and the last finds nothing.
    ASSERT_EQ(table.registerFile(a, work), Result::Registered);
    EXPECT_TRUE(table.unregisterFile(other));
    EXPECT_EQ(table.count(), 1);
    EXPECT_TRUE(table.unregisterFile(a));
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.unregisterFile(a));
}

TEST_F(OpenFileTableTest, RefusesTheThirtyThirdEntryAndStoresLongPaths)
{
    OpenFileTable table(tableFile(), "me");
    // The tab and the line break are the characters that separate fields and lines in the table;
    // stored raw, they would tear the entry into pieces that readAll skips.
    const std::string longName = "/nowhere/" + std::string(400, 'x') + "\tname\nwith breaks.QV1";
    ASSERT_EQ(table.registerFile(longName, longName + ".work"), Result::Registered);
    // Starts at 1 because the long name already takes one place: 31 more make 32.
    for (int i = 1; i < OpenFileTable::kMaxEntries; ++i)
        ASSERT_EQ(table.registerFile("/nowhere/f" + std::to_string(i) + ".QV1", "w"), Result::Registered);
    EXPECT_EQ(table.count(), 32);
    EXPECT_EQ(table.registerFile("/nowhere/one-more.QV1", "w"), Result::Full);
    // New entries go to the end, so the one registered first is still in front.
    EXPECT_EQ(table.entries().front().path, longName);
    EXPECT_EQ(table.findOpenFile(longName + ".work")->path, longName);

    table.unregisterAll();
    EXPECT_EQ(table.count(), 0);
}

TEST_F(OpenFileTableTest, EntriesOfGoneOrReusedProcessesAreFree)
{
    // A child that has exited and been reaped: its PID is gone.
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers and buffer flushes it
    // inherited from the test program.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto started = OpenFileTable::startTimeOf(::getpid());
    // A start time of 0 turns that comparison off, so this result rests on the PID alone.
    EXPECT_FALSE(OpenFileTable::isAlive(child, 0));
    EXPECT_TRUE(OpenFileTable::isAlive(::getpid(), started));
    EXPECT_FALSE(OpenFileTable::isAlive(::getpid(), started + 1)); // same PID, another process

    // A child that was killed and that nobody has reaped yet: it still answers kill(pid, 0).
    const pid_t zombie = ::fork();
    if (zombie == 0) {
        ::pause();
        ::_exit(0);
    }
    // Read while the child can still run; the checks after the kill need the time it really
    // started.
    const auto zombieStarted = OpenFileTable::startTimeOf(zombie);
    // With 0, the zombie's table line below would be refused for its missing start time, and the
    // test would not show that ended processes are dropped.
    ASSERT_NE(zombieStarted, 0u);
    ::kill(zombie, SIGKILL);
    siginfo_t info{};
    // waitid returns once the child has ended, so the checks below do not race with the kill.
    // WNOWAIT leaves it unreaped, which keeps it a zombie until the waitpid at the end.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0); // ended, not reaped
    // Shows that a plain signal probe would take the zombie for a running process.
    ASSERT_EQ(::kill(zombie, 0), 0);
    EXPECT_FALSE(OpenFileTable::isAlive(zombie, zombieStarted));
    EXPECT_FALSE(OpenFileTable::isAlive(zombie, 0));

    std::filesystem::create_directories(tableFile().parent_path());
    // One line per reason to drop an entry: a PID that is gone (its start time is 0 as well), a
    // live PID with the wrong start time, a zombie with the right one, and a line without tabs,
    // which splits into one field instead of five.
    std::ofstream(tableFile()) << "QVX-OPEN-ESTIMATES 1\n"
                               << child << "\t0\tdead\t/x/A.QV1\t/x/w\n"
                               << ::getpid() << '\t' << started + 1 << "\treused\t/x/B.QV1\t/x/w2\n"
                               << zombie << '\t' << zombieStarted << "\tkilled\t/x/C.QV1\t/x/w4\n"
                               << "garbage line\n";
    OpenFileTable table(tableFile(), "me");
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.findOpenFile("/x/A.QV1"));
    EXPECT_FALSE(table.findOpenFile("/x/C.QV1"));
    // The file still names both paths at this point, as counting and finding do not rewrite it.
    // Registering succeeds because the old owners are filtered out first, and the write then drops
    // their lines.
    EXPECT_EQ(table.registerFile("/x/A.QV1", "/x/w3"), Result::Registered);
    EXPECT_EQ(table.registerFile("/x/C.QV1", "/x/w5"), Result::Registered);
    ::waitpid(zombie, &status, 0);
}

TEST_F(OpenFileTableTest, EntriesWithoutAStartTimeAreRefused)
{
    // Anyone who can write the table could otherwise hold a file for ever through a live PID.
    std::filesystem::create_directories(tableFile().parent_path());
    // PID 1 runs as long as the system does, so only the start time of 0 can make this entry
    // invalid.
    std::ofstream(tableFile()) << "QVX-OPEN-ESTIMATES 1\n"
                               << "1\t0\tforged\t/x/A.QV1\t/x/w\n";
    OpenFileTable table(tableFile(), "me");
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.registerFile("/x/A.QV1", "/x/w3"), Result::Registered);
    ASSERT_EQ(table.count(), 1);
    // The endpoint tells the new entry from the forged one, which has the same path.
    EXPECT_EQ(table.entries().front().endpoint, "me");
}

// Sets an environment variable (nullptr: unsets it) for the lifetime of the object.
class ScopedEnv
{
public:
    // Keeps only the pointer to the name, so the name must outlive the object; the string literals
    // used here do.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv or unsetenv can invalidate the pointer from
        // getenv. An empty m_old means the variable was not set, which the destructor restores as
        // unset and not as an empty value.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(OpenFileTableTest, TheSharedTemporaryFolderIsUsedOnlyWhenItIsPrivate)
{
    const std::filesystem::path tmp = m_dir.file("tmp");
    std::filesystem::create_directory(tmp);
    // A usable XDG_RUNTIME_DIR on the machine would win over TMPDIR, and the shared folder would
    // not be tried at all.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const ScopedEnv tmpDir("TMPDIR", tmp.c_str());
    const std::filesystem::path shared = tmp / ("Norvane-Qvx5L-" + std::to_string(::getuid()));
    const std::filesystem::path fallback = m_dir.file("data") / "run";

    // Missing: made 0700 and used.
    EXPECT_EQ(OpenFileTable::defaultFile(fallback), shared / "open-estimates");
    EXPECT_EQ(std::filesystem::status(shared).permissions(), std::filesystem::perms::owner_all);

    // One anybody may write into, a link, or another user's folder: the private folder instead.
    ::chmod(shared.c_str(), 0777);
    EXPECT_EQ(OpenFileTable::defaultFile(fallback), fallback / "open-estimates");
    EXPECT_EQ(std::filesystem::status(fallback).permissions(), std::filesystem::perms::owner_all);
    // remove deletes only an empty folder; this works because defaultFile makes the folder but not
    // the table in it.
    std::filesystem::remove(shared);
    // The link leads to a folder that is itself private to this user, so only its being a link can
    // cause the refusal.
    std::filesystem::create_directory_symlink(fallback, shared);
    EXPECT_EQ(OpenFileTable::defaultFile(fallback), fallback / "open-estimates");
    // Removes the link itself, not the folder it leads to.
    std::filesystem::remove(shared);
    // Changing the owner needs root. The checks above have already run by then, even though the
    // test is reported as skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the test a folder of another user";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 0700);
    // The mode stays 0700, so the owner is the only thing wrong with the folder.
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    EXPECT_EQ(OpenFileTable::defaultFile(fallback), fallback / "open-estimates");
}

class QtApp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv for its whole life, so they are
        // static and outlive SetUp.
        static int argc = 1;
        static char name[] = "platform_instances_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};
// The variable exists only to make this call during static initialization, before the tests run.
// GoogleTest takes ownership of the environment and deletes it.
const auto* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

// Gives up after 10 seconds without new output and returns an empty string, so a silent peer fails
// the comparison instead of hanging the test.
std::string readLine(QProcess& p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(10000))
            return {};
    return p.readLine().trimmed().toStdString();
}

TEST_F(OpenFileTableTest, ASecondProcessHoldsTheFileUntilItIsKilledAndHearsMessages)
{
    const std::string a = touch("A.QV1");
    QProcess peer;
    peer.start(QVX_INSTANCES_PEER, {QString::fromStdString(tableFile().string()), QString::fromStdString(a),
                                    QString::fromStdString(m_dir.file("peer-work.QV1").string())});
    ASSERT_TRUE(peer.waitForStarted(10000));
    // 0 is Registered. Waiting for this line also ensures that the peer's entry is in the table
    // before the test looks for it.
    ASSERT_EQ(readLine(peer), "ready 0");

    OpenFileTable table(tableFile(), "me");
    const auto holder = table.findOpenFile(a);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, static_cast<pid_t>(peer.processId()));
    EXPECT_EQ(table.registerFile(a, "mine"), Result::HeldElsewhere);
    EXPECT_EQ(table.ownerEndpoints(), std::vector<std::string>{holder->endpoint});

    // This message is not answered, so true only means that it was written; the peer's output
    // below shows that it arrived.
    ASSERT_TRUE(
        platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ReloadRecentFiles));
    EXPECT_EQ(readLine(peer), "got 0x413");
    ASSERT_TRUE(platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ComeToFront));
    EXPECT_EQ(readLine(peer), "got front");

    // Stopped, it still holds the file and the system still takes the connection, but no answer comes.
    const auto pid = static_cast<pid_t>(peer.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Connecting and writing succeed through the system's queue; it is the wait for the answer
    // that runs out after 300 ms.
    EXPECT_FALSE(
        platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ComeToFront, 300));
    EXPECT_TRUE(table.findOpenFile(a));
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    // A false result from send therefore does not mean the message is lost: the receiver may still
    // act on it later.
    EXPECT_EQ(readLine(peer), "got front"); // the queued line, read once it runs again

    // kill sends SIGKILL, so the peer cannot free its entry itself. It disappears below only
    // because its owner no longer runs.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_FALSE(table.findOpenFile(a));
    EXPECT_EQ(table.registerFile(a, "mine"), Result::Registered);
    // The killed peer had no chance to close its server, but with no process listening the
    // connection fails even if the socket file is still there.
    EXPECT_FALSE(
        platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ComeToFront, 200));
}

} // namespace
