// The word ledger's windows in the program: made with the main window (or once asked for, when its
// file was lost), its commands, the insertion target of the field being typed, the show at start and
// the save at the main window's close.
#include "app/CommandIds.h"
#include "app/Qvxm4WApp.h"
#include "ledgers/WordLedgerWindows.h"
#include "services/InsertionTarget.h"

namespace app {

// The field being typed in the window the main window's commands go to (a detail cell, a cover item):
// whether it takes a ledger's text now, and with doInsert the text goes in and the editor gets the focus.
bool CQvxm4WApp::InsertIntoActiveField(const std::string& text, bool doInsert)
{
    services::InsertionTarget* target = ActiveInsertionTarget();
    if (!target || !target->canInsert())
        return false;
    if (!doInsert)
        return true;
    if (!target->insertText(text))
        return false;
    target->focusEditor();
    return true;
}

void CQvxm4WApp::ConnectWordLedger(CMainFrame& frame)
{
    ledgers::WordLedgerHooks hooks;
    hooks.insertText = [this](const std::string& text, bool doInsert) {
        return InsertIntoActiveField(text, doInsert);
    };
    hooks.activateMasterLedger = [this] {
        if (m_pMainFrame)
            m_pMainFrame->ActivateMasterLedger();
    };
    hooks.activateUnitLedger = [this] {
        if (m_pMainFrame)
            m_pMainFrame->ActivateUnitLedger();
    };
    hooks.focusEstimate = [this] {
        if (m_pMainFrame)
            m_pMainFrame->RestoreActiveViewFocus();
    };
    hooks.altReleased = [this](QWidget* from) {
        if (m_pMainFrame)
            m_pMainFrame->TakeAltFromLedger(from);
    };
    m_wordLedger = std::make_unique<ledgers::WordLedgerWindows>(*m_services, &frame, frame.wordPane(), hooks);
    ledgers::WordLedgerWindows& windows = *m_wordLedger;
    // The program made the file at its start; a file lost since is made again (the user told) when
    // the ledger is next asked for.
    if (windows.FileExists())
        windows.Create();
    frame.ProvideCommand(ID_SHOW_WORD_LEDGER, [&windows] { windows.Activate(); });
    frame.ProvideCommand(
        ID_TOGGLE_WORD_LEDGER, [&windows] { windows.Toggle(); },
        [&windows](framework::CommandUi& ui) { ui.setCheck(windows.isTopLevelShown()); });
    frame.SaveWordLedgerState = [&windows] { return windows.SaveLedgerState(); };
    frame.CreateWordLedger = [&windows] { return windows.Create(); };
}

} // namespace app
