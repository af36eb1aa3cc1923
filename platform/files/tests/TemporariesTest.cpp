// Temporaries beside a target: named with the writer's process id, start time and host, and removed by
// the next operation on the target once that process is gone, when this host can tell.
#include "platform/files/Temporaries.h"

#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Temporaries, AreNamedWithTheWritersProcessIdStartTimeAndHost)
{
    const unsigned long long started = platform::files::processStartTime(::getpid());
    ASSERT_NE(started, 0u);
    const std::string writer =
        std::to_string(::getpid()) + "." + std::to_string(started) + "." + platform::files::hostTag();
    EXPECT_EQ(platform::files::writerTag(), writer);
    EXPECT_EQ(platform::files::temporaryPath("/e/見積.QV1", "conv"),
              fs::path("/e/.見積.QV1.tmp-" + writer + "-conv"));
    EXPECT_EQ(platform::files::temporaryPath("out.csv", "Ab12"),
              fs::path("./.out.csv.tmp-" + writer + "-Ab12"));
    EXPECT_EQ(platform::files::temporaryPrefix("/e/out.csv"), ".out.csv.tmp-");
}

// The host is the machine, its boot and the process-id namespace: eighteen letters and digits that a
// file name on any file system keeps as they are, each id in a field of its own.
TEST(Temporaries, TheHostTellsMachineBootAndNamespaceApartInAShortName)
{
    using platform::files::HostIds;
    using platform::files::hostTagOf;
    const HostIds ids{"3d1219c7c4c5404aaa1f6d2a48adfda4", "99da4110-7374-4f8d-9411-5393a014fd04",
                      "pid:[4026531836]"};
    const std::string tag = hostTagOf(ids);
    ASSERT_EQ(tag.size(), 3 * platform::files::kHostFieldLength);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdefghijklmnopqrstuv"), std::string::npos) << tag;
    EXPECT_TRUE(platform::files::isHostTag(tag));
    EXPECT_EQ(hostTagOf(ids), tag) << "the same ids, the same host";
    const std::size_t w = platform::files::kHostFieldLength;
    const auto fields = [w](const std::string& t) {
        return std::vector<std::string>{t.substr(0, w), t.substr(w, w), t.substr(2 * w, w)};
    };
    const std::vector<HostIds> others = {
        {"0f2a9c1d4e5b6a7c8d9e0f1a2b3c4d5e", ids.boot, ids.pidNamespace},
        {ids.machine, "5b1c2d3e-4f5a-6b7c-8d9e-0f1a2b3c4d5e", ids.pidNamespace},
        {ids.machine, ids.boot, "pid:[4026532174]"},
    };
    for (std::size_t changed = 0; changed < others.size(); ++changed) {
        const std::vector<std::string> a = fields(tag);
        const std::vector<std::string> b = fields(hostTagOf(others[changed]));
        for (std::size_t f = 0; f < 3; ++f)
            EXPECT_EQ(a[f] == b[f], f != changed) << "id " << changed << ", field " << f;
    }
    // An id that cannot be read is zeros, and no id that can gives zeros.
    EXPECT_EQ(hostTagOf({"", ids.boot, ""}), "000000" + tag.substr(w, w) + "000000");
    EXPECT_NE(fields(tag)[0], "000000");

    const HostIds here = platform::files::thisHost();
    EXPECT_EQ(platform::files::hostTag(), hostTagOf(here));
    EXPECT_FALSE(here.boot.empty());
    EXPECT_TRUE(here.pidNamespace.starts_with("pid:[")) << here.pidNamespace;
}

// A process in another process-id namespace of this machine (a container, a sandbox) is another host:
// its process ids are not this namespace's.
TEST(Temporaries, AProcessInAnotherNamespaceNamesAnotherHost)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // A new user namespace lets an ordinary user make the process-id namespace.
        if (::unshare(::getuid() == 0 ? CLONE_NEWPID : (CLONE_NEWUSER | CLONE_NEWPID)) != 0)
            ::_exit(3);
        const pid_t inside = ::fork(); // the first process of the new namespace
        if (inside == 0) {
            const std::string tag = platform::files::hostTag();
            (void)!::write(pipeFds[1], tag.data(), tag.size());
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(inside, &status, 0);
        ::_exit(inside > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    ::close(pipeFds[1]);
    char buffer[64] = {};
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "this system lets the test make no process-id namespace";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(got, 0);
    const std::string there(buffer, static_cast<std::size_t>(got));
    const std::string here = platform::files::hostTag();
    const std::size_t w = platform::files::kHostFieldLength;
    EXPECT_NE(there, here);
    EXPECT_EQ(there.substr(0, 2 * w), here.substr(0, 2 * w)) << "the same machine and boot";
}

// The writer in a name: as this version writes it, and as earlier versions did.
TEST(Temporaries, TheWriterIsReadFromEveryFormOfName)
{
    const std::string host = platform::files::hostTag();
    struct Case
    {
        std::string name;
        long pid;
        unsigned long long started;
        std::string host;
        std::size_t end;
    };
    const std::string p = ".a.QV1.tmp-";
    const std::vector<Case> cases = {
        {p + "123.456." + host + "-Ab12", 123, 456, host, p.size() + 8 + host.size()},
        {p + "123.456-Ab12", 123, 456, "", p.size() + 7},
        {p + "123-Ab12", 123, 0, "", p.size() + 3},
        {p + "123", 123, 0, "", p.size() + 3},
        {p + "123.456.tmp-9-x", 123, 456, "", p.size() + 7},                  // a staging copy's temporary
        {p + "123.456." + host.substr(1) + "-x", 123, 456, "", p.size() + 7}, // no host: too short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<platform::files::Writer> w = platform::files::writerAfter(c.name, p);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->pid, c.pid);
        EXPECT_EQ(w->started, c.started);
        EXPECT_EQ(w->host, c.host);
        EXPECT_EQ(w->end, c.end);
    }
    for (const std::string& none :
         {p + "x123-Ab12", p + "123x-Ab12", p + "0-Ab12", p, std::string(".b.QV1.tmp-1")})
        EXPECT_FALSE(platform::files::writerAfter(none, p)) << none;
    // A hidden temporary anywhere: the last ".tmp-<writer>-".
    const std::optional<platform::files::Writer> staged =
        platform::files::temporaryWriter("..a.QV1.Bak-new-5.6." + host + ".tmp-7.8." + host + "-x1Y2z3");
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->pid, 7);
    EXPECT_EQ(staged->started, 8u);
    EXPECT_EQ(staged->host, host);
    EXPECT_FALSE(platform::files::temporaryWriter(".a.QV1.tmp-7")) << "no '-' after the writer";
    EXPECT_FALSE(platform::files::temporaryWriter("a.QV1.tmp-7-x")) << "not hidden";
}

// Only a writer this host can see is judged: one of this host that no longer runs, or one of an
// earlier boot of this machine. Another machine's, or another namespace's of this one, never.
TEST(Temporaries, OnlyThisHostsDeadWritersAreGone)
{
    using platform::files::HostIds;
    using platform::files::hostTagOf;
    const HostIds ours{"machine-a", "boot-2", "pid:[4026531836]"};
    const std::string here = hostTagOf(ours);
    const long dead = testsupport::DeadProcessId();
    const long alive = static_cast<long>(::getppid());
    const unsigned long long aliveSince = platform::files::processStartTime(alive);
    struct Case
    {
        const char* what;
        long pid;
        unsigned long long started;
        std::string host;
        bool gone;
    };
    const Case cases[] = {
        {"this host's, ended", dead, 4242, here, true},
        {"this host's, its id another process's now", alive, aliveSince + 1, here, true},
        {"this host's, running", alive, aliveSince, here, false},
        {"an earlier version's, ended", dead, 4242, "", true},
        {"an earlier version's, id only", dead, 0, "", true},
        {"an earlier version's, running", alive, 0, "", false},
        {"an earlier boot of this machine", alive, aliveSince,
         hostTagOf({"machine-a", "boot-1", ours.pidNamespace}), true},
        {"an earlier boot of this machine, in a container", dead, 4242,
         hostTagOf({"machine-a", "boot-1", "pid:[4026532174]"}), true},
        {"another machine", dead, 4242, hostTagOf({"machine-b", "boot-9", ours.pidNamespace}), false},
        {"another machine, its boot unknown", dead, 4242, hostTagOf({"machine-b", "", ours.pidNamespace}),
         false},
        {"another namespace of this boot", dead, 4242, hostTagOf({"machine-a", "boot-2", "pid:[4026532174]"}),
         false},
        {"a machine without an id", dead, 4242, hostTagOf({"", "boot-1", ours.pidNamespace}), false},
        {"this machine, the boot unknown", dead, 4242, hostTagOf({"machine-a", "", ours.pidNamespace}),
         false},
    };
    for (const Case& c : cases) {
        platform::files::Writer writer;
        writer.pid = c.pid;
        writer.started = c.started;
        writer.host = c.host;
        EXPECT_EQ(platform::files::writerGone(writer, here), c.gone) << c.what;
    }
    // Without a machine id of its own, no other host's writer is taken for an earlier boot.
    const std::string anonymous = hostTagOf({"", "boot-2", ours.pidNamespace});
    platform::files::Writer earlier;
    earlier.pid = dead;
    earlier.host = hostTagOf({"", "boot-1", ours.pidNamespace});
    EXPECT_FALSE(platform::files::writerGone(earlier, anonymous));
}

TEST(Temporaries, OnlyThoseOfTheTargetWhoseWriterIsGoneAreRemoved)
{
    testsupport::TempDir dir;
    const std::string dead = std::to_string(testsupport::DeadProcessId());
    const std::string alive = std::to_string(::getppid()); // the runner that started this test
    const unsigned long long aliveSince = platform::files::processStartTime(::getppid());
    const std::string here = platform::files::hostTag();
    const std::string elsewhere =
        platform::files::hostTagOf({"another machine", "its boot", "pid:[4026531836]"});
    const std::string inside = here.substr(0, 2 * platform::files::kHostFieldLength) +
                               platform::files::hostTagOf({"", "", "pid:[4026532174]"})
                                   .substr(2 * platform::files::kHostFieldLength);
    const std::vector<std::string> gone = {
        ".out.csv.tmp-" + dead + ".4242." + here + "-Ab12Cd34",
        ".out.csv.tmp-" + dead + ".4242." + here + "-Ab12Cd34-journal",
        ".out.csv.tmp-" + alive + "." + std::to_string(aliveSince + 1) + "." + here + "-Ab12Cd34",
        ".out.csv.tmp-" + dead + "-Ab12Cd34",
        ".out.csv.tmp-" + dead + "-conv",
        ".out.csv.tmp-" + dead + "-conv-journal",
        ".out.csv.tmp-" + dead,
        ".out.csv.tmp-" + dead + ".4242-Ab12Cd34",
        // The id now belongs to a process that started after the writer's.
        ".out.csv.tmp-" + alive + "." + std::to_string(aliveSince + 1) + "-Ab12Cd34",
        ".out.csv.tmp-" + alive + "." + std::to_string(aliveSince + 1) + "-Ab12Cd34-journal",
    };
    const std::vector<std::string> kept = {
        "out.csv",
        ".out.csv.tmp-" + alive + "." + std::to_string(aliveSince) + "." + here + "-Ab12Cd34", // running
        ".out.csv.tmp-" + dead + ".4242." + elsewhere + "-Ab12Cd34", // another computer's writer
        ".out.csv.tmp-" + dead + ".4242." + inside + "-Ab12Cd34",    // another namespace's of this one
        ".out.csv.tmp-" + alive + "-Ab12Cd34",                       // still being written
        ".out.csv.tmp-" + alive + "." + std::to_string(aliveSince) + "-Ab12Cd34", // by that very process
        ".out.csv.tmp-" + std::to_string(::getpid()) + "-x",                      // this process's own
        ".other.csv.tmp-" + dead + "-Ab12Cd34",                                   // another target's
        ".out.csv.tmp-x" + dead + "-y",                                           // no id
        ".out.csv.tmp-" + dead + "x",                                             // not the whole id
        ".out.csv.Ab12Cd34.tmp",                                                  // no id
    };
    for (const auto& names : {gone, kept})
        for (const auto& name : names)
            std::ofstream(dir.file(name)) << "x";
    fs::create_directory(dir.file(".out.csv.tmp-" + dead + "-folder"));

    EXPECT_EQ(platform::files::removeDeadTemporaries(dir.file("out.csv")), static_cast<int>(gone.size()));
    for (const auto& name : gone)
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    EXPECT_TRUE(fs::is_directory(dir.file(".out.csv.tmp-" + dead + "-folder"))) << "folders are not ours";
}

} // namespace
