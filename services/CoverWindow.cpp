// Finding the cover window of a document.
#include "services/CoverWindow.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/View.h"

namespace services {

CoverWindow* CoverWindowOf(framework::Document* document)
{
    if (!document)
        return nullptr;
    for (framework::View* view : document->views())
        if (auto* window = dynamic_cast<CoverWindow*>(view->GetParentFrame()))
            return window;
    return nullptr;
}

} // namespace services
