// The parts of the cover windows' templates.
#include "cover/CoverTemplates.h"

#include "cover/HyosiDoc.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiView.h"

namespace cover {

// Supplies the three factories from which a cover window is put together: document, view and
// frame. The lambdas hold services by reference, while both callbacks are copied into the frame
// factory and handed, empty or not, to each frame it makes.
framework::DocTemplate::Parts CoverTemplateParts(services::WindowServices& services,
                                                 std::function<bool()> restoringWindows,
                                                 std::function<bool()> shuttingDown)
{
    framework::DocTemplate::Parts parts;
    parts.document = [&services] { return std::make_unique<CHyosiDoc>(services); };
    parts.view = [&services]() -> framework::View* { return new CHyosiView(services); };
    parts.frame = [&services, restoringWindows, shuttingDown]() -> framework::ChildFrame* {
        return new CHyosiFrame(services, restoringWindows, shuttingDown);
    };
    return parts;
}

} // namespace cover
