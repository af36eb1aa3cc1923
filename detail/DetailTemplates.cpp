// The parts of the detail windows' templates.
#include "detail/DetailTemplates.h"

#include "detail/DetailDocument.h"
#include "detail/EstFrame.h"
#include "detail/EstView.h"

namespace detail {

framework::DocTemplate::Parts DetailTemplateParts(services::WindowServices& services, bool pane)
{
    framework::DocTemplate::Parts parts;
    parts.document = [&services, pane] { return std::make_unique<DetailDocument>(services, pane); };
    parts.view = [&services, pane]() -> framework::View* { return new CEstView(services, pane); };
    parts.frame = [&services]() -> framework::ChildFrame* { return new CEstFrame(services); };
    return parts;
}

} // namespace detail
