// What the estimate's views use of the main window: its pane "工種階層" (a view opened for the pane
// moves itself in), the progress shown in its status bar while a file is read, its context help, and
// the delayed activation of a window something is dragged over.
// Implemented by the application (nothing happens while there is no main window).
#pragma once

#include <string>

namespace framework {
class ChildFrame;
class View;
} // namespace framework

namespace services {

class PaneHost
{
public:
    virtual ~PaneHost() = default;

    // Moves view (a framework::View that is a PaneHostedView) into the tree pane and shows it there.
    virtual void AttachToTreePane(framework::View* view) = 0;
    // Shows the status bar's progress with caption, or takes it away (show false).
    virtual void ShowStatusProgress(bool show, const std::string& caption) = 0;
    // The help of topic next to the screen point (x, y) (CMainFrame::ShowContextHelpAt).
    virtual void ShowContextHelpAt(int topic, int x, int y) = 0;
    // Brings child forward once the activation delay of a drag ("DropActWindowTimer") has passed; a
    // later request replaces an earlier one (CMainFrame::ActivateChildDelayed).
    virtual void ActivateChildDelayed(framework::ChildFrame* child) = 0;
};

} // namespace services
