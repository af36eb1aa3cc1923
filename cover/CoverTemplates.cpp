// The parts of the cover windows' templates.
#include "cover/CoverTemplates.h"

#include "cover/HyosiDoc.h"
#include "framework/View.h"

namespace cover {

framework::DocTemplate::Parts CoverTemplateParts(services::WindowServices& services,
                                                 std::function<bool()> restoringWindows,
                                                 std::function<bool()> shuttingDown)
{
    (void)restoringWindows;
    (void)shuttingDown;
    framework::DocTemplate::Parts parts;
    parts.document = [&services] { return std::make_unique<CHyosiDoc>(services); };
    parts.view = []() -> framework::View* { return new framework::View; };
    return parts;
}

} // namespace cover
