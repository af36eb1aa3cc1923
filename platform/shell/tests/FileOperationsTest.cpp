// Checked copies and the trash.
#include "platform/shell/FileOperations.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

using platform::shell::CopyResult;

std::string contents(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileOperations, CopyFileCheckedReportsEachOutcome)
{
    testsupport::TempDir dir;
    const auto src = dir.file("a.QV1");
    const auto dst = dir.file("b.QV1");
    EXPECT_EQ(platform::shell::copyFileChecked(src, dst, false), CopyResult::SourceMissing);

    std::ofstream(src, std::ios::binary) << "new data";
    std::ofstream(dst, std::ios::binary) << "old";
    EXPECT_EQ(platform::shell::copyFileChecked(src, dst, true), CopyResult::Failed);
    EXPECT_EQ(contents(dst), "old");
    EXPECT_EQ(platform::shell::copyFileChecked(src, dst, false), CopyResult::Copied);
    EXPECT_EQ(contents(dst), "new data");
    EXPECT_EQ(platform::shell::copyFileChecked(src, dir.file("c.QV1"), true), CopyResult::Copied);
    EXPECT_EQ(platform::shell::copyFileChecked(src, dir.file("missing-folder") / "d.QV1", false),
              CopyResult::Failed);
    // Nothing but the three files is left behind (no temporary files).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(FileOperations, MoveToTrashMovesIntoTheUsersTrash)
{
    testsupport::TempDir dir;
    const auto file = dir.file("gone.QV1");
    EXPECT_FALSE(platform::shell::moveToTrash(file));
    EXPECT_FALSE(platform::shell::moveToTrash({}));
    std::ofstream(file) << "x";
    // The test main points XDG_DATA_HOME at a fresh folder; the trash may live there or, for a file
    // on another file system, in that file system's own trash folder.
    ASSERT_TRUE(platform::shell::moveToTrash(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The user's trash: the test main points XDG_DATA_HOME at the test's own folder.
std::filesystem::path userTrash()
{
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Trash";
}

// With no trash folder to be had, the file stays where it is and the move reports failure; nothing
// lands in the current folder.
TEST(FileOperations, MoveToTrashWithoutATrashFolderLeavesTheFile)
{
    testsupport::TempDir dir;
    testsupport::TempDir current;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    std::filesystem::remove_all(userTrash());
    std::ofstream(userTrash()) << "a file where the trash folder belongs";
    const auto file = dir.file("kept.QV1");
    std::ofstream(file) << "x";

    EXPECT_FALSE(platform::shell::moveToTrash(file));
    EXPECT_EQ(contents(file), "x");
    EXPECT_TRUE(std::filesystem::is_empty(current.path()));

    std::filesystem::current_path(before);
    std::filesystem::remove(userTrash());
}

// A conversion's copy replaces an existing file only once the copy is complete, and sends that file to
// the trash; when the trash cannot take it, the file stays and no copy is left beside it.
TEST(FileOperations, ACopyReplacingIntoTheTrashKeepsTheReplacedFile)
{
    testsupport::TempDir dir;
    const auto src = dir.file("a.QVL");
    const auto dst = dir.file("a.QV1");
    std::ofstream(src) << "new";
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dst), CopyResult::Copied)
        << "nothing to replace";
    EXPECT_EQ(contents(dst), "new");
    EXPECT_FALSE(std::filesystem::exists(userTrash() / "files" / "a.QV1"));

    std::ofstream(dst, std::ios::trunc) << "old";
    struct stat before
    {
    };
    ASSERT_EQ(::stat(dst.c_str(), &before), 0);
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dst), CopyResult::Copied);
    EXPECT_EQ(contents(dst), "new");
    EXPECT_EQ(contents(userTrash() / "files" / "a.QV1"), "old");
    // The trash holds the old file itself (a second link made before the copy took the name), and
    // where it was.
    struct stat trashed
    {
    };
    ASSERT_EQ(::stat((userTrash() / "files" / "a.QV1").c_str(), &trashed), 0);
    EXPECT_EQ(trashed.st_ino, before.st_ino);
    EXPECT_NE(contents(userTrash() / "info" / "a.QV1.trashinfo").find("\nPath=" + dst.string() + "\n"),
              std::string::npos);
    // A second file of the name gets a name of its own there.
    std::ofstream(dst, std::ios::trunc) << "older";
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dst), CopyResult::Copied);
    EXPECT_EQ(contents(userTrash() / "files" / "a 2.QV1"), "older");
    EXPECT_TRUE(std::filesystem::exists(userTrash() / "info" / "a 2.QV1.trashinfo"));

    std::filesystem::remove_all(userTrash());
    std::ofstream(userTrash()) << "a file where the trash folder belongs";
    std::ofstream(dst, std::ios::trunc) << "old";
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dst), CopyResult::Failed);
    EXPECT_EQ(contents(dst), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary left";
    std::filesystem::remove(userTrash());

    std::filesystem::create_directory(dir.file("folder.QV1"));
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dir.file("folder.QV1")), CopyResult::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.QV1")));
}

// A new account: no ~/.local/share yet. The trash gets every folder it needs, each only for the user
// (0700), and takes the replaced file; a move into it works as well.
TEST(FileOperations, TheTrashIsMadeInAHomeWithoutADataFolder)
{
    testsupport::TempDir dir;
    const std::filesystem::path home = dir.file("home");
    std::filesystem::create_directory(home);
    const std::string before = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);

    const auto src = dir.file("a.QM2");
    const auto dst = dir.file("b.QM2");
    std::ofstream(src) << "new";
    std::ofstream(dst) << "old";
    EXPECT_EQ(platform::shell::copyFileReplacingIntoTrash(src, dst), CopyResult::Copied);
    EXPECT_EQ(contents(dst), "new");
    const std::filesystem::path trash = home / ".local/share/Trash";
    EXPECT_EQ(contents(trash / "files/b.QM2"), "old");
    EXPECT_TRUE(std::filesystem::exists(trash / "info/b.QM2.trashinfo"));
    for (const char* folder : {".local", ".local/share", ".local/share/Trash", ".local/share/Trash/files",
                               ".local/share/Trash/info"})
        EXPECT_EQ(testsupport::ModeOf(home / folder), testsupport::FileMode{0700}) << folder;

    std::filesystem::remove_all(home / ".local");
    const auto moved = dir.file("c.QM2");
    std::ofstream(moved) << "c";
    EXPECT_TRUE(platform::shell::moveToTrash(moved));
    EXPECT_FALSE(std::filesystem::exists(moved));
    EXPECT_EQ(contents(trash / "files/c.QM2"), "c");
    EXPECT_EQ(testsupport::ModeOf(home / ".local/share"), testsupport::FileMode{0700});
    ::setenv("XDG_DATA_HOME", before.c_str(), 1);
}

} // namespace
