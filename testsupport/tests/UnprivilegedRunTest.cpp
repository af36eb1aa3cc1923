// A run as an ordinary user that cannot start says why: the step of the child that failed and, where
// the user cannot reach its folder, which folder on the way is closed to it.
#include "testsupport/Unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The temporary folder (TMPDIR) set to another one while it lives, put back after.
class TemporaryFolderSetTo
{
public:
    explicit TemporaryFolderSetTo(const fs::path& folder)
    {
        if (const char* before = std::getenv("TMPDIR")) {
            m_had = true;
            m_before = before;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetTo()
    {
        if (m_had)
            ::setenv("TMPDIR", m_before.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderSetTo(const TemporaryFolderSetTo&) = delete;
    TemporaryFolderSetTo& operator=(const TemporaryFolderSetTo&) = delete;

private:
    bool m_had = false;
    std::string m_before;
};

// A TMPDIR inside a folder closed to other users (a checkout in a home folder of mode 0700): the
// user's folder is made there, the child cannot enter it, and the failure names that step and the
// closed folder, not a failed drop to the user.
TEST(UnprivilegedRun, AFolderTheUserCannotEnterIsNamedWithTheFolderClosedOnTheWay)
{
    if (::geteuid() != 0) {
        testsupport::UnprivilegedRun run;
        if (run.isChild())
            return; // the child started after all: the failure below says so in the root process
        GTEST_SKIP() << "only a run as root starts a child as another user";
    }
    std::string pattern = (fs::temp_directory_path() / "qvx-closed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path closed = pattern;
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);

    ::testing::TestPartResultArray failures;
    {
        std::optional<testsupport::UnprivilegedRun> run;
        {
            const TemporaryFolderSetTo inside(closed);
            run.emplace();
        }
        ASSERT_TRUE(run->asRoot());
        ASSERT_EQ(run->folder().parent_path(), closed);
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        run->runChild();
    }
    fs::remove_all(closed);

    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("the user nobody cannot enter the folder " + closed.string() + "/qvx-user-"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the folder " + closed.string() +
                        " (mode 0700, owner root) does not let the user "
                        "nobody through"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("could not drop"), std::string::npos) << said;
}

} // namespace
