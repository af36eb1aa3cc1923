// The child frame of an estimate's tree window. While its view is hosted in the main window's tree
// pane the frame stays hidden: it only owns the view.
#pragma once

#include "framework/ChildFrame.h"

class CEstTreeFrame : public framework::ChildFrame
{
public:
    using framework::ChildFrame::ChildFrame;

    void setVisible(bool visible) override;
};
