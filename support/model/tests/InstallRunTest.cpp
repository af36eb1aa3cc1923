// The install run over a fake disc and file system: prompts, replacement, space, failures, cancel.
#include "support/model/InstallRun.h"

#include "platform/text/Cp932.h"
#include "support/model/tests/FakeInstallFiles.h"

#include <gtest/gtest.h>

namespace {

using framework::IDCANCEL;
using framework::IDNO;
using framework::IDOK;
using framework::IDYES;
using support::CopyListLine;
using support::CopyStep;
using namespace supporttest;

// Drives support::InstallRun against the fakes and checks the boxes shown, the files copied and
// the progress reported. The first group calls CopyMasterFile() for single lines with a source
// folder already set; the second puts a list on a fake disc and calls Run(), which looks for the
// disc, prompts and copies. Answers are queued before each call and taken one per box in order, so
// their number and order belong to what a test expects. A table for support::PercentText() closes
// the file.
const fs::path kDisc = "/media/cd";
const fs::path kDest = "/home/u/原本";

// Takes safe from support::IsSafeListPath() instead of assuming true, so that the names leaving
// their folders carry the verdict of the real rule.
CopyListLine fileLine(const std::string& path)
{
    CopyListLine line;
    line.path = path;
    line.safe = support::IsSafeListPath(path);
    return line;
}

class InstallRunTest : public ::testing::Test
{
protected:
    InstallRunTest() : run(support::kMasterKind, kDest, discs, files, prompter, progress)
    {
        // Tests that call CopyMasterFile() directly skip the search for a disc, which would
        // otherwise settle the source folder.
        run.setSourceFolder(kDisc / "Mst");
    }

    FakeFiles files;
    FakeVolumes volumes;
    // The folder dialog: answers from chosen, in order (empty: cancelled), and notes its titles.
    std::vector<fs::path> chosen;
    std::vector<std::string> chooserTitles;
    support::DiscFolders discs{volumes, [this](const std::string& title) {
                                   // Noted before the answer is looked at, so the number of titles
                                   // counts cancelled dialogs too.
                                   chooserTitles.push_back(title);
                                   if (chosen.empty())
                                       return fs::path();
                                   const fs::path folder = chosen.front();
                                   chosen.erase(chosen.begin());
                                   return folder;
                               }};
    HookedPrompter prompter;
    FakeProgress progress;
    // Declared last because it is constructed from the members above, and members are initialised
    // in the order of their declaration.
    support::InstallRun run;
};

TEST_F(InstallRunTest, AMissingSourceIsSkippedOnOkAndStopsTheRunOnCancel)
{
    // Both calls meet the same missing file, so the button pressed is all that can make the step
    // differ.
    const std::pair<int, CopyStep> cases[] = {{IDOK, CopyStep::GoOn}, {IDCANCEL, CopyStep::Stop}};
    for (const auto& [answer, step] : cases) {
        prompter.script.answer(answer);
        EXPECT_EQ(run.CopyMasterFile(fileLine("A.QM2")), step);
        EXPECT_EQ(prompter.script.shown().back().text, "コピー元のファイル[A.QM2]が見つかりませんでした。");
        EXPECT_EQ(prompter.script.shown().back().caption, "原本コピー");
    }
    EXPECT_TRUE(files.copies.empty());
}

TEST_F(InstallRunTest, AnExistingFileGoesToTheTrashOnYesAndStaysOnNo)
{
    files.addFile((kDisc / "Mst/A.QM2").string(), "new");
    files.addFile((kDest / "A.QM2").string(), "old", 0644);

    prompter.script.answer(IDNO);
    EXPECT_EQ(run.CopyMasterFile(fileLine("A.QM2")), CopyStep::GoOn);
    EXPECT_EQ(prompter.script.shown().back().text,
              "コピー先に同一名の原本[A.QM2]が有ります。\n上書きしてよいですか?");
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "old");
    EXPECT_TRUE(files.trash.empty());

    prompter.script.answer(IDYES);
    EXPECT_EQ(run.CopyMasterFile(fileLine("A.QM2")), CopyStep::GoOn);
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "new");
    EXPECT_EQ(files.trash, std::vector<std::string>{(kDest / "A.QM2").string()});
    // The copy first gave the target the source's 0444, so 0644 here shows that giveNewFileMode()
    // was called after it.
    EXPECT_EQ(files.modes[(kDest / "A.QM2").string()], 0644u); // not the disc's read-only mode
}

TEST_F(InstallRunTest, NoSpaceStopsTheRunAndLeavesTheOldFileInPlace)
{
    files.addFile((kDisc / "Mst/A.QM2").string(), "a much larger new master");
    files.addFile((kDest / "A.QM2").string(), "old", 0644);
    // The new master has 24 bytes, so 4 free bytes are too few even with the 3 of the old file
    // added.
    files.free = 4;
    // Yes to the overwrite question, then OK to the message about space, after which the run stops
    // all the same.
    prompter.script.answer({IDYES, IDOK});
    EXPECT_EQ(run.CopyMasterFile(fileLine("A.QM2")), CopyStep::Stop);
    EXPECT_EQ(prompter.script.shown().back().text,
              "コピー先ディスク[ドライブ/home]の残量不足です。コピーを中止します。");
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "old");
    EXPECT_TRUE(files.trash.empty());
}

TEST_F(InstallRunTest, AFailedCopyIsReportedAndOkGoesOnWhileCancelStops)
{
    files.addFile((kDisc / "Mst/A.QM2").string(), "new");
    files.addFile((kDest / "A.QM2").string(), "old", 0644);
    files.failingCopies.insert((kDest / "A.QM2").string());
    const std::pair<int, CopyStep> cases[] = {{IDOK, CopyStep::GoOn}, {IDCANCEL, CopyStep::Stop}};
    for (const auto& [answer, step] : cases) {
        // Two boxes a pass: the failed copy leaves the old file in place, so the overwrite
        // question comes again the second time.
        prompter.script.answer({IDYES, answer});
        EXPECT_EQ(run.CopyMasterFile(fileLine("A.QM2")), step);
        EXPECT_EQ(prompter.script.shown().back().text, "ファイル[A.QM2]のコピーに失敗しました。");
        // The mask keeps only the bits that choose the buttons; an icon flag would not disturb the
        // comparison.
        EXPECT_EQ(prompter.script.shown().back().flags & framework::MB_TYPEMASK, framework::MB_OKCANCEL);
        EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "old");
        EXPECT_TRUE(files.trash.empty());
    }
}

TEST_F(InstallRunTest, ANameThatLeavesItsFoldersIsRefusedAsAFailedCopy)
{
    // Both files exist so that an escape would have something to hit: ../../secret from the disc's
    // Mst folder is /media/secret, and ../victim from the destination is /home/u/victim. The third
    // name is absolute, and joining an absolute path to a folder with / discards the folder.
    files.addFile("/media/secret", "x");
    files.addFile("/home/u/victim", "x", 0644);
    for (const char* name : {"../../secret", "../victim", "/home/u/victim"}) {
        // One answer a name: a refused name must bring neither the overwrite question nor the
        // message about a missing source.
        prompter.script.answer(IDOK);
        EXPECT_EQ(run.CopyMasterFile(fileLine(name)), CopyStep::GoOn) << name;
        EXPECT_EQ(prompter.script.shown().back().text,
                  std::string("ファイル[") + name + "]のコピーに失敗しました。");
    }
    EXPECT_TRUE(files.copies.empty());
    EXPECT_TRUE(files.trash.empty());
}

class InstallRunWholeTest : public InstallRunTest
{
protected:
    // Stores the list under MST/copyfile.lst although the messages call it Mst/CopyFile.Lst.
    // FakeFiles compares names exactly, so finding it depends on a search that ignores case.
    void putList(const std::string& list, const fs::path& volume = kDisc)
    {
        files.addFile((volume / "MST/copyfile.lst").string(), list);
    }
};

TEST_F(InstallRunWholeTest, TheInsertPromptRepeatsUntilADiscWithTheListIsThere)
{
    putList("A.QM2\r\nB.QM2\r\n");
    files.addFile((kDisc / "MST/A.QM2").string(), "a");
    files.addFile((kDisc / "MST/B.QM2").string(), "b");
    int asked = 0;
    prompter.beforeAnswer = [&](const std::string& text) {
        // Mounts at the third prompt, before its OK is returned, so that OK is the first to find a
        // disc. /media/usb comes first in the list but holds no copy list and must be passed over.
        if (text == support::kMasterKind.insertText && ++asked == 3)
            volumes.mounted = {"/media/usb", kDisc};
    };
    // Three insert prompts and the final message. The two folder dialogs between them take no
    // answer here: chosen is empty, which cancels them.
    prompter.script.answer({IDOK, IDOK, IDOK, IDOK});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(prompter.texts().back(), "終了しました");
    EXPECT_EQ(prompter.script.shown().back().caption, "標準原本ｲﾝｽﾄｰﾙ");
    EXPECT_EQ(files.copies,
              (std::vector<std::string>{(kDest / "A.QM2").string(), (kDest / "B.QM2").string()}));
    EXPECT_EQ(progress.caption, "標準原本のコピー中");
    EXPECT_EQ(progress.count, 2);
    EXPECT_EQ(progress.steps, 2);
    EXPECT_TRUE(progress.finished);
}

TEST_F(InstallRunWholeTest, CancelAtTheInsertPromptEndsWithoutTheFinalMessage)
{
    prompter.script.answer({IDOK, IDCANCEL});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(prompter.script.shown().size(), 2u);
    EXPECT_EQ(progress.count, -1);
    // After the OK that found no disc the folder dialog was offered (and cancelled).
    EXPECT_EQ(chooserTitles,
              std::vector<std::string>{"QuovexのＣＤ ＲＯＭの内容があるフォルダーを選択してください"});
}

// No disc: a folder chosen for it is checked as a disc is (a folder without the list is said plainly
// and the prompt comes again), used, and kept, so that the next run finds it without asking.
TEST_F(InstallRunWholeTest, AFolderChosenWhenNoDiscIsFoundStandsForTheDisc)
{
    putList("A.QM2\r\n", "/home/u/copy of disc");
    files.addFile("/home/u/copy of disc/MST/A.QM2", "a");
    files.addFile("/home/u/Mst/CopyFile.Lst", "A.QM2\r\n"); // the disc's folder itself: not its root
    chosen = {"/home/u/Mst", "/home/u/copy of disc"};
    // The insert prompt, the message that the first folder lacks the list, the insert prompt
    // again, and the final message.
    prompter.script.answer({IDOK, IDOK, IDOK, IDOK});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{support::kMasterKind.insertText,
                                        "フォルダー[/home/u/Mst]に[Mst/CopyFile.Lst]が見つかりませんでした。",
                                        support::kMasterKind.insertText, "終了しました"}));
    EXPECT_EQ(prompter.script.shown()[1].caption, "原本ｲﾝｽﾄｰﾙ");
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "a");
    // Only the folder that passed the check is kept; the refused /home/u/Mst is not.
    EXPECT_EQ(discs.folders(), std::vector<fs::path>{"/home/u/copy of disc"});

    // The next run finds the folder at once.
    files.files.erase((kDest / "A.QM2").string());
    // With the copied file erased no overwrite question comes, which leaves the insert prompt and
    // the final message. The title count of 2 below shows that no further dialog opened.
    prompter.script.answer({IDOK, IDOK});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(chooserTitles.size(), 2u);
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "a");
}

// A folder named on the command line comes before the mounted volumes; a second disc may be a folder too.
TEST_F(InstallRunWholeTest, AFolderNamedBeforehandComesFirstAndTheNextDiscMayBeAFolder)
{
    // The list is encoded as CP932 because it holds a Japanese disc name. A # line gives a disc's
    // name, used in the change prompt, and a file on that disc; the lines after it are the files
    // to copy from there.
    putList(platform::cp932::fromUtf8("#CD1,Mst\\CopyFile.Lst\nA.QM2\n#ディスク2,Mst\\B.QM2\nB.QM2\n"),
            "/srv/cd1");
    files.addFile("/srv/cd1/MST/A.QM2", "a from the folder");
    // Both places hold a list and an A.QM2, so the differing contents tell which one the run used.
    putList("A.QM2\n"); // a mounted disc with a list of its own
    files.addFile((kDisc / "MST/A.QM2").string(), "a from the disc");
    files.addFile("/srv/cd2/Mst/B.QM2", "b");
    volumes.mounted = {kDisc};
    discs.add("/srv/cd1");
    chosen = {"/srv/cd2"};
    // The insert prompt, one change prompt and the final message: a folder chosen for the second
    // disc is used without asking again.
    prompter.script.answer({IDOK, IDOK, IDOK});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{support::kMasterKind.insertText, "ディスク2と入れ替えてください。",
                                        "終了しました"}));
    EXPECT_EQ(chooserTitles, std::vector<std::string>{"ディスク2の内容があるフォルダーを選択してください"});
    EXPECT_EQ(files.files[(kDest / "A.QM2").string()], "a from the folder");
    EXPECT_EQ(files.files[(kDest / "B.QM2").string()], "b");
}

TEST_F(InstallRunWholeTest, ASecondDiscIsWaitedForWhereverItIsMounted)
{
    putList(platform::cp932::fromUtf8("#CD1,Mst\\CopyFile.Lst\nA.QM2\n#ディスク2,Mst\\B.QM2\nB.QM2\n"));
    files.addFile((kDisc / "MST/A.QM2").string(), "a");
    volumes.mounted = {kDisc};
    int changes = 0;
    prompter.beforeAnswer = [&](const std::string& text) {
        // The first OK finds no second disc and the folder dialog is cancelled, so the prompt
        // returns. At its second showing the old mount point is replaced by a new one, which the
        // run can only find by asking for the volumes again.
        if (text == "ディスク2と入れ替えてください。" && ++changes == 2) {
            volumes.mounted = {"/media/cd1"}; // the auto-mount picked another name
            files.addFile("/media/cd1/Mst/B.QM2", "b");
        }
    };
    prompter.script.answer({IDOK, IDOK, IDOK, IDOK});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(prompter.script.shown()[1].caption, "原本ｾｯﾄｱｯﾌﾟ");
    EXPECT_EQ(files.files[(kDest / "B.QM2").string()], "b");
    EXPECT_EQ(prompter.texts().back(), "終了しました");
}

TEST_F(InstallRunWholeTest, CancelInTheProgressWindowStopsAfterTheCurrentFileAndStillSaysSo)
{
    putList("A.QM2\nB.QM2\nC.QM2\n");
    for (const char* name : {"A.QM2", "B.QM2", "C.QM2"})
        files.addFile((kDisc / "MST" / name).string(), name);
    volumes.mounted = {kDisc};
    // Copying A.QM2 brings steps to 1, from where isCancelled() is true, so B.QM2 and C.QM2 are
    // not copied. Run() returns false, yet the second answer is still needed for the final
    // message.
    progress.cancelAfter = 1;
    prompter.script.answer({IDOK, IDOK});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(files.copies, std::vector<std::string>{(kDest / "A.QM2").string()});
    EXPECT_EQ(prompter.texts().back(), "終了しました");
}

TEST_F(InstallRunWholeTest, AnUnreadableListAsksForTheFirstDiscAndCancelStillEndsWithTheFinalMessage)
{
    putList("A.QM2\n");
    // The list still exists and is found by name; only reading it fails, so the run gets past the
    // insert prompt before it asks for disc No.1.
    files.unreadable.insert((kDisc / "MST/copyfile.lst").string());
    volumes.mounted = {kDisc};
    prompter.script.answer({IDOK, IDCANCEL, IDOK});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{support::kMasterKind.insertText,
                                        "原本ディスクNo.1と入れ替えてください。", "終了しました"}));
    EXPECT_TRUE(files.copies.empty());
}

TEST(PercentTextTest, HundredStaysAndOtherValuesAreTakenModuloHundred)
{
    // Percentages are cut off, not rounded: 2 of 3 gives 66%. Exactly 100 is kept, while 8 of 4 is
    // 200 and shows 0%, and 5 of 4 is 125 and shows 25%. An empty range, 0 to 0, shows 100%.
    const struct
    {
        int pos, lower, upper;
        const char* text;
    } cases[] = {
        {0, 0, 3, "0%"},   {1, 0, 3, "33%"}, {2, 0, 3, "66%"}, {3, 0, 3, "100%"},
        {7, 0, 7, "100%"}, {8, 0, 4, "0%"},  {5, 0, 4, "25%"}, {0, 0, 0, "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support::PercentText(c.pos, c.lower, c.upper), c.text) << c.pos << "/" << c.upper;
}

} // namespace
