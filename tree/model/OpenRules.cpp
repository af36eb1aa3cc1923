// Opening the window of a node.
#include "tree/model/OpenRules.h"

namespace tree {

DetailOpenDecision DecideDetailOpen(const DetailOpenState& s)
{
    const int mode = s.mode == 0 || s.mode == 1 ? s.mode : (s.newWindowSetting ? 1 : 0);
    DetailOpenDecision d;
    if (!s.inPane && (mode == 1 || s.existingWindow)) {
        if (s.existingWindow)
            d.action = DetailOpenAction::ActivateExisting;
        else if (WindowLimitAllows(s.registeredWindows, s.inPane))
            d.action = DetailOpenAction::CreateWindow;
        else
            return d; // LimitReached: nothing else happens
    } else if (s.existingWindow) {
        d.action = DetailOpenAction::ActivateExisting;
    } else if (s.paneDetailView && mode != 1) {
        d.action = DetailOpenAction::ReusePaneView;
    } else if (WindowLimitAllows(s.registeredWindows, s.inPane)) {
        d.action = DetailOpenAction::CreateForPane;
    } else {
        return d;
    }
    d.minimizeTree = s.minimizeSetting && !s.inPane && !s.startingOrEnding && !s.treeFrameMaximized;
    return d;
}

} // namespace tree
