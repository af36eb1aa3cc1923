// The estimate window of a file as the other windows of the file see it: opening a work type's window
// the way the tree does, building the tree again, printing one work type through the estimate's
// print path, and the file's settings as the window holds them. The estimate tree view implements it; a
// window finds it through the window map (WindowMap::estimateWindow), never through the tree view's class.
#pragma once

#include "framework/core/WindowOpen.h"

#include <string>

namespace framework {
class View;
}

namespace settings {
struct EstSetData;
}

namespace services {

class EstimateWindow
{
public:
    virtual ~EstimateWindow() = default;

    // Opens the window of work type listId as the tree opens a node; an open one comes forward. False when
    // the tree has no such work type.
    virtual bool openWorkTypeWindow(long listId, framework::WindowOpen mode) = 0;
    // Selects the node of work type listId (the caret moves there, nothing opens). False when the tree
    // has no such work type.
    virtual bool selectWorkType(long listId)
    {
        (void)listId;
        return false;
    }
    // Brings the file's tree forward (its pane shown, or its window restored and activated) with the
    // node of the cover of that name selected and the focus. False when the tree has no such cover.
    virtual bool showCover(const std::string& name)
    {
        (void)name;
        return false;
    }
    // Builds the tree from the file again (a work type made a moment ago is then found).
    virtual bool rebuildTree() = 0;

    // Whether a print, preview or output of the file is running.
    virtual bool printBusy() const = 0;
    // The print (or preview) of work type listId alone; from is the window it started from, and
    // printCommand the command of from that the preview's print button comes back to.
    virtual void printWorkType(long listId, framework::View* from, int printCommand, bool preview) = 0;

    // The file's settings as the window holds them, the print-parameter block included: a cover
    // window keeps the cover-print choices (discount and tax) there, where the estimate's print and
    // export read them and the file's save writes them. Null while the window has no document.
    virtual settings::EstSetData* estimateSettings() { return nullptr; }
};

} // namespace services
