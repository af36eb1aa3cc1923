// Checked copies and the trash.
#include "platform/shell/FileOperations.h"

#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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

} // namespace
