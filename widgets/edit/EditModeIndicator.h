// Where a dialog's input field shows its insert/overwrite/read-only state: the main window's status
// bar, once there is one.
#pragma once

// The main window implements this and registers itself while its status bar exists.
class EditModeIndicator
{
public:
    virtual ~EditModeIndicator() = default;
    // 0 "上書", 1 "挿入", 2 "数値", 3 "書禁"; any other value empties the indicator.
    virtual void SetEditModeIndicator(int mode) = 0;

    // The registered main window, or null before there is one (dialogs during start-up).
    static EditModeIndicator* MainFrame();
    // Registers (or with null, removes) the main window. Not owned.
    static void SetMainFrame(EditModeIndicator* frame);
};
