// What the estimate's views use of the main window: its pane "工種階層" (a view opened for the pane
// moves itself in), the progress shown in its status bar while a file is read, and its context help.
// Implemented by the application (nothing happens while there is no main window).
#pragma once

#include <string>

namespace framework {
class View;
}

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
};

} // namespace services
