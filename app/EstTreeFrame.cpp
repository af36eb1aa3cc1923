// The tree window's frame.
#include "app/EstTreeFrame.h"

#include "framework/View.h"

void CEstTreeFrame::setVisible(bool visible)
{
    // An empty frame (its view lives in the tree pane) is never shown.
    if (visible && view() && view()->parentWidget() != this)
        return;
    framework::ChildFrame::setVisible(visible);
}
