// The crash-recovery list and the names of work copies.
#include "settings/CrashRecoveryList.h"

#include "settings/WorkCopyName.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

std::string contents(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CrashRecoveryList, KeepsTheFileFormatAndOffersUnheldEntries)
{
    testsupport::TempDir dir;
    CrashRecoveryList list(dir.file("work"));
    std::error_code ec;
    EXPECT_EQ(list.GetEntry(true, {}, ec), ""); // no list yet
    EXPECT_FALSE(ec);

    ASSERT_FALSE(list.Add("/w/a.qvl"));
    ASSERT_FALSE(list.Add("/w/b.qvl"));
    ASSERT_FALSE(list.Add("/w/c.qvl"));
    EXPECT_EQ(contents(list.file()), " 3\r\r\n/w/a.qvl\r\r\n/w/b.qvl\r\r\n/w/c.qvl\r\r\n");

    const auto heldA = [](const std::string& p) { return p == "/w/a.qvl"; };
    EXPECT_EQ(list.GetEntry(true, heldA, ec), "/w/b.qvl");
    EXPECT_EQ(list.Entries(ec).size(), 3u); // peek removes nothing
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "/w/b.qvl");
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "/w/c.qvl");
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "");
    EXPECT_EQ(list.Entries(ec), std::vector<std::string>{"/w/a.qvl"});

    ASSERT_FALSE(list.Remove("/w/x/../a.qvl")); // the same file spelt otherwise
    EXPECT_EQ(contents(list.file()), " 0\r\r\n");
}

TEST(CrashRecoveryList, HoldsMoreThanNinetyNineEntries)
{
    testsupport::TempDir dir;
    CrashRecoveryList list(dir.path());
    for (int i = 0; i < 120; ++i)
        ASSERT_FALSE(list.Add("/w/" + std::to_string(i) + ".qvl"));
    std::error_code ec;
    const std::vector<std::string> entries = list.Entries(ec);
    ASSERT_EQ(entries.size(), 120u);
    EXPECT_EQ(entries[119], "/w/119.qvl");
    EXPECT_EQ(contents(list.file()).substr(0, 6), "120\r\r\n");
    ASSERT_FALSE(list.Remove("/w/0.qvl"));
    EXPECT_EQ(list.Entries(ec).size(), 119u);
}

TEST(WorkCopyName, NamesAreNewEveryTimeAndNeverReuseAnExistingFile)
{
    testsupport::TempDir dir;
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::error_code ec;
        const auto p = ReserveWorkCopyPath(dir.file("work"), "/home/u/Mixed Case.qvl", ec);
        ASSERT_FALSE(ec);
        ASSERT_TRUE(std::filesystem::exists(p));
        EXPECT_TRUE(p.filename().string().ends_with("_Mixed Case.qvl")) << p; // the user's spelling
        names.insert(p.string());
    }
    EXPECT_EQ(names.size(), 50u);
    std::error_code ec;
    const auto odd = ReserveWorkCopyPath(dir.file("work"), "/home/u/line\nbreak.qvl", ec);
    EXPECT_TRUE(odd.filename().string().ends_with("_line_break.qvl")) << odd;
}

} // namespace
