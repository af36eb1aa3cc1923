// What the master ledger pane shows and which view a command goes to, without widgets.
#pragma once

namespace master {

// The commands of the pane's two toolbars.
inline constexpr int kCmdOpenMaster = 32873;   // 原本選択
inline constexpr int kCmdShowTree = 1164;      // back to the work-type tree
inline constexpr int kCmdOpenSelected = 32815; // the window of the selected node (lines in the pane)
inline constexpr int kCmdUpper = 156;          // IDM_UPPERWINDOW
inline constexpr int kCmdLower = 153;          // IDM_LOWERWINDOW
inline constexpr int kCmdEditCopy = 57634;     // ID_EDIT_COPY
inline constexpr int kCmdLineCopy = 32774;     // ID_LINECOPY
inline constexpr int kCmdEditCut = 57635;      // ID_EDIT_CUT: accepted and ignored
inline constexpr int kCmdEditClear = 57632;    // ID_EDIT_CLEAR: accepted and ignored

// The pane's two slots and the state it is in. The pane holds at most one tree view and one line view
// of the master shown; a slot once filled is not filled again by another view until the pane is
// emptied (Release).
struct MstPaneState
{
    enum Mode { NothingShown = 0, TreeShown = 1, DetailShown = 2 };
    enum class Slot { None, Tree, Lines };

    bool treeHeld = false;   // a tree view of the master is hosted
    bool detailHeld = false; // a line view is hosted
    int mode = NothingShown;

    // What attaching a view does: whether the pane keeps it (its slot was empty) and which focus timer
    // follows (0 none, 100 to the tree, 101 to the lines; each fires once after 100 ms).
    struct Attach
    {
        bool store = false;
        int focusTimer = 0;
    };
    static constexpr int kFocusDelayMs = 100;
    static constexpr int kTreeFocusTimer = 100;
    static constexpr int kLinesFocusTimer = 101;

    // A tree view (or a line view) attaches itself: the state switches to it.
    Attach attach(Slot kind);
    // The views went back to their frames: both slots are empty. The state stays as it was (the pane
    // never returns to 0 while the program runs), but with no view held nothing is shown.
    void release();
    // The view shown now (None in state 0, or when the slot of the state is empty).
    Slot shown() const;
    // The view a command of the pane goes to in this state; None: the command is disabled (or, for
    // the pane's own commands, handled by the pane).
    Slot targetOf(int command) const;
    // Whether the pane runs command itself (32873, 1164, cut and clear).
    static bool handledByPane(int command);
    // In state 2 Enter and Tab typed anywhere in the pane go to the line view.
    bool forwardsEnterAndTab() const { return shown() == Slot::Lines; }
};

} // namespace master
