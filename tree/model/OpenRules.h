// The rules by which the tree opens the window of a node: a new window or the reused one, the window
// limit, minimising the tree afterwards; and the tree's other small rules (the automatic backup's
// interval, fitting the column divider).
#pragma once

#include "framework/core/WindowOpen.h"

namespace tree {

// From this many registered windows on, nothing more opens (views in the tree pane are exempt).
inline constexpr int kWindowLimit = 30;
inline constexpr const char* kWindowLimitText = "これ以上ｳｲﾝﾄﾞｳを開くことはできません。別のｳｲﾝﾄﾞｳを閉じてから"
                                                "開いてください。\n同時に開けるｳｲﾝﾄﾞｳは%d個までです。";
inline constexpr const char* kWindowLimitCaption = "ｳｲﾝﾄﾞｳ数のｵｰﾊﾞｰ";

struct DetailOpenState
{
    framework::WindowOpen mode = framework::WindowOpen::AsSetting;
    bool newWindowSetting = false; // Set_NewWindow
    bool inPane = false;           // the tree is hosted in the tree pane
    bool existingWindow = false;   // the node's detail window is open
    bool paneDetailView = false;   // a detail view is shown beside the tree in the pane
    int registeredWindows = 0;     // windows in the window map
    bool minimizeSetting = false;  // Set_TreeWndMinimize
    bool startingOrEnding = false; // the program restores its windows or ends
    bool treeFrameMaximized = false;
    // A master shown for reference in the master ledger pane: once the pane holds its line view
    // (ledgerLineView), every work type opens there, whatever the mode or the new-window setting, so
    // that a restored window reuses it too.
    bool ledgerReference = false;
    bool ledgerLineView = false;
};

enum class DetailOpenAction {
    ActivateExisting, // bring the node's open window forward
    CreateWindow,     // a new detail window of its own
    ReusePaneView,    // the detail view beside the tree (the master ledger pane's line view) shows the node
    CreateForPane,    // a new detail window opened the way the tree is shown
    LimitReached,     // nothing opens; the limit message follows
};

struct DetailOpenDecision
{
    DetailOpenAction action = DetailOpenAction::LimitReached;
    bool minimizeTree = false;
};

// The mode of a double-click or Enter: the setting, inverted while Alt is held.
inline framework::WindowOpen OpenModeFor(bool newWindowSetting, bool altHeld)
{
    return newWindowSetting != altHeld ? framework::WindowOpen::NewWindow : framework::WindowOpen::Reuse;
}

DetailOpenDecision DecideDetailOpen(const DetailOpenState& state);

// Whether one more window may open.
inline bool WindowLimitAllows(int registeredWindows, bool inPane)
{
    return inPane || registeredWindows < kWindowLimit;
}

// The automatic backup's timer period for "AutoBackupCnt" minutes; 0 (no timer) when the setting is
// 0 or less, which means the backup is off (a zero period would fire without pause).
inline int AutoBackupIntervalMs(int minutes)
{
    return minutes > 0 && minutes <= 24 * 60 ? minutes * 60000 : 0;
}

// The divider (width of the name column) fitted to the amounts: half the width when the amounts need
// more than all but 30 pixels of it, else all that the amounts leave but 8 pixels.
inline int FitDivider(int clientWidth, int amountsWidth)
{
    return clientWidth < amountsWidth + 30 ? clientWidth / 2 : clientWidth - amountsWidth - 8;
}

} // namespace tree
