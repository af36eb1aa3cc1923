// The main window's side of the unit ledger: its windows made with the frame, its commands, the
// insertion into the cell being typed, the state kept at the close (the word ledger's with it) and
// the windows of the last run; the word pane's toggle.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "framework/core/CommandUi.h"
#include "ledgers/TaniPane.h"
#include "services/InsertionTarget.h"
#include "services/PaneHost.h"
#include "services/WindowServices.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>

namespace app {

void CMainFrame::RestoreActiveViewFocus()
{
    activateWindow();
    focusEstimateEditor();
}

void CMainFrame::TakeAltFromLedger(QWidget* from)
{
    if (m_bRibbonMode || !from || from->window() == this || !menuBar()->isVisible())
        return;
    activateWindow();
    // The key as the bar sees it pressed and released alone in this window.
    QWidget* target = focusWidget() ? focusWidget() : this;
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

ledgers::UnitLedgerWindows* CMainFrame::unitLedger() const
{
    return m_unitLedger && m_unitLedger->available() ? m_unitLedger.get() : nullptr;
}

void CMainFrame::createUnitLedger()
{
    m_unitLedger = std::make_unique<ledgers::UnitLedgerWindows>(m_services, this, m_wndTaniPane);
    m_unitLedger->setInsertion(
        [this](const std::string& text, bool doInsert) { return insertUnit(text, doInsert); },
        [this] { focusEstimateEditor(); });
    m_unitLedger->setWindowKeys([this] { ActivateMasterLedger(); }, [this] { ActivateWordLedger(); },
                                [this] { RestoreActiveViewFocus(); });
    m_unitLedger->setAltRelease([this](QWidget* from) { TakeAltFromLedger(from); });
    // The program made the file at its start; a file lost since is made again (the user told) when
    // the ledger is next asked for.
    if (m_unitLedger->FileExists())
        m_unitLedger->Create();
    ProvideCommand(ID_SHOW_UNIT_LEDGER, [this] {
        if (m_unitLedger->Create())
            m_unitLedger->Activate();
    });
    ProvideCommand(
        ID_TOGGLE_UNIT_LEDGER,
        [this] {
            if (m_unitLedger->Create())
                m_unitLedger->ToggleTopLevel();
        },
        [this](framework::CommandUi& ui) { ui.setCheck(m_unitLedger->IsTopLevelShown() ? 1 : 0); });
}

void CMainFrame::ToggleUnitLedgerPane()
{
    if (!m_wndTaniPane->isVisible())
        m_unitLedger->Create();
    togglePane(m_wndTaniPane, false);
}

void CMainFrame::ToggleWordLedgerPane()
{
    // A file lost since the start is made again (the user told) before the pane shows.
    if (!m_wndStrPane->isVisible() && CreateWordLedger)
        CreateWordLedger();
    togglePane(m_wndStrPane, false);
}

bool CMainFrame::insertUnit(const std::string& text, bool doInsert)
{
    services::InsertionTarget* target = m_services.panes.ActiveInsertionTarget();
    if (!target || !target->canInsert())
        return false;
    return !doInsert || target->insertText(text);
}

void CMainFrame::focusEstimateEditor()
{
    if (services::InsertionTarget* target = m_services.panes.ActiveInsertionTarget())
        target->focusEditor();
}

void CMainFrame::ShowUnitLedgerForCell(const std::string& cellText)
{
    if (m_unitLedger && m_unitLedger->Create())
        m_unitLedger->ShowInPane(cellText);
}

void CMainFrame::ShowLedgersAtStart()
{
    if (ledgers::UnitLedgerWindows* ledger = unitLedger(); ledger && ledger->ShowAtStart())
        ledger->Activate();
}

bool CMainFrame::SaveLedgerStates()
{
    ledgers::UnitLedgerWindows* ledger = unitLedger();
    if (ledger && !ledger->SaveLedgerState())
        return false;
    return !SaveWordLedgerState || SaveWordLedgerState();
}

} // namespace app
