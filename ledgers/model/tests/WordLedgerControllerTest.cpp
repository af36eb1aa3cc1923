// One word ledger window's state, driven as its window drives it, over a ledger shared by two
// instances.
#include "ledgers/model/WordLedgerController.h"

#include "ledgers/model/tests/LedgerFixtures.h"

#include <QMimeData>
#include <functional>
#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

// Stands in for the window that owns a controller: each callback is counted or recorded, so a test
// can check which requests the controller made and in which order rows were opened.
struct RecordingHost : WordLedgerHost
{
    void commitEditor() override
    {
        ++commits;
        // An empty std::function throws when called, so the hook runs only if a test has set one.
        // The call is counted first, whatever the hook then does to the model.
        if (onCommit)
            onCommit();
    }
    void editRow(int row) override { edited.push_back(row); }
    void openGroupsDialog() override { ++groupDialogs; }
    void hideWindow() override { ++hides; }
    int commits = 0, groupDialogs = 0, hides = 0;
    std::vector<int> edited;
    std::function<void()> onCommit;
};

using Table = std::vector<std::vector<std::string>>;

// Both controllers share one model, as two windows over one ledger do. The model and the hosts are
// declared before the controllers that take them by reference, so they are built first and
// destroyed last.
class WordLedgerControllerTest : public ::testing::Test
{
protected:
    // The members already exist when this body runs, so the SQL replaces the file's contents under
    // a live model. LoadGroups() must come after it, or the tests would start without groups 1 and
    // 2.
    WordLedgerControllerTest()
    {
        Execute(files.wordPath(),
                R"(DELETE FROM GRPDATA; DROP TABLE "1"; DROP TABLE "2"; DROP TABLE "3"; DROP TABLE "4";
            INSERT INTO GRPDATA (GrpID, GrpName, "Order") VALUES (1, '仮設', 0), (2, '共通', 1);
            CREATE TABLE "1" (Str TEXT, "Order" INTEGER, Focus INTEGER);
            CREATE TABLE "2" (Str TEXT, "Order" INTEGER, Focus INTEGER);
            INSERT INTO "1" VALUES ('外部足場', 0, 0), ('養生', 1, 0);
            INSERT INTO "2" VALUES ('諸経費', 0, 0);)");
        EXPECT_TRUE(model.LoadGroups());
    }
    // Reads the file and not the model, so an edit shows up here only once it has been stored.
    Table words(const std::string& table)
    {
        return Rows(files.wordPath(), "SELECT Str, Focus FROM \"" + table + "\" ORDER BY \"Order\"");
    }

    LedgerFiles files;
    WordLedgerModel model{files.wordPath(), files.prompter};
    RecordingHost topHost, paneHost;
    WordLedgerController top{model, LedgerInstance::TopLevel, files.prompter, topHost, false};
    WordLedgerController pane{model, LedgerInstance::Pane, files.prompter, paneHost, true};
};

TEST_F(WordLedgerControllerTest, EditModeOpensTheFocusedRowAndStoresOnYes)
{
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_EQ(top.listEditing(), WordListEditing::FocusedRow);
    EXPECT_EQ(topHost.edited, std::vector<int>{0});
    top.setFocusRow(1);
    // The blank row goes in at the focused row 1 and pushes 養生 down to row 2. That is why the host
    // is asked to edit row 1 again and the stored order ends as 外部足場, 清掃, 養生.
    top.insertBlankRow();
    EXPECT_EQ(topHost.edited.back(), 1);
    model.FinishRowEdit(1, "清掃");
    EXPECT_TRUE(model.isModified());

    // The answer is queued before the toggle, because the question is asked inside that call.
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_EQ(files.prompter.shown().back().text, "単語台帳のﾃﾞｰﾀを保存しますか");
    EXPECT_EQ(words("1"), (Table{{"外部足場", "0"}, {"清掃", "1"}, {"養生", "0"}}));
    EXPECT_FALSE(top.alwaysShow());
}

TEST_F(WordLedgerControllerTest, OpenWordIsCommittedBeforeTheStore)
{
    // The word still open in the editor reached the list only after the store, and was lost.
    ASSERT_TRUE(pane.toggleEditMode());
    // Plays the part of an open editor: the word reaches the model only when the controller asks
    // its host to commit. If the store ran before that request, the file would still hold 外部足場.
    paneHost.onCommit = [&] { model.FinishRowEdit(0, "外部足場A"); };
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(pane.toggleEditMode());
    EXPECT_EQ(words("1")[0][0], "外部足場A");
}

TEST_F(WordLedgerControllerTest, StoreClearsTheModifiedMark)
{
    // The mark stayed set after a store, so every later end of edit mode asked again.
    ASSERT_TRUE(top.toggleEditMode());
    model.FinishRowEdit(0, "changed");
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_FALSE(model.isModified());
    ASSERT_TRUE(top.toggleEditMode());
    ASSERT_TRUE(top.toggleEditMode()); // nothing changed: no question
    EXPECT_EQ(files.prompter.shown().size(), 1u);
}

TEST_F(WordLedgerControllerTest, GroupChangeAndHidingInEditModeAsk)
{
    ASSERT_TRUE(top.toggleEditMode());
    model.FinishRowEdit(0, "dropped");
    // Answering No drops the edit but does not stop the group change: row 1 of the list, id 2,
    // becomes current and table "1" keeps its old word.
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(top.selectGroup(1));
    EXPECT_EQ(files.prompter.shown().size(), 1u);
    EXPECT_EQ(model.currentGroupId(), 2);
    EXPECT_EQ(words("1")[0][0], "外部足場");

    model.FinishRowEdit(0, "kept");
    files.prompter.answer(framework::IDYES);
    // Edit mode outlived the group change, so hiding has an edit to ask about. Yes stores it in
    // table "2", the current group's, and ends edit mode.
    top.hidden();
    EXPECT_EQ(files.prompter.shown().size(), 2u);
    EXPECT_FALSE(top.isEditing());
    EXPECT_EQ(words("2")[0][0], "kept");
    // Hiding marks the current group to reopen.
    EXPECT_EQ(Rows(files.wordPath(), "SELECT GrpID FROM GRPDATA WHERE Focus = 1"), (Table{{"2"}}));
}

TEST_F(WordLedgerControllerTest, SecondInstanceCannotEditMeanwhile)
{
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_FALSE(pane.commandState().editModeEnabled);
    EXPECT_FALSE(pane.toggleEditMode());
    top.setFocusRow(0);
    // Removes 外部足場 from the shared list, so 養生 moves up to row 0 and becomes the text the pane
    // would insert.
    top.deleteSelection();
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(top.toggleEditMode());
    // The pane shows the stored list: it is the same list.
    EXPECT_EQ(model.wordCount(), 1);
    EXPECT_EQ(pane.insertionText(), "養生");
    EXPECT_TRUE(pane.toggleEditMode());
    ASSERT_TRUE(pane.toggleEditMode());
}

TEST_F(WordLedgerControllerTest, NoGroupOpensTheGroupsDialogAtOnce)
{
    // An empty list of edits removes both groups, which leaves the controller nothing to edit when
    // edit mode starts.
    ASSERT_TRUE(model.ApplyGroupEdits({}, 0));
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_EQ(topHost.groupDialogs, 1);
    ASSERT_TRUE(top.applyGroupEdits({{kNewGroup, "新しいｸﾞﾙｰﾌﾟ名"}}, 0));
    EXPECT_EQ(model.groups().rowCount(), 1);
    EXPECT_EQ(model.rowCount(), 1); // the new group's marker
    ASSERT_TRUE(top.toggleEditMode());
}

TEST_F(WordLedgerControllerTest, PasteAndClipboardFailure)
{
    ASSERT_TRUE(top.toggleEditMode());
    files.prompter.answer(framework::IDOK);
    // A null pointer stands for a clipboard that could not be opened. The paste must fail with a
    // message and leave both the list and the modified mark untouched.
    EXPECT_FALSE(top.pasteLines(nullptr));
    EXPECT_EQ(files.prompter.shown().back().text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｵｰﾌﾟﾝに失敗しました。");
    EXPECT_EQ(model.wordCount(), 2);
    EXPECT_FALSE(model.isModified());

    QMimeData clipboard;
    // The empty line between the two words is skipped, so two rows are inserted at focus row 1 and
    // the count goes from 2 to 4. Answering No below brings back the stored two.
    clipboard.setText("一\r\n\r\n二");
    top.setFocusRow(1);
    ASSERT_TRUE(top.pasteLines(&clipboard));
    ASSERT_EQ(model.wordCount(), 4);
    EXPECT_EQ(model.row(1), (WordRow{"一", -1}));
    EXPECT_EQ(model.row(2), (WordRow{"二", -1}));
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_EQ(model.wordCount(), 2);
}

TEST_F(WordLedgerControllerTest, DeactivationHidesUnlessAlwaysShowOrEdit)
{
    top.shown();
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 1);
    // Edit mode keeps the window open on deactivation, so the count of hides stays at 1. Nothing
    // is changed meanwhile, and edit mode ends below without a question to answer.
    ASSERT_TRUE(top.toggleEditMode());
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 1);
    ASSERT_TRUE(top.toggleEditMode());
    top.toggleAlwaysShow();
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 1);
}

} // namespace
} // namespace ledgers::test
