// The start-up clean-up removes what killed runs left in the work folder, and nothing of a live
// instance or of the crash-recovery list.
#include "settings/CrashLeftovers.h"

#include "platform/files/Temporaries.h"
#include "platform/text/Format.h"
#include "settings/CrashRecoveryList.h"
#include "settings/WorkCopyName.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CrashLeftovers, RemovesTemporariesOfGoneProcessesOnly)
{
    testsupport::TempDir dir;
    const fs::path work = dir.file("TEMP") / "user";
    fs::create_directories(work);

    // A run that was killed: its undo database got a real work-copy name, with this child's PID.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        std::error_code ec;
        const std::string undo = settings::ReserveWorkCopyPath(work, "UnDoDt.$$$", ec).filename().string();
        (void)!::write(pipeFds[1], undo.data(), undo.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[256] = {};
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(got, 0);
    const std::string deadUndo(buffer, static_cast<std::size_t>(got));
    const std::string dead = std::to_string(child);
    const std::string deadHex = platform::Format("%x", static_cast<unsigned>(child));
    const std::string live = std::to_string(::getpid());
    const std::string liveHex = platform::Format("%x", static_cast<unsigned>(::getpid()));
    const unsigned long long liveSince = platform::files::processStartTime(::getpid());

    const std::string here = platform::files::hostTag();
    const std::string elsewhere =
        platform::files::hostTagOf({"another machine", "its boot", "pid:[4026531836]"});
    const std::string deadHere = dead + ".777." + here;
    const std::string deadElsewhere = dead + ".777." + elsewhere;
    const std::set<std::string> leftovers = {
        deadUndo,
        ".z.QV1.tmp-" + deadHere + "-Ab12Cd",
        ".z.QV1.tmp-" + deadHere + "-Ab12Cd-journal",
        ".EstCpyDt.$$$.tmp-" + deadHere + "-stage",
        "EstCpyDt.fl." + deadHere + ".tmp",
        "5f000000_" + deadHex + "_5_" + here + "_UnDoDt.$$$",
        "5f000000_" + deadHex + "_0_UnDoDt.$$$", // an earlier version's undo database
        deadUndo + "-journal",
        "." + deadHex + "_" + deadHex + "_1_見積.QV1.tmp-" + dead + "-Ab12Cd",
        ".EstCpyDt.$$$.tmp-" + dead + "-stage",
        ".EstCpyDt.$$$.tmp-" + dead + "-stage-journal",
        "..EstCpyDt.$$$.tmp-" + dead + "-stage.tmp-" + dead + "-x1Y2z3",
        "EstCpyDt.fl." + dead + ".tmp",
        "SystmeErr.dat$Qw12Er",
        ".z.QV1.tmp-" + dead + ".777-Ab12Cd",
        ".z.QV1.tmp-" + dead + ".777-Ab12Cd-journal",
        // The id is this process's now, but the writer started at another time.
        ".z.QV1.tmp-" + live + "." + std::to_string(liveSince + 1) + "-Ab12Cd",
    };
    const std::string listedCopy = "5f000000_" + deadHex + "_3_UnDoDt.$$$"; // a user file of that name
    const std::set<std::string> kept = {
        "5f000000_" + liveHex + "_0_UnDoDt.$$$", "5f000000_" + liveHex + "_1_" + here + "_UnDoDt.$$$",
        // Another computer's or namespace's instance sharing the folder: this one cannot see its processes.
        ".w.QV1.tmp-" + deadElsewhere + "-Ab12Cd", ".EstCpyDt.$$$.tmp-" + deadElsewhere + "-stage",
        "EstCpyDt.fl." + deadElsewhere + ".tmp", "5f000000_" + deadHex + "_6_" + elsewhere + "_UnDoDt.$$$",
        "5f000000_" + deadHex + "_7_" + elsewhere + "_UnDoDt.$$$-journal", ".x.QV1.tmp-" + live + "-Ab12Cd",
        ".x.QV1.tmp-" + live + "." + std::to_string(liveSince) + "-Ab12Cd", "EstCpyDt.fl." + live + ".tmp",
        listedCopy, listedCopy + "-journal",
        "5f000000_" + deadHex + "_4_A.QV1", // a work copy: kept as a backup for its days
        "EstCpyDt.$$$", "EstCpyDt.fl", "SystmeErr.dat.lock",
        "KrelInit.Reg.Ab12Cd", // no PID in the name
        ".y.QV1.tmp-" + dead,  // not the whole pattern
    };
    for (const std::string& name : leftovers)
        std::ofstream(work / name) << "x";
    for (const std::string& name : kept)
        std::ofstream(work / name) << "x";
    fs::create_directory(work / (".sub.tmp-" + dead + "-folder"));
    ASSERT_FALSE(settings::CrashRecoveryList(work).Add((work / listedCopy).string()));

    EXPECT_EQ(settings::RemoveCrashLeftovers(work), static_cast<int>(leftovers.size()));
    std::set<std::string> expected = kept;
    expected.insert(".sub.tmp-" + dead + "-folder");
    expected.insert("SystmeErr.dat");
    EXPECT_EQ(namesIn(work), expected);
    EXPECT_EQ(settings::RemoveCrashLeftovers(work), 0);
    EXPECT_EQ(settings::RemoveCrashLeftovers(dir.file("missing")), 0);
}

} // namespace
