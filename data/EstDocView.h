// What a detail document asks of its first view (the detail-line view), so the document stays free
// of widgets. The view implements it; tests fake it.
#pragma once

#include "platform/currency/Currency.h"

class CEstItemData;

namespace estdata {

// Every call comes from the UI thread; the view outlives its registration with the document.
class EstDocView
{
public:
    virtual ~EstDocView() = default;

    // The view's current line buffer (kept and restored around appended lines).
    virtual CEstItemData& lineBuffer() = 0;
    // Level of the node the view shows (0 for the root's list).
    virtual int nodeLevel() const = 0;
    // Sets the state flag of the file's tree frame (0 after a modified line was stored).
    virtual void setTreeFrameState(int state) = 0;
    // The line count changed.
    virtual void updateScrollBars(long count) = 0;
    // Repaints the lines first..last (last < 0: only first).
    virtual void invalidateLines(long first, long last) = 0;
    // First and last line index shown in the window.
    virtual void visibleLines(long* first, long* last) const = 0;
    // The frame shows the estimate and cost totals of the root and of the view's node.
    virtual void showAmountTotals(const platform::Currency& rootEstimate, const platform::Currency& rootCost,
                                  const platform::Currency& nodeEstimate,
                                  const platform::Currency& nodeCost) = 0;
    // Makes node listId the caret item of the file's tree.
    virtual void selectTreeNode(long listId) = 0;
    // The tree view of the file requeries its own line set.
    virtual void requeryTreeLineSet() = 0;
    // Whether closing the frame only hides it (the window is kept for reuse), and hiding it.
    virtual bool hideOnClose() const = 0;
    virtual void hideFrame() = 0;
};

} // namespace estdata
