// The list file's lines as the install run sees them.
#include "support/model/CopyList.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

using Kind = support::CopyListLine::Kind;

// Feeds lists as raw bytes to ParseCopyList and compares the file count and each parsed line with
// a table of expected values. A case pairs its bytes with the lines they must give, in list order,
// so skipped comments, blank lines and whatever follows the end mark show up as a wrong number of
// lines.
struct Expected
{
    Kind kind;
    std::string label;
    std::string path;
    bool safe;
};

struct ListCase
{
    const char* name;
    std::string bytes;
    std::vector<Expected> lines;
    // Counts the Kind::File lines whether safe or not: the refused paths below still give 6, while
    // disc lines add nothing.
    int files;
};

// An array rather than a pointer, because the fifth line holds a NUL byte. The size less the
// terminator carries the whole text into the string; a length found by searching for NUL would
// stop after that line's "a".
constexpr char kTraversal[] = "..\\x\n/etc/passwd\nsub\\..\\..\\y\nok\\.\\z\na\0b\nsub\\\n";

TEST(CopyListTest, ParsesEachKindOfLine)
{
    const ListCase cases[] = {
        {"comments are skipped", "*comment\r\na.qm2\r\n*b.qm2\r\n", {{Kind::File, "", "a.qm2", true}}, 1},
        {"the first # only names the disc; a later one announces a change",
         platform::cp932::fromUtf8("#CD1,Mst\\CopyFile.Lst\nA.QM2\n#ディスク2,Mst\\B.QM2\nB.QM2\n"),
         {{Kind::FirstDisc, "CD1", "Mst/CopyFile.Lst", true},
          {Kind::File, "", "A.QM2", true},
          {Kind::DiscChange, "ディスク2", "Mst/B.QM2", true},
          {Kind::File, "", "B.QM2", true}},
         2},
        {"'-' ends the list", "a\n-\nb\n", {{Kind::File, "", "a", true}}, 1},
        {"no '-': the end of the file ends it",
         "a\nsub\\b",
         {{Kind::File, "", "a", true}, {Kind::File, "", "sub/b", true}},
         2},
        {"empty lines are no file names",
         "a\r\n\r\n\nb\n",
         {{Kind::File, "", "a", true}, {Kind::File, "", "b", true}},
         2},
        {"a CP932 name whose trail byte is a backslash keeps it",
         "\x83\x5C\x83\x74\x83\x67.qm2\n",
         {{Kind::File, "", "ソフト.qm2", true}},
         1},
        {"paths that would leave their folders are refused",
         std::string(kTraversal, sizeof kTraversal - 1),
         {{Kind::File, "", "../x", false},
          {Kind::File, "", "/etc/passwd", false},
          {Kind::File, "", "sub/../../y", false},
          {Kind::File, "", "ok/./z", false},
          {Kind::File, "", std::string("a\0b", 3), false},
          {Kind::File, "", "sub/", false}},
         6},
        {"a disc line outside the disc is refused too",
         "#1,a\n#2,..\\..\\b\n",
         {{Kind::FirstDisc, "1", "a", true}, {Kind::DiscChange, "2", "../../b", false}},
         0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const support::CopyList list = support::ParseCopyList(c.bytes);
        EXPECT_EQ(list.fileCount, c.files);
        // The loop below indexes list.lines by the expected count, so a shorter result must end
        // the test here instead of being read past its end.
        ASSERT_EQ(list.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(list.lines[i].kind, c.lines[i].kind) << i;
            EXPECT_EQ(list.lines[i].label, c.lines[i].label) << i;
            EXPECT_EQ(list.lines[i].path, c.lines[i].path) << i;
            EXPECT_EQ(list.lines[i].safe, c.lines[i].safe) << i;
        }
    }
}

} // namespace
