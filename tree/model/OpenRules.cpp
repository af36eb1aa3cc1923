// Opening the window of a node.
#include "tree/model/OpenRules.h"

namespace tree {

// Branch order sets the priority: the ledger's line view first, then the node's open window, and
// only then the window limit. An open window therefore still comes forward at 30 registered
// windows, while a new one outside the pane needs 29 or fewer.
DetailOpenDecision DecideDetailOpen(const DetailOpenState& s)
{
    const bool newWindow = s.mode == framework::WindowOpen::NewWindow ||
                           (s.mode == framework::WindowOpen::AsSetting && s.newWindowSetting);
    DetailOpenDecision d;
    if (s.ledgerReference && s.ledgerLineView) {
        d.action = DetailOpenAction::ReusePaneView; // the pane's line view; the tree is never minimised
        return d;
    }
    if (!s.inPane && (newWindow || s.existingWindow)) {
        if (s.existingWindow)
            d.action = DetailOpenAction::ActivateExisting;
        else if (WindowLimitAllows(s.registeredWindows, s.inPane))
            d.action = DetailOpenAction::CreateWindow;
        else
            return d; // LimitReached: nothing else happens
    } else if (s.existingWindow) {
        // Only a tree in the pane gets here, since the branch above takes every open window
        // outside it.
        d.action = DetailOpenAction::ActivateExisting;
    } else if (s.paneDetailView && !newWindow) {
        d.action = DetailOpenAction::ReusePaneView;
    } else if (WindowLimitAllows(s.registeredWindows, s.inPane)) {
        d.action = DetailOpenAction::CreateForPane;
    } else {
        return d;
    }
    // Reached only when something opens or comes forward; a refused opening returns earlier with
    // minimizeTree still false.
    d.minimizeTree = s.minimizeSetting && !s.inPane && !s.startingOrEnding && !s.treeFrameMaximized;
    return d;
}

} // namespace tree
