// The child frame of an estimate's tree window. While its view is hosted in the main window's tree
// pane the frame stays hidden: it only owns the view. Shown on its own, it takes the placement saved
// in the file the first time, and hands the engine's change notices (0x40B) to its view.
#pragma once

#include "framework/ChildFrame.h"

namespace estdata {
class RecordsetHost;
}

class CEstTreeFrame : public framework::ChildFrame
{
public:
    // records opens the file's saved placement; null: none is read.
    explicit CEstTreeFrame(estdata::RecordsetHost* records = nullptr);

    void setVisible(bool visible) override;
    std::intptr_t onMessage(framework::Message& message) override;

private:
    void loadPlacement();

    estdata::RecordsetHost* m_records;
    bool m_placementLoaded = false;
};
