// What the unit and the word ledger's window controllers share: view or edit mode, always-show (off
// in edit mode, its value of before restored after), the open flag, the floating pane, a drag from
// the list, hiding on a lost activation or after an insertion, and the timers the window runs for
// them. Each ledger's controller adds its list, fields and commands.
#pragma once

#include "ledgers/model/LedgerWindowState.h"

#include <QtCore/qnamespace.h>
#include <set>

namespace ledgers {

class LedgerWindowController
{
public:
    virtual ~LedgerWindowController() = default;
    LedgerWindowController(const LedgerWindowController&) = delete;
    LedgerWindowController& operator=(const LedgerWindowController&) = delete;

    LedgerInstance instance() const { return m_instance; }
    LedgerMode mode() const { return m_mode; }
    bool isEditing() const { return m_mode == LedgerMode::Edit; }
    bool alwaysShow() const { return m_alwaysShow; }
    bool isDragging() const { return m_dragging; }
    // The open flag: the user has the window open (set when shown and activated, cleared when it hid
    // itself or was closed). The top-level window stores it as its show command.
    bool isOpen() const { return m_open; }
    bool isFloating() const { return m_floating; }
    bool isTimerPending(LedgerTimer timer) const { return m_timers.contains(timer); }

    // After the window inserted the text: a floating pane without always-show hides 100 ms later.
    void inserted();
    // 32895, in view mode.
    void toggleAlwaysShow();

    // ---- Window events
    void shown();
    // Activation and its loss. A window in view mode without always-show hides when it loses the
    // activation (a floating pane 100 ms later), unless a drag from its list runs: then it hides after
    // the drag when something was dropped.
    void activated();
    void deactivated();
    void timerFired(LedgerTimer timer);
    // The actions of a drag from this window's list: copy and move in edit mode, copy in view mode.
    Qt::DropActions dragActions() const;
    void dragStarted();
    void dragFinished(Qt::DropAction result);
    // The pane floats or docks (a docked pane has no always-show).
    void setFloating(bool floating);
    // Ends edit mode (with the question) and marks the ledger's selection in its table. False when
    // edit mode could not end (the store failed).
    virtual bool saveLedgerState() = 0;
    // The top-level window's close button: saveLedgerState, then the window hides as closed.
    void closed();

protected:
    LedgerWindowController(LedgerInstance instance, LedgerWindowHost& host, bool alwaysShow);

    void setMode(LedgerMode mode);
    void setAlwaysShow(bool on);
    // Entering edit mode: always-show is kept and switched off; leaving: it gets its value back.
    void suspendAlwaysShow();
    void restoreAlwaysShow();
    bool autoHides() const;
    // Hides the window: a pane kHidePaneMs later, the top-level window at once.
    void hideNow();
    void startTimer(LedgerTimer timer, int milliseconds);
    void stopTimer(LedgerTimer timer);

    // What a ledger adds: when the mode changed (before the host is told), when one of its own timers
    // (not HidePane) ended, and when a drag from its list ended (before the window may hide).
    virtual void modeEntered() {}
    virtual void fieldTimerFired(LedgerTimer /*timer*/) {}
    virtual void dragEnded() {}

    const LedgerInstance m_instance;
    bool m_alwaysShow = true;
    bool m_floating = true;

private:
    LedgerWindowHost& m_windowHost;
    LedgerMode m_mode = LedgerMode::View;
    bool m_alwaysShowBeforeEdit = true;
    bool m_dragging = false;
    bool m_open = false;
    bool m_autoHideArmed = false;
    std::set<LedgerTimer> m_timers;
};

} // namespace ledgers
