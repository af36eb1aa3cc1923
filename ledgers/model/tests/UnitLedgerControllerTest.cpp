// One unit ledger window's state, driven as its window drives it, over a ledger shared by two
// instances.
#include "ledgers/model/UnitLedgerController.h"

#include "ledgers/model/LedgerTransfer.h"
#include "ledgers/model/tests/LedgerFixtures.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

// Takes the window's place and writes down what the controller asks for. No real timer runs, so a
// test plays the elapsed time by calling timerFired itself, and the delays can be checked without
// waiting.
struct RecordingHost : UnitLedgerHost
{
    void hideWindow() override { ++hides; }
    void startTimer(LedgerTimer timer, int milliseconds) override
    {
        started.push_back({timer, milliseconds});
    }
    void focusField(UnitField field) override { focused.push_back(field); }
    int hides = 0;
    std::vector<std::pair<LedgerTimer, int>> started;
    std::vector<UnitField> focused;
};

class UnitLedgerControllerTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so both controllers already exist when the
    // model loads its four units. They have to pick up the rows from the shared model afterwards.
    // The short codes given here are padded to three positions by the store.
    UnitLedgerControllerTest()
    {
        UnitStore(files.unitPath()).SaveUnits({{"1", "式"}, {"2", "m"}, {"3", "m2"}, {"10", "kg"}});
        EXPECT_TRUE(model.LoadUnits());
    }
    // Reads the file directly, past the model, so that a test can tell what was stored from what
    // is still in memory. Order is an SQL keyword and needs its quotes.
    std::vector<std::vector<std::string>> table()
    {
        return Rows(files.unitPath(), R"(SELECT Code, Str FROM TaniDt ORDER BY "Order")");
    }

    // The order of these members matters. The model and the controllers use the files and the
    // prompter, and the controllers use the model and their hosts, so each must be declared after
    // what it refers to. Destruction then runs the other way round.
    LedgerFiles files;
    UnitLedgerModel model{files.unitPath(), files.prompter};
    RecordingHost topHost, paneHost;
    // The last argument is the initial always-show setting: off for the top-level window, on for
    // the pane.
    UnitLedgerController top{model, LedgerInstance::TopLevel, files.prompter, topHost, false};
    UnitLedgerController pane{model, LedgerInstance::Pane, files.prompter, paneHost, true};
};

TEST_F(UnitLedgerControllerTest, TypedCodeSelectsItsUnit)
{
    // Codes are compared with their padding, so "1  " finds the first entry and does not stop at
    // "10 ".
    top.codeTyped("1  ");
    EXPECT_EQ(top.currentRow(), 0);
    top.codeTyped("10 ");
    EXPECT_EQ(top.currentRow(), 3);
    EXPECT_EQ(top.unitField(), "kg");
    top.codeTyped("   "); // three blanks select nothing
    EXPECT_EQ(top.currentRow(), 3);
    top.codeTyped("9  "); // no such code: nothing changes
    EXPECT_EQ(top.currentRow(), 3);
}

// The marker's row is entryCount(), one past the last entry. There is nothing to insert or copy
// from it, so insertionText and copyEntry return an empty result that callers must test before
// use.
TEST_F(UnitLedgerControllerTest, EndMarkerMakesBothFieldsReadOnly)
{
    top.setCurrentRow(model.entryCount());
    EXPECT_TRUE(top.codeReadOnly());
    EXPECT_TRUE(top.unitReadOnly());
    const UnitCommandState state = top.commandState(true);
    EXPECT_FALSE(state.copyEnabled);
    EXPECT_FALSE(state.insertEnabled);
    EXPECT_FALSE(top.insertionText());
    EXPECT_FALSE(top.copyEntry());
}

// Edit mode switches always-show off, but the earlier setting is remembered and comes back on
// leaving. Typed text goes into the model's selected entry at once, before any save.
TEST_F(UnitLedgerControllerTest, EditModeForcesAlwaysShowOffAndRestoresIt)
{
    pane.setCurrentRow(1);
    ASSERT_TRUE(pane.toggleEditMode());
    EXPECT_FALSE(pane.alwaysShow());
    EXPECT_FALSE(pane.commandState(false).alwaysShowEnabled);
    EXPECT_FALSE(pane.insertionText()); // no insertion in edit mode
    EXPECT_FALSE(pane.unitReadOnly());

    pane.unitTyped("m    ");
    pane.codeTyped("M  ");
    EXPECT_EQ(model.entry(1), (UnitEntry{"M  ", "m    "}));

    // The question is asked inside toggleEditMode, so its answer must be queued before the call.
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(pane.toggleEditMode());
    EXPECT_EQ(files.prompter.shown().back().text, "単位台帳の変更を保存しますか？");
    EXPECT_TRUE(pane.alwaysShow());
    EXPECT_EQ(table()[1], (std::vector<std::string>{"M  ", "m    "}));
}

// Leaving with No drops the edits by reading the store again: two of the four entries are deleted,
// and all four are back afterwards. The selection returns to row 2 and the fields are filled from
// it again.
TEST_F(UnitLedgerControllerTest, LeavingWithNoReloadsAndReselects)
{
    top.setCurrentRow(2);
    ASSERT_TRUE(top.toggleEditMode());
    top.deleteEntry();
    top.deleteEntry();
    EXPECT_EQ(model.entryCount(), 2);
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(top.endEditMode());
    EXPECT_EQ(model.entryCount(), 4);
    EXPECT_EQ(top.currentRow(), 2);
    EXPECT_EQ(top.unitField(), "m2");
}

// The right to edit belongs to the shared model, so while one window holds it the other's toggle
// answers false and changes nothing.
TEST_F(UnitLedgerControllerTest, OneInstanceEditsAtATimeAndTheOtherSeesTheStore)
{
    // Each window held its own copy and stored it whole, so the later store wiped the other's edits.
    ASSERT_TRUE(top.toggleEditMode());
    EXPECT_FALSE(pane.commandState(false).editModeEnabled);
    EXPECT_FALSE(pane.toggleEditMode());
    EXPECT_FALSE(pane.isEditing());

    top.setCurrentRow(0);
    top.insertBlankEntry();
    top.codeTyped("99 ");
    top.unitTyped("箇所");
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(top.toggleEditMode());

    EXPECT_EQ(model.entry(0), (UnitEntry{"99 ", "箇所"}));
    // The pane finds the new code without loading anything itself, because both windows read the
    // same model.
    pane.codeTyped("99 ");
    EXPECT_EQ(pane.currentRow(), 0);
    EXPECT_EQ(pane.unitField(), "箇所");
    ASSERT_TRUE(pane.toggleEditMode());
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(pane.toggleEditMode());
    // The pane's save writes the whole list, so five rows show that the entry added by the other
    // window is still in it.
    EXPECT_EQ(table().size(), 5u);
    EXPECT_EQ(table()[0], (std::vector<std::string>{"99 ", "箇所"}));
}

TEST_F(UnitLedgerControllerTest, FailedStoreKeepsEditMode)
{
    Execute(files.unitPath(),
            "CREATE TRIGGER fail BEFORE INSERT ON TaniDt BEGIN SELECT RAISE(ABORT, 'x'); END;");
    ASSERT_TRUE(top.toggleEditMode());
    top.deleteEntry();
    // Two answers are queued because two messages follow: the save question, then the error from
    // the failing insert. The table keeps its four rows while the model has three.
    files.prompter.answer({framework::IDYES, framework::IDOK});
    EXPECT_FALSE(top.toggleEditMode());
    EXPECT_TRUE(top.isEditing());
    EXPECT_EQ(model.entryCount(), 3); // the edits are still there to store again
    EXPECT_EQ(table().size(), 4u);
}

// The hide counter runs through the whole test, so an unchanged number proves that a step did not
// hide the window.
TEST_F(UnitLedgerControllerTest, DeactivationHidesUnlessAlwaysShowEditOrDrag)
{
    // Top-level window, always-show off: hides when it loses the activation.
    top.shown();
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 1);
    EXPECT_FALSE(top.isOpen());

    // A drag from its list: it hides only after something was dropped.
    top.activated();
    top.dragStarted();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 1);
    // The deactivation during the drag was held back, and the finished drop makes up for it.
    top.dragFinished(Qt::CopyAction);
    EXPECT_EQ(topHost.hides, 2);

    // In edit mode it stays.
    ASSERT_TRUE(top.toggleEditMode());
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 2);
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(top.toggleEditMode());

    // With always-show on it stays.
    top.toggleAlwaysShow();
    top.activated();
    top.deactivated();
    EXPECT_EQ(topHost.hides, 2);
}

// inserted() hides nothing itself: it starts a 100 ms timer, and the hiding happens when that
// fires. Firing clears the pending mark, so the last check can see that a docked pane starts no
// new timer.
TEST_F(UnitLedgerControllerTest, FloatingPaneWithoutAlwaysShowHidesAfterAnInsertion)
{
    pane.toggleAlwaysShow();
    ASSERT_FALSE(pane.alwaysShow());
    pane.inserted();
    ASSERT_TRUE(pane.isTimerPending(LedgerTimer::HidePane));
    EXPECT_EQ(paneHost.started.back(), std::make_pair(LedgerTimer::HidePane, 100));
    pane.timerFired(LedgerTimer::HidePane);
    EXPECT_EQ(paneHost.hides, 1);

    // Docked: no always-show and no hiding.
    pane.setFloating(false);
    EXPECT_FALSE(pane.commandState(false).alwaysShowEnabled);
    pane.inserted();
    EXPECT_FALSE(pane.isTimerPending(LedgerTimer::HidePane));
}

// The pane can be hidden from outside while it is being edited. The controller still asks, ends
// edit mode and gives up the model's editor, without which the other window could not start
// editing.
TEST_F(UnitLedgerControllerTest, HidingThePaneInEditModeAsks)
{
    ASSERT_TRUE(pane.toggleEditMode());
    files.prompter.answer(framework::IDNO);
    pane.paneHidden();
    EXPECT_EQ(files.prompter.shown().size(), 1u);
    EXPECT_FALSE(pane.isEditing());
    EXPECT_EQ(model.editor(), nullptr);
}

TEST_F(UnitLedgerControllerTest, FocusGoesBackToTheFieldUsedLast)
{
    top.fieldFocused(UnitField::Unit); // view mode: the unit field hands the focus on
    EXPECT_EQ(topHost.focused.back(), UnitField::Code);
    EXPECT_EQ(top.lastField(), UnitField::Code);
    ASSERT_TRUE(top.toggleEditMode());
    top.fieldFocused(UnitField::Unit);
    top.listFocused(false);
    EXPECT_EQ(topHost.started.back(), std::make_pair(LedgerTimer::RefocusField, 100));
    // Cleared so that what is counted below comes from the timer alone.
    topHost.focused.clear();
    top.timerFired(LedgerTimer::RefocusField);
    EXPECT_EQ(topHost.focused, std::vector<UnitField>{UnitField::Unit});
    top.timerFired(LedgerTimer::RefocusField); // once only
    EXPECT_EQ(topHost.focused.size(), 1u);
    files.prompter.answer(framework::IDNO);
    top.endEditMode();
}

// Saving the units writes Focus as 0 in the rows, so the selection has to be marked after the save
// or the mark would be lost.
TEST_F(UnitLedgerControllerTest, SaveLedgerStateEndsEditModeAndMarksTheSelection)
{
    ASSERT_TRUE(top.toggleEditMode());
    top.setCurrentRow(2);
    files.prompter.answer(framework::IDYES);
    ASSERT_TRUE(top.saveLedgerState());
    EXPECT_FALSE(top.isEditing());
    EXPECT_EQ(Rows(files.unitPath(), R"(SELECT "Order" FROM TaniDt WHERE Focus = 1)"),
              (std::vector<std::vector<std::string>>{{"2"}}));
}

// Showing a cell's unit fills the fields and leaves the selection on row 0. Which unit gets
// inserted then depends on the code field: "---" gives the selected entry's "式", and three blanks
// give the unit field's "m2".
TEST_F(UnitLedgerControllerTest, CellUnitFillsTheFieldsWithoutSearching)
{
    top.showCellUnit("m2");
    EXPECT_EQ(top.codeField(), "---");
    EXPECT_EQ(top.unitField(), "m2");
    EXPECT_EQ(top.currentRow(), 0);
    // Code "---" is not three blanks: the selected entry's unit is what Enter inserts.
    EXPECT_EQ(top.insertionText(), "式");
    top.codeTyped("   ");
    EXPECT_EQ(top.insertionText(), "m2");
}

} // namespace
} // namespace ledgers::test
