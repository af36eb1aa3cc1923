// The crash-recovery list and the names of work copies.
#include "settings/CrashRecoveryList.h"

#include "settings/WorkCopyName.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// The tests run the crash-recovery list against files in temporary folders, checking both the
// entries it returns and the exact bytes it stores, then check that reserved work-copy names stay
// distinct. The listed /w paths are plain strings that no test creates.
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
    settings::CrashRecoveryList list(dir.file("work"));
    std::error_code ec;
    EXPECT_EQ(list.GetEntry(true, {}, ec), ""); // no list yet
    EXPECT_FALSE(ec);

    ASSERT_FALSE(list.Add("/w/a.QV1"));
    ASSERT_FALSE(list.Add("/w/b.QV1"));
    ASSERT_FALSE(list.Add("/w/c.QV1"));
    // The count is padded to two characters and every line ends in \r\r\n, which is why the file
    // is read in binary.
    EXPECT_EQ(contents(list.file()), " 3\r\r\n/w/a.QV1\r\r\n/w/b.QV1\r\r\n/w/c.QV1\r\r\n");

    const auto heldA = [](const std::string& p) { return p == "/w/a.QV1"; };
    EXPECT_EQ(list.GetEntry(true, heldA, ec), "/w/b.QV1");
    EXPECT_EQ(list.Entries(ec).size(), 3u); // peek removes nothing
    // Passing false takes the returned entry out of the list: b goes, then c, then nothing is
    // offered because a is held, and a stays listed.
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "/w/b.QV1");
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "/w/c.QV1");
    EXPECT_EQ(list.GetEntry(false, heldA, ec), "");
    EXPECT_EQ(list.Entries(ec), std::vector<std::string>{"/w/a.QV1"});

    ASSERT_FALSE(list.Remove("/w/x/../a.QV1")); // the same file spelt otherwise
    // Removing the last entry leaves the file in place with a zero count.
    EXPECT_EQ(contents(list.file()), " 0\r\r\n");
}

TEST(CrashRecoveryList, HoldsMoreThanNinetyNineEntries)
{
    testsupport::TempDir dir;
    settings::CrashRecoveryList list(dir.path());
    for (int i = 0; i < 120; ++i)
        ASSERT_FALSE(list.Add("/w/" + std::to_string(i) + ".QV1"));
    std::error_code ec;
    const std::vector<std::string> entries = list.Entries(ec);
    ASSERT_EQ(entries.size(), 120u);
    EXPECT_EQ(entries[119], "/w/119.QV1");
    // A count of three digits outgrows the padded width and must not be cut: 120 entries give
    // "120", not "20".
    EXPECT_EQ(contents(list.file()).substr(0, 6), "120\r\r\n");
    ASSERT_FALSE(list.Remove("/w/0.QV1"));
    EXPECT_EQ(list.Entries(ec).size(), 119u);
}

TEST(WorkCopyName, NamesAreNewEveryTimeAndNeverReuseAnExistingFile)
{
    testsupport::TempDir dir;
    std::set<std::string> names;
    // Calls within one second share the time and process ID, so the counter alone tells their
    // names apart.
    for (int i = 0; i < 50; ++i) {
        std::error_code ec;
        const auto p = settings::ReserveWorkCopyPath(dir.file("work"), "/home/u/Mixed Case.QV1", ec);
        ASSERT_FALSE(ec);
        ASSERT_TRUE(std::filesystem::exists(p));
        EXPECT_TRUE(p.filename().string().ends_with("_Mixed Case.QV1")) << p; // the user's spelling
        names.insert(p.string());
    }
    EXPECT_EQ(names.size(), 50u);
    std::error_code ec;
    // The newline is 0x0A, below 0x20, so "line\nbreak.QV1" becomes "line_break.QV1".
    const auto odd = settings::ReserveWorkCopyPath(dir.file("work"), "/home/u/line\nbreak.QV1", ec);
    EXPECT_TRUE(odd.filename().string().ends_with("_line_break.QV1")) << odd;
}

} // namespace
