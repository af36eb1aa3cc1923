// What both ledgers' window controllers share: the instance kinds, modes, fields and timers, and the
// window state kept in the profile (placement and always-show), which only the top-level window
// writes: the dock layout keeps the pane's.
#pragma once

#include "platform/registry/Profile.h"
#include "platform/window/WindowPlacement.h"

#include <string_view>

namespace ledgers {

// Which of a ledger's two windows a controller drives.
enum class LedgerInstance {
    TopLevel, // the tool window of the main window
    Pane      // the window in the ledger's docking pane
};

enum class LedgerMode { View, Edit };

// The timers a controller asks its window to run; the window calls timerFired(timer) when one ends.
enum class LedgerTimer {
    RefocusField, // 100 ms after the list got the focus: the field used last takes it back
    OtherField,   // 10 ms after Tab in edit mode: the other field takes the focus
    HidePane,     // 100 ms after an insertion or a lost activation: a floating pane hides
};
inline constexpr int kRefocusFieldMs = 100;
inline constexpr int kOtherFieldMs = 10;
inline constexpr int kHidePaneMs = 100;

// What a ledger window does for its controller. Every call has an empty default, so that a window
// overrides what it shows and a test records what it checks.
class LedgerWindowHost
{
public:
    virtual ~LedgerWindowHost() = default;
    virtual void modeChanged(LedgerMode /*mode*/) {}
    virtual void alwaysShowChanged(bool /*on*/) {}
    // Hide the window (a pane: hide the pane).
    virtual void hideWindow() {}
    // Run the timer for that long (restarting it when it runs) and call timerFired(timer) when it
    // ends; or stop it.
    virtual void startTimer(LedgerTimer /*timer*/, int /*milliseconds*/) {}
    virtual void stopTimer(LedgerTimer /*timer*/) {}
};

// The profile keys of a ledger's top-level window: the placement under prefix + "WPlacement_length"
// and so on, always-show under modeKey (default 1).
struct LedgerProfileKeys
{
    std::string_view prefix;
    std::string_view modeKey;
};
inline constexpr LedgerProfileKeys kUnitLedgerKeys{"TaniDlg", "TaniDlg_WMode"};
inline constexpr LedgerProfileKeys kWordLedgerKeys{"StrDlg", "StrDlg_WMode"};

// The stored state of a top-level ledger window.
struct LedgerWindowState
{
    platform::WindowPlacement placement; // length 0 when none was stored
    bool alwaysShow = true;
};

// Reads the state (section "SYSTEMDATA"); placement fields not stored keep the values of current.
LedgerWindowState ReadLedgerWindowState(const platform::Profile& profile, const LedgerProfileKeys& keys,
                                        const platform::WindowPlacement& current = {});
// Writes the top-level window's state at its end: the placement with the show command 5 (shown) when
// the user had it open, 0 (hidden) otherwise, and always-show. False when a value could not be written.
bool WriteLedgerWindowState(platform::Profile& profile, const LedgerProfileKeys& keys,
                            platform::WindowPlacement placement, bool open, bool alwaysShow);

// Whether the main window shows the top-level ledger window when it reopens the windows of the last
// run: always-show on, a placement stored and stored as shown.
bool ShowLedgerAtStart(const LedgerWindowState& state);

} // namespace ledgers
