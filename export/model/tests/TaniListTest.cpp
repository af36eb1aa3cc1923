// The substitution list: its file, the pairs it refuses, the substitution and its backstop.
#include "export/model/TaniList.h"

#include "framework/core/ScriptedPrompter.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using estexport::SubstitutionPair;
using estexport::TaniList;

namespace {

// Follows the substitution list from its bytes on disk to the text it produces. Encode and Decode
// are checked on plain strings, Load and Save against a temporary folder with a scripted prompter
// that records each message, and Apply and ReplaceText on short texts. The common thread is
// termination: a pair is applied until its before text is gone, so pairs that feed themselves are
// refused on entry, and a cap stops those the check lets through. Files are read and written in
// binary, so that CR LF and zero bytes arrive unchanged.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// next line reads it.
void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TaniListTest, FileFormatIsTheCountAndCp932LinesWithCrLf)
{
    // The count takes two bytes, low byte first. The length is given because the zero byte would
    // otherwise end the literal: 2 for the count, 2 + 2 for ① and its line end, 3 + 2 for (1) and
    // its own, 11 in all.
    EXPECT_EQ(TaniList::Encode({{"①", "(1)"}}), std::string("\x01\x00\x87\x40\r\n(1)\r\n", 11));
    EXPECT_EQ(TaniList::Encode({}), std::string("\x00\x00", 2));
    const std::vector<SubstitutionPair> pairs = {{"①", "(1)"}, {"㈱", "(株)"}, {"ｱ", ""}};
    EXPECT_EQ(TaniList::Decode(TaniList::Encode(pairs)), pairs);
    // A file that ends early gives empty texts for the missing lines.
    const auto shortFile = TaniList::Decode(std::string("\x02\x00"
                                                        "a\r\nb\r\nc\r\n",
                                                        11));
    // The count promises two pairs but only three lines follow, so the second pair has a before
    // text and an empty after text. The literal above is split because "\x00a" would be read as a
    // single escape.
    ASSERT_EQ(shortFile.size(), 2u);
    EXPECT_EQ(shortFile[1], (SubstitutionPair{"c", ""}));
}

// An after text that contains the before text leaves a new occurrence at every replacement: ｱ
// becomes ｱｲ, then ｱｲｲ, and so on. An empty before text would match everywhere.
TEST(TaniListTest, PairsThatCouldNeverFinishAreRefused)
{
    struct Case
    {
        SubstitutionPair pair;
        TaniList::PairProblem problem;
    } cases[] = {
        {{"", "x"}, TaniList::PairProblem::EmptyBefore},
        {{"", ""}, TaniList::PairProblem::EmptyBefore},
        {{"ｱ", "ｱｲ"}, TaniList::PairProblem::AfterContainsBefore},
        {{"ab", "xaby"}, TaniList::PairProblem::AfterContainsBefore},
        {{"ｱ", "ｱ"}, TaniList::PairProblem::None}, // equal texts do nothing
        {{"ab", "a"}, TaniList::PairProblem::None},
        {{"外", ""}, TaniList::PairProblem::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaniList::CheckPair(c.pair), c.problem) << c.pair.before << " -> " << c.pair.after;

    TaniList list;
    // SetPairs applies the same check and drops the refused pairs without a message; Load, tested
    // next, reports them.
    list.SetPairs({{"ｱ", "ｱｲ"}, {"a", "b"}, {"", "c"}});
    EXPECT_EQ(list.pairs(), (std::vector<SubstitutionPair>{{"a", "b"}}));
}

TEST(TaniListTest, LoadLeavesOutPairsThatCouldNeverFinishAndSaysSo)
{
    testsupport::TempDir dir("qvx-tani");
    const auto path = dir.file("TaniCode.dat");
    writeBytes(path, TaniList::Encode({{"ｱ", "ｱｲ"}, {"①", "(1)"}, {"", "x"}}));
    TaniList list(path);
    framework::ScriptedPrompter prompter;
    prompter.answer(framework::IDOK);
    // Leaving pairs out still counts as a successful load; the number shows in skippedPairs and in
    // the one message.
    EXPECT_EQ(list.Load(prompter), 1);
    EXPECT_EQ(list.pairs(), (std::vector<SubstitutionPair>{{"①", "(1)"}}));
    EXPECT_EQ(list.skippedPairs(), 2);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("2件"), std::string::npos);
    EXPECT_EQ(list.Apply("ｱ①"), "ｱ(1)") << "and an export that uses the list ends";
}

TEST(TaniListTest, AMissingFileLeavesTheListAndSaveReplacesTheFileWhole)
{
    testsupport::TempDir dir("qvx-tani");
    framework::ScriptedPrompter prompter;
    TaniList list(dir.file("none.dat"));
    list.SetPairs({{"a", "b"}});
    // No answer is queued yet: a missing file is no error, and the pairs already held stay.
    EXPECT_EQ(list.Load(prompter), 1);
    EXPECT_EQ(list.pairs().size(), 1u);

    list.SetPath(dir.file("TaniCode.dat"));
    EXPECT_EQ(list.Save(prompter), 1);
    EXPECT_EQ(readBytes(dir.file("TaniCode.dat")), TaniList::Encode({{"a", "b"}}));
    // An empty list is saved as a bare count of zero; the file is not deleted.
    list.RemoveAllPairs();
    EXPECT_EQ(list.Save(prompter), 1);
    EXPECT_EQ(readBytes(dir.file("TaniCode.dat")), std::string("\x00\x00", 2));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";

    list.SetPath(dir.file("missing-folder/TaniCode.dat"));
    prompter.answer(framework::IDOK);
    EXPECT_EQ(list.Save(prompter), 0);
    // shown() covers the whole test, so a single message also proves that the load and both saves
    // above were silent.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "ﾌｧｲﾙｴﾗｰ");
}

TEST(TaniListTest, SubstitutionAppliesEachPairInOrderUntilNoneIsLeft)
{
    struct Case
    {
        std::vector<SubstitutionPair> pairs;
        std::string text;
        std::string result;
    } cases[] = {
        {{{"ab", "a"}}, "abb", "a"}, // a replacement that forms a new occurrence
        {{{"ab", "a"}}, "xabbbby", "xay"},
        {{{"A", "B"}, {"B", "C"}}, "A", "C"}, // a later pair sees the earlier one's output
        {{{"B", "C"}, {"A", "B"}}, "A", "B"},
        {{{"ｱ", "ｱ"}}, "ｱｱ", "ｱｱ"}, // equal texts: nothing
        {{{"㈱", "(株)"}}, "㈱山田建設㈱", "(株)山田建設(株)"},
        {{{"ーー", "ー"}}, "ーーーーー", "ー"}, // a doubled character reduced to one
        {{{"\"", "'"}}, "\"a\",\"b\"", "'a','b'"},
        {{{"ab", "ba"}}, "aab", "baa"},
    };
    for (const Case& c : cases) {
        TaniList list;
        list.SetPairs(c.pairs);
        // Starts as true, so the check below fails if Apply does not write the flag itself.
        bool capped = true;
        EXPECT_EQ(list.Apply(c.text, &capped), c.result) << c.text;
        EXPECT_FALSE(capped);
    }
}

TEST(TaniListTest, TheIterationCapStopsAPairThatKeepsGrowingTheText)
{
    // Not refused by the check (the after text does not contain the before text), yet every
    // replacement makes a new occurrence and the text grows without end.
    // ("aab" -> "abbaa" -> "bbaabaa" -> ...).
    ASSERT_EQ(TaniList::CheckPair({"ab", "bbaa"}), TaniList::PairProblem::None);
    std::string text = "aab";
    EXPECT_FALSE(TaniList::ReplaceText(text, "ab", "bbaa"));
    EXPECT_EQ(text, "aab") << "the text is kept as it was before the pair";
    TaniList list;
    list.SetPairs({{"ab", "bbaa"}, {"a", "x"}});
    bool capped = false;
    // The first pair is given up and leaves "aab" untouched; the second then turns both a into x.
    EXPECT_EQ(list.Apply("aab", &capped), "xxb") << "the later pairs still apply";
    EXPECT_TRUE(capped);
    // Refused pairs never reach a list, but the step stays finite for them too.
    text = "ｱ";
    EXPECT_FALSE(TaniList::ReplaceText(text, "ｱ", "ｱｲ"));
    EXPECT_EQ(text, "ｱ");
}

} // namespace
