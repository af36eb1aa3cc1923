// The parts of the detail windows' templates.
#include "detail/DetailTemplates.h"

#include "detail/DetailDocument.h"
#include "detail/EstFrame.h"
#include "detail/EstView.h"
#include "detail/EstView_Tools.h"

namespace detail {

// Builds the three factories a detail window is made from, document, view and frame; the view also
// gets its tool commands before it is handed over.
framework::DocTemplate::Parts DetailTemplateParts(services::WindowServices& services, bool pane,
                                                  std::function<bool()> restoringWindows)
{
    framework::DocTemplate::Parts parts;
    parts.document = [&services, pane] { return std::make_unique<DetailDocument>(services, pane); };
    parts.view = [&services, pane]() -> framework::View* {
        auto* view = new CEstView(services, pane);
        AttachToolCommands(*view, services);
        return view;
    };
    // Each frame gets its own copy of restoringWindows, while services is held by reference
    // throughout.
    parts.frame = [&services, restoringWindows]() -> framework::ChildFrame* {
        return new CEstFrame(services, restoringWindows);
    };
    return parts;
}

} // namespace detail
