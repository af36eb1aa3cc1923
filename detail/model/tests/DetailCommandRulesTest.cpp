// The enabling table of the detail view's commands, as one table of states and expected answers.
#include "detail/model/DetailCommandRules.h"

#include <functional>
#include <gtest/gtest.h>

namespace detail {
namespace {

// The starting point of each table row: the cursor is on an existing line and both the upper and
// lower levels can be reached. The other fields keep their defaults, so a row's change only has to
// name what differs from ordinary editing.
DetailViewState editing()
{
    DetailViewState s;
    s.cursorLineExists = true;
    s.levelBaseUpper = true;
    s.levelBaseLower = true;
    return s;
}

// One question to the rules: the change is applied to a fresh editing() state, the command is
// looked up by id, and its enabled answer is compared. The text identifies the row in a failure
// message.
struct Row
{
    const char* what;
    int id;
    // A std::function lets the named lambdas, the inline ones and those that capture other lambdas
    // share one member type.
    std::function<void(DetailViewState&)> change;
    bool enabled;
};

TEST(DetailCommandRules, EnablingTable)
{
    // Leaves the state as editing() made it. The loop calls change for each row, so an empty
    // std::function would throw here instead of meaning "no change".
    const auto none = [](DetailViewState&) {};
    const auto moving = [](DetailViewState& s) { s.moving = true; };
    const auto ledger = [](DetailViewState& s) { s.ledger = true; };
    // Both fields are needed: a ledger that is shown still allows line copy, and hiding it is what
    // takes that away.
    const auto hiddenLedger = [](DetailViewState& s) {
        s.ledger = true;
        s.ledgerVisible = false;
    };
    const auto readOnly = [](DetailViewState& s) { s.readOnly = true; };
    // The range includes both ends, so 2 to 4 is three lines. This is enough for the range
    // commands and too many for those that work on a single line.
    const auto threeLines = [](DetailViewState& s) {
        s.selMode = 2;
        s.selFirst = 2;
        s.selLast = 4;
    };
    // Equal ends mean a selection of one line, which opens the lower level and starts a
    // sub-subtotal but is too short for a sub-subtotal range.
    const auto oneSelected = [](DetailViewState& s) {
        s.selMode = 2;
        s.selFirst = s.selLast = 3;
    };
    // Also a single line, but in mode 1 instead of 2. Comparing it with oneSelected shows where
    // the mode itself matters: the sub-subtotal start is refused while dragging, yet the lower
    // level still opens.
    const auto dragging = [](DetailViewState& s) {
        s.selMode = 1;
        s.selFirst = 1;
        s.selLast = 1;
    };
    // The cursor stands where no line exists. Inserting still works there, while deleting and
    // moving need a line to act on.
    const auto emptyLine = [](DetailViewState& s) { s.cursorLineExists = false; };
    // Rows do not depend on each other or on their order, since each gets its own state. Many come
    // in groups: one row where the command is enabled, then rows that each add or remove a single
    // condition to show that it alone refuses the command.
    const Row rows[] = {
        {"insert", cmd::LineInsert, none, true},
        {"insert while moving", cmd::LineInsert, moving, false},
        {"insert in the ledger", cmd::LineInsert, ledger, false},
        {"insert read-only", cmd::LineInsert, readOnly, false},
        {"insert on the empty line", cmd::LineInsert, emptyLine, true},
        {"delete on the empty line", cmd::LineDelete, emptyLine, false},
        {"cut", cmd::LineCut, none, true},
        {"clear read-only", cmd::LineClear, readOnly, false},
        {"copy in the shown ledger", cmd::LineCopy, ledger, true},
        {"copy in the hidden ledger", cmd::LineCopy, hiddenLedger, false},
        {"copy read-only", cmd::LineCopy, readOnly, true},
        {"paste without lines", cmd::LinePaste, none, false},
        {"paste with lines", cmd::LinePaste, [](DetailViewState& s) { s.pasteAllowed = true; }, true},
        {"paste read-only", cmd::LinePasteEx,
         [](DetailViewState& s) {
             // Pasting is allowed first, so that read-only is the only thing left that can refuse
             // it. The rows for moving and for the ledger are built the same way.
             s.pasteAllowed = true;
             s.readOnly = true;
         },
         false},
        {"extended paste without lines", cmd::LinePasteEx, none, false},
        {"extended paste with lines", cmd::LinePasteEx, [](DetailViewState& s) { s.pasteAllowed = true; },
         true},
        {"extended paste while moving", cmd::LinePasteEx,
         [](DetailViewState& s) {
             s.pasteAllowed = true;
             s.moving = true;
         },
         false},
        {"extended paste in the ledger", cmd::LinePasteEx,
         [](DetailViewState& s) {
             s.pasteAllowed = true;
             s.ledger = true;
         },
         false},
        {"repeated paste of one-line text", cmd::RepeatPaste,
         [](DetailViewState& s) {
             // Repeated paste needs both the open editor and text on the clipboard. The two rows
             // after this one each leave one of them out and expect a refusal.
             s.editorShown = true;
             s.clipboardHasText = true;
         },
         true},
        {"repeated paste without text", cmd::RepeatPaste, [](DetailViewState& s) { s.editorShown = true; },
         false},
        {"repeated paste with the editor hidden", cmd::RepeatPaste,
         [](DetailViewState& s) { s.clipboardHasText = true; }, false},
        {"repeated paste with lines on the clipboard", cmd::RepeatPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             // Lines on the clipboard win over text: with both present, the text alone no longer
             // enables the command.
             s.clipboardHasLines = true;
         },
         false},
        {"repeated paste read-only", cmd::RepeatPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             s.readOnly = true;
         },
         false},
        {"repeated paste while moving", cmd::RepeatPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             s.moving = true;
         },
         false},
        {"move on a line", cmd::LineMove, none, true},
        {"move on the empty line", cmd::LineMove, emptyLine, false},
        {"move while moving (cancels)", cmd::LineMove, moving, true},
        {"line undo without a step", cmd::LineUndo, none, false},
        {"line undo", cmd::LineUndo, [](DetailViewState& s) { s.hasUndoStep = true; }, true},
        {"lower level with three lines", cmd::LowerWindow, threeLines, false},
        {"lower level with one selected", cmd::LowerWindow, oneSelected, true},
        {"lower level while dragging", cmd::LowerWindow, dragging, true},
        {"upper level in the hidden ledger", cmd::UpperWindow, hiddenLedger, false},
        {"sub-subtotal start with three lines", cmd::CalcStart, threeLines, false},
        {"sub-subtotal start on one line", cmd::CalcStart, oneSelected, true},
        {"sub-subtotal start while dragging", cmd::CalcStart, dragging, false},
        {"sub-subtotal range over three lines", cmd::CalcSet, threeLines, true},
        {"sub-subtotal range on one line", cmd::CalcSet, oneSelected, false},
        {"sub-subtotal range ending on a work type", cmd::CalcSet,
         [&](DetailViewState& s) {
             // The three-line range by itself enables this command, as an earlier row shows, so
             // the refusal comes from the work-type flag on the last line. The lambda captures by
             // reference to reach threeLines, which lives until the loop below has finished.
             threeLines(s);
             s.lastSelectedLineFlag3 = 0x100;
         },
         false},
        {"unit-price range ending on a work type", cmd::TankaSet,
         [&](DetailViewState& s) {
             threeLines(s);
             // A different bit from the 0x100 used for the sub-subtotal range. The row for a new
             // lower list sets both at once, as 0x300.
             s.lastSelectedLineFlag3 = 0x200;
         },
         false},
        {"unit-price end on a work type", cmd::TankaEnd,
         [](DetailViewState& s) { s.cursorLineFlag3 = 0x100; }, false},
        {"annotation in the ledger", cmd::FreeLine, ledger, false},
        {"page break while moving", cmd::PageBreak, moving, false},
        {"new lower list", cmd::NewLowerList, none, true},
        {"new lower list on a sub-subtotal end", cmd::NewLowerList,
         [](DetailViewState& s) { s.cursorLineFlag1 = 3; }, false},
        {"new lower list on a unit-price end", cmd::NewLowerList,
         [](DetailViewState& s) { s.cursorLineFlag1 = 5; }, false},
        {"new lower list on a work type", cmd::NewLowerList,
         [](DetailViewState& s) { s.cursorLineFlag3 = 0x300; }, false},
        {"new lower list at level 7", cmd::NewLowerList, [](DetailViewState& s) { s.level = 7; }, true},
        {"new lower list at level 8", cmd::NewLowerList, [](DetailViewState& s) { s.level = 8; }, false},
        {"editor copy without selection", cmd::EditCopy, [](DetailViewState& s) { s.editorShown = true; },
         false},
        {"editor copy in the ledger", cmd::EditCopy,
         [](DetailViewState& s) {
             // The ledger refuses changes, not reading: copying the editor's selection is allowed
             // here, while cutting in exactly the same state is refused in the next row.
             s.ledger = true;
             s.editorShown = true;
             s.editorHasSelection = true;
         },
         true},
        {"editor cut in the ledger", cmd::EditCut,
         [](DetailViewState& s) {
             s.ledger = true;
             s.editorShown = true;
             s.editorHasSelection = true;
         },
         false},
        {"editor paste of one text", cmd::EditPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
         },
         true},
        {"editor paste of table text", cmd::EditPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             // Table text is refused by the plain editor paste, although the same clipboard is
             // accepted by repeated paste further down.
             s.clipboardTableText = true;
         },
         false},
        {"editor paste with lines on the clipboard", cmd::EditPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             s.clipboardHasLines = true;
         },
         false},
        {"repeated paste of table text", cmd::RepeatPaste,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.clipboardHasText = true;
             // The counterpart of the refused editor paste of table text: the state is identical
             // and only the command differs.
             s.clipboardTableText = true;
         },
         true},
        {"editor undo", cmd::EditUndo,
         [](DetailViewState& s) {
             s.editorShown = true;
             s.editorCanUndo = true;
         },
         true},
        {"find in the hidden ledger", cmd::Find, hiddenLedger, false},
        {"find in the ledger while moving", cmd::Find,
         [](DetailViewState& s) {
             // Moving blocks a search in ordinary editing, as the row after this one shows, but
             // not in the ledger.
             s.ledger = true;
             s.moving = true;
         },
         true},
        {"find while moving", cmd::Find, moving, false},
        {"find next before a find", cmd::FindNext, none, false},
        {"find next", cmd::FindPrev, [](DetailViewState& s) { s.findDone = true; }, true},
        {"select all", cmd::SelectAll, none, true},
        {"select all with a selection", cmd::SelectAll, oneSelected, false},
        {"unneeded lines by default", cmd::DeleteUnneeded, none, false},
        {"unneeded lines printing needed lines only", cmd::DeleteUnneeded,
         [](DetailViewState& s) { s.printNeededLinesOnly = true; }, true},
        {"unneeded lines while dragging", cmd::DeleteUnneeded,
         [&](DetailViewState& s) {
             s.printNeededLinesOnly = true;
             // Added on top of the print setting, which enables the command by itself, so the drag
             // is the cause of the refusal.
             dragging(s);
         },
         false},
        {"unneeded lines of a master", cmd::DeleteUnneeded,
         [](DetailViewState& s) {
             s.printNeededLinesOnly = true;
             s.masterFile = true;
         },
         false},
        {"unneeded lines printing every line", cmd::DeleteUnneeded,
         [](DetailViewState& s) {
             s.printNeededLinesOnly = true;
             // Printing every line overrides the setting for needed lines only, so the command is
             // refused although that setting is still on.
             s.allPrint = true;
         },
         false},
        {"work-type settings printing every line", cmd::KosyuSet,
         [](DetailViewState& s) { s.allPrint = true; }, false},
        {"recalculation read-only", cmd::TreeRecalc, readOnly, false},
        {"simulation read-only", cmd::SimProfit, readOnly, false},
        {"simulation in the ledger", cmd::SimUnitPrice, ledger, true},
        {"print while the tree prints", cmd::EstPrint, [](DetailViewState& s) { s.treePrinting = true; },
         false},
        {"csv of a master", cmd::FileCsv, [](DetailViewState& s) { s.estimateFile = false; }, false},
        {"save unmodified", cmd::FileSave, none, false},
        {"save modified", cmd::FileSave, [](DetailViewState& s) { s.modified = true; }, true},
        {"save modified read-only", cmd::FileSave,
         [](DetailViewState& s) {
             // A modified document can normally be saved, so read-only is what refuses it here.
             s.modified = true;
             s.readOnly = true;
         },
         false},
        {"window arrangement in the hidden ledger", cmd::WindowTileH, hiddenLedger, false},
        {"never", cmd::SystemSet, none, false},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so that one row's change cannot leak into the next.
        DetailViewState s = editing();
        row.change(s);
        const auto rule = DetailCommandRule(row.id, s);
        // A command without a rule gives an empty optional, which must not be dereferenced, so
        // this check ends the test. A wrong answer below only records a failure, and the remaining
        // rows still run. A command that is always refused in the table, such as the last row's,
        // must therefore have a rule that says so.
        ASSERT_TRUE(rule.has_value()) << row.what;
        EXPECT_EQ(rule->enabled, row.enabled) << row.what;
    }
}

TEST(DetailCommandRules, TheMoveCommandIsCheckedWhileMovingAndOthersHaveNoRule)
{
    DetailViewState s = editing();
    EXPECT_EQ(DetailCommandRule(cmd::LineMove, s)->check, 0);
    // The command stays enabled during a move, because choosing it again cancels the move. The
    // check value going from 0 to 1 is what tells the two situations apart.
    s.moving = true;
    EXPECT_EQ(DetailCommandRule(cmd::LineMove, s)->check, 1);
    EXPECT_FALSE(DetailCommandRule(57601, s).has_value()); // open: no rule, stays enabled
}

// The ledger's reference commands: each follows the pane's visibility, the level, the cursor line's
// lower level and the selection; no editing command is ever enabled there.
TEST(DetailCommandRules, ReferenceRulesOfTheLedger)
{
    // One situation of the ledger: the fields up to selLast go into the view state, and the flags
    // after them are the answers expected for the reference commands.
    struct State
    {
        const char* what;
        bool paneVisible;
        int level;
        bool lowerLevel;
        int selMode;
        long selLast;
        // enabled: find, next, previous, up, down, tree, line copy
        bool find, next, prev, up, down, tree, lineCopy;
    };
    // Going up needs a level above 0. Going down needs a lower level under the cursor line and no
    // more than one selected line, so three lines turn off only that command. Hiding the pane
    // turns off all seven.
    const State states[] = {
        {"shown, level 0, no selection", true, 0, false, 0, -1, true, true, true, false, false, true, true},
        {"shown, level 2, on a work type", true, 2, true, 0, -1, true, true, true, true, true, true, true},
        {"shown, three lines selected", true, 1, true, 2, 4, true, true, true, true, false, true, true},
        {"shown, one line selected", true, 1, true, 2, 2, true, true, true, true, true, true, true},
        {"hidden, level 2, on a work type", false, 2, true, 0, -1, false, false, false, false, false, false,
         false},
        {"hidden, three lines selected", false, 1, true, 2, 4, false, false, false, false, false, false,
         false},
    };
    // Commands that must be refused in each of the states above. Within this test the array hides
    // the function editing(), so the view state is filled in field by field.
    const int editing[] = {cmd::LineInsert,  cmd::LineDelete,    cmd::LineCut,     cmd::LineClear,
                           cmd::LinePaste,   cmd::LinePasteEx,   cmd::LineMove,    cmd::LineUndo,
                           cmd::LowerDetail, cmd::NewLowerList,  cmd::FreeLine,    cmd::PageBreak,
                           cmd::EditCut,     cmd::EditPaste,     cmd::RepeatPaste, cmd::ListCheck,
                           cmd::TreeRecalc,  cmd::DeleteUnneeded};
    for (const State& st : states) {
        DetailViewState s;
        s.ledger = true;
        s.readOnly = true;
        s.masterFile = true;
        s.ledgerVisible = st.paneVisible;
        s.level = st.level;
        // Level 0 has nothing above it; level 2, for example, does.
        s.levelBaseUpper = st.level > 0;
        s.levelBaseLower = st.lowerLevel;
        s.cursorLineExists = true;
        s.selMode = st.selMode;
        s.selFirst = st.selMode ? 2 : -1;
        s.selLast = st.selLast;
        // From here on, the conditions that enable commands in ordinary editing are switched on,
        // such as an allowed paste, an undo step and clipboard text. A refusal below then comes
        // from the ledger state and not from a condition that happens to be missing.
        s.findDone = true;
        s.editorShown = true;
        s.pasteAllowed = true;
        s.clipboardHasText = true;
        s.editorHasSelection = true;
        s.editorCanUndo = true;
        s.hasUndoStep = true;
        s.printNeededLinesOnly = true;
        // Editor copy is expected in every state, even with the pane hidden, because it goes by
        // the editor and its selection and not by the pane.
        const std::pair<int, bool> expected[] = {
            {cmd::Find, st.find},         {cmd::FindNext, st.next},    {cmd::FindPrev, st.prev},
            {cmd::UpperWindow, st.up},    {cmd::LowerWindow, st.down}, {cmd::ShowTreeWindow, st.tree},
            {cmd::LineCopy, st.lineCopy}, {cmd::EditCopy, true},
        };
        for (const auto& [id, enabled] : expected)
            EXPECT_EQ(DetailCommandRule(id, s)->enabled, enabled) << st.what << " / " << id;
        // Checked in every state, so neither the level nor the selection nor the pane's visibility
        // may let an editing command through.
        for (const int id : editing)
            EXPECT_FALSE(DetailCommandRule(id, s)->enabled) << st.what << " / editing " << id;
    }
    // Find next and previous wait for a first search.
    DetailViewState s;
    // Only the ledger flag is set. That Find is enabled shows that the pane counts as visible by
    // default, so what holds back Find next is the search not yet done.
    s.ledger = true;
    EXPECT_FALSE(DetailCommandRule(cmd::FindNext, s)->enabled);
    EXPECT_TRUE(DetailCommandRule(cmd::Find, s)->enabled);
}

} // namespace
} // namespace detail
