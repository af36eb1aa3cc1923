// What the estimate's views use of the main window: its pane "工種階層" (a view opened for the pane
// moves itself in), the pane "原本台帳" that shows a master for reference, the progress shown in its status
// bar while a file is read, its context help, and the delayed activation of a window something is dragged
// over, and the field the unit and word ledgers insert into. Implemented by the application (nothing
// happens while there is no main window).
#pragma once

#include <string>

namespace framework {
class ChildFrame;
class View;
} // namespace framework

namespace services {

class InsertionTarget;
class LedgerLineView;

class PaneHost
{
public:
    virtual ~PaneHost() = default;

    // Moves view (a framework::View that is a PaneHostedView) into the tree pane and shows it there.
    virtual void AttachToTreePane(framework::View* view) = 0;
    // Shows the tree pane in front of the panes it shares its place with, with the focus, where the
    // user had hidden it. Nothing by default.
    virtual void ShowTreePane() {}
    // Shows the status bar's progress with caption, or takes it away (show false).
    virtual void ShowStatusProgress(bool show, const std::string& caption) = 0;
    // Shows the main window's please-wait window with text, or removes it (show false): for work that
    // cannot be stopped and shows no progress, such as copying lines.
    virtual void ShowWaitMessage(bool show, const std::string& text) = 0;
    // The help of topic next to the screen point (x, y) (CMainFrame::ShowContextHelpAt).
    virtual void ShowContextHelpAt(int topic, int x, int y) = 0;
    // Brings child forward once the activation delay of a drag ("DropActWindowTimer") has passed; a
    // later request replaces an earlier one (CMainFrame::ActivateChildDelayed).
    virtual void ActivateChildDelayed(framework::ChildFrame* child) = 0;

    // --- The master ledger pane "原本台帳": one master, opened for reference ---
    // Moves a view of the master opened for reference (its tree view or its line view, each a
    // framework::View that is a PaneHostedView) into the pane and shows it there.
    virtual void AttachToMasterPane(framework::View* view) = 0;
    // Whether the pane is shown: the reference commands of the master's views are enabled only then.
    virtual bool IsMasterPaneVisible() const = 0;
    // The one-line caption above the pane's views, written by the view shown.
    virtual void SetMasterPaneCaption(const std::string& caption) = 0;
    // Switches the pane to the master's tree with the node of work type listId selected (0: the tree's
    // selection stays); nothing while no tree is held.
    virtual void ShowMasterPaneTree(long listId) = 0;
    // Hides the pane (the close command of its line view).
    virtual void HideMasterPane() = 0;
    // The pane's line view; null until a work type of the master was first opened.
    virtual LedgerLineView* MasterPaneLineView() const = 0;

    // --- The unit and word ledgers ---
    // The field the ledgers insert into: the active view of the window the main window's commands go
    // to (the active MDI child, or the detail view the tree pane shows while the user works there),
    // when that view is an InsertionTarget; null otherwise (no window, a tree, the master ledger).
    virtual InsertionTarget* ActiveInsertionTarget() const = 0;

    // --- The unit ledger pane "単位台帳" ---
    // The input cursor entered a unit cell (the option asks for it): the pane is shown and focused,
    // its fields showing the cell's unit (cellText) and "---". Nothing by default.
    virtual void ShowUnitLedgerForCell(const std::string& /*cellText*/) {}
};

} // namespace services
