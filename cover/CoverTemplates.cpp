// The parts of the cover windows' templates.
#include "cover/CoverTemplates.h"

#include "cover/HyosiDoc.h"
#include "cover/HyosiFrame.h"
#include "framework/View.h"

namespace cover {

namespace {

// The frame's own view: the place of the layout view, which draws the cover as on paper. Until that
// view is there the page says nothing; an estimate's cover shows the list form instead.
class CoverLayoutPage : public framework::View
{
public:
    CoverLayoutPage() { setObjectName(QStringLiteral("coverLayoutPage")); }
};

} // namespace

framework::DocTemplate::Parts CoverTemplateParts(services::WindowServices& services,
                                                 std::function<bool()> restoringWindows,
                                                 std::function<bool()> shuttingDown)
{
    framework::DocTemplate::Parts parts;
    parts.document = [&services] { return std::make_unique<CHyosiDoc>(services); };
    parts.view = []() -> framework::View* { return new CoverLayoutPage; };
    parts.frame = [&services, restoringWindows, shuttingDown]() -> framework::ChildFrame* {
        return new CHyosiFrame(services, restoringWindows, shuttingDown);
    };
    return parts;
}

} // namespace cover
