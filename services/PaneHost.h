// The main window's pane "工種階層" as the estimate's views see it: a view opened for the pane moves
// itself in. Implemented by the application (nothing happens while there is no main window).
#pragma once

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
};

} // namespace services
