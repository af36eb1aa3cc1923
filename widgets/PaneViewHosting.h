// Moving a view between its own frame and a docking pane that shows it for a while: the tree pane
// "工種階層" and the master ledger pane "原本台帳" both host views this way. The frame keeps owning the
// view; the pane only changes its parent and gives it back before the frame goes.
#pragma once

class QBoxLayout;
class QObject;

namespace framework {
class CommandUi;
class View;
} // namespace framework

namespace widgets {

// Takes view out of its frame and adds it to layout (stretch 1) of the pane's content widget. The frame
// left empty leaves the MDI area (no tab, no window that would close the view under the pane) in a
// queued call on context, once the template has finished activating it.
void MoveViewIntoPane(QObject* context, framework::View* view, QBoxLayout* layout);

// Gives view back to its own frame when it is in layout's widget; false when there was nothing to give
// back (no view, no frame, or the view already there).
bool GiveViewBack(framework::View* view, QBoxLayout* layout);

// A pane's toolbar command offered to the view it shows (null: nothing happens), and its state: the
// view's update handler decides; without one, whether the view handles the command (null: disabled).
void OfferCommand(framework::View* view, int id);
void OfferCommandUpdate(framework::View* view, framework::CommandUi& ui);

} // namespace widgets
