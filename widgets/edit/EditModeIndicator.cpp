// The program-wide registration of the main window's edit-mode indicator.
#include "widgets/edit/EditModeIndicator.h"

namespace {
EditModeIndicator* g_mainFrame = nullptr;
}

EditModeIndicator* EditModeIndicator::MainFrame()
{
    return g_mainFrame;
}

void EditModeIndicator::SetMainFrame(EditModeIndicator* frame)
{
    g_mainFrame = frame;
}
