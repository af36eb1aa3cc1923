// Temporaries beside a target: named with the writer's process id, and removed by the next operation
// on the target once that process is gone.
#include "platform/files/Temporaries.h"

#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Temporaries, AreNamedWithTheWritersProcessIdAndStartTime)
{
    const unsigned long long started = platform::files::processStartTime(::getpid());
    ASSERT_NE(started, 0u);
    const std::string writer = std::to_string(::getpid()) + "." + std::to_string(started);
    EXPECT_EQ(platform::files::writerTag(), writer);
    EXPECT_EQ(platform::files::temporaryPath("/e/見積.QV1", "conv"),
              fs::path("/e/.見積.QV1.tmp-" + writer + "-conv"));
    EXPECT_EQ(platform::files::temporaryPath("out.csv", "Ab12"),
              fs::path("./.out.csv.tmp-" + writer + "-Ab12"));
    EXPECT_EQ(platform::files::temporaryPrefix("/e/out.csv"), ".out.csv.tmp-");
}

TEST(Temporaries, OnlyThoseOfTheTargetWhoseWriterIsGoneAreRemoved)
{
    testsupport::TempDir dir;
    const std::string dead = std::to_string(testsupport::DeadProcessId());
    const std::string alive = std::to_string(::getppid()); // the runner that started this test
    const unsigned long long aliveSince = platform::files::processStartTime(::getppid());
    const std::vector<std::string> gone = {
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
        ".out.csv.tmp-" + alive + "-Ab12Cd34",                                    // still being written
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
