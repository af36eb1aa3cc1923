// The window behaviour both ledger controllers share (see LedgerWindowController.h).
#include "ledgers/model/LedgerWindowController.h"

namespace ledgers {

LedgerWindowController::LedgerWindowController(LedgerInstance instance, LedgerWindowHost& host,
                                               bool alwaysShow)
    : m_instance(instance), m_alwaysShow(alwaysShow), m_windowHost(host), m_alwaysShowBeforeEdit(alwaysShow)
{
}

void LedgerWindowController::inserted()
{
    // The top-level window and a docked pane stay after an insertion. The conditions other than
    // the instance are tested again when the timer ends.
    if (m_instance == LedgerInstance::Pane && m_floating && !m_alwaysShow)
        startTimer(LedgerTimer::HidePane, kHidePaneMs);
}

void LedgerWindowController::toggleAlwaysShow()
{
    // Ignored in edit mode, where restoreAlwaysShow would overwrite the change on leaving.
    if (!isEditing())
        setAlwaysShow(!m_alwaysShow);
}

void LedgerWindowController::setMode(LedgerMode mode)
{
    if (mode == m_mode)
        return;
    // The mode is stored before the hook runs, so isEditing() already answers for the new mode in
    // modeEntered and in the host's call.
    m_mode = mode;
    modeEntered();
    m_windowHost.modeChanged(mode);
}

void LedgerWindowController::setAlwaysShow(bool on)
{
    if (on == m_alwaysShow)
        return;
    m_alwaysShow = on;
    m_windowHost.alwaysShowChanged(on);
}

void LedgerWindowController::suspendAlwaysShow()
{
    // The value must be saved before it is switched off. A second call without a restore between
    // them would save false and lose the user's setting.
    m_alwaysShowBeforeEdit = m_alwaysShow;
    setAlwaysShow(false);
}

void LedgerWindowController::restoreAlwaysShow()
{
    setAlwaysShow(m_alwaysShowBeforeEdit);
}

// ---- Window events

void LedgerWindowController::shown()
{
    m_open = true;
}

bool LedgerWindowController::autoHides() const
{
    // Editing is tested as well as always-show, since always-show alone is off during an edit and
    // would let the window hide.
    if (m_alwaysShow || isEditing())
        return false;
    return m_instance == LedgerInstance::TopLevel || m_floating;
}

void LedgerWindowController::activated()
{
    // Stopped before the autoHides test, so a pane activated again within the delay stays,
    // whatever its mode is now.
    stopTimer(LedgerTimer::HidePane);
    if (!autoHides())
        return;
    m_autoHideArmed = true;
    m_open = true;
}

void LedgerWindowController::deactivated()
{
    // Only an activation that found autoHides true arms the hiding. The condition is asked again
    // afterwards because the mode, always-show or docking may have changed while the window was
    // active.
    if (!m_autoHideArmed)
        return;
    m_autoHideArmed = false;
    if (!autoHides())
        return;
    // Cleared before the drag test: dragFinished reads a false m_open as activation lost during
    // the drag, and hides the window then.
    m_open = false;
    if (m_dragging)
        return; // the drag hides the window when it drops something
    hideNow();
}

void LedgerWindowController::hideNow()
{
    if (m_instance == LedgerInstance::Pane)
        startTimer(LedgerTimer::HidePane, kHidePaneMs);
    else
        m_windowHost.hideWindow();
}

void LedgerWindowController::timerFired(LedgerTimer timer)
{
    // A timer stopped or already handled is no longer in the set, so a late call for it does
    // nothing. Erasing first also lets fieldTimerFired start the same timer again.
    if (!m_timers.erase(timer))
        return;
    if (timer != LedgerTimer::HidePane)
        fieldTimerFired(timer);
    else if (!m_alwaysShow && m_floating)
        m_windowHost.hideWindow();
}

Qt::DropActions LedgerWindowController::dragActions() const
{
    return isEditing() ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
}

void LedgerWindowController::dragStarted()
{
    m_dragging = true;
}

void LedgerWindowController::dragFinished(Qt::DropAction result)
{
    m_dragging = false;
    dragEnded();
    // A cancelled drag leaves the window visible, and so does one during which the window was
    // activated again, since activated() sets m_open.
    if (result != Qt::IgnoreAction && !m_open && autoHides())
        hideNow();
}

void LedgerWindowController::setFloating(bool floating)
{
    m_floating = floating;
    // A docked pane must not vanish through a hide that was started while it floated.
    if (!floating)
        stopTimer(LedgerTimer::HidePane);
}

void LedgerWindowController::closed()
{
    saveLedgerState();
    m_open = false;
    m_windowHost.hideWindow();
}

void LedgerWindowController::startTimer(LedgerTimer timer, int milliseconds)
{
    m_timers.insert(timer);
    m_windowHost.startTimer(timer, milliseconds);
}

void LedgerWindowController::stopTimer(LedgerTimer timer)
{
    // The host is called only for a timer that is pending, so stopping an idle one is harmless.
    if (m_timers.erase(timer))
        m_windowHost.stopTimer(timer);
}

} // namespace ledgers
