// The word ledger's windows in the program: made with the main window, its commands, the insertion
// target of the field being typed, the show at start and the save at the main window's close.
#include "app/CommandIds.h"
#include "app/Qvxm4WApp.h"
#include "detail/EditCtrl.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "ledgers/WordLedgerWindows.h"

#include <QLineEdit>

namespace app {

namespace {

// The columns a ledger's word or unit goes into: the left-aligned text columns.
bool TakesLedgerText(int columnId)
{
    switch (columnId) {
    case detail::kColNo:
    case detail::kColName:
    case detail::kColSpec:
    case detail::kColUnit:
    case detail::kColRemarks:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CQvxm4WApp::InsertIntoActiveField(const std::string& text, bool doInsert)
{
    if (!m_pMainFrame)
        return false;
    framework::ChildFrame* frame = m_pMainFrame->commandFrame();
    auto* view = frame ? dynamic_cast<CEstView*>(frame->view()) : nullptr;
    if (!view || !view->editor() || !view->isEditorShown())
        return false;
    const int column = view->cursor().col;
    if (column < 0 || column >= view->columns().count() || !TakesLedgerText(view->columns().at(column).id))
        return false;
    QLineEdit* editor = view->editor();
    if (editor->isReadOnly())
        return false;
    if (!doInsert)
        return true;
    view->setFocus();
    editor->insert(QString::fromStdString(text)); // replaces the selection, undoably
    editor->setFocus();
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
    m_wordLedger = std::make_unique<ledgers::WordLedgerWindows>(*m_services, &frame, frame.wordPane(), hooks);
    ledgers::WordLedgerWindows& windows = *m_wordLedger;
    frame.ProvideCommand(ID_SHOW_WORD_LEDGER, [&windows] { windows.Activate(); });
    frame.ProvideCommand(
        ID_TOGGLE_WORD_LEDGER, [&windows] { windows.Toggle(); },
        [&windows](framework::CommandUi& ui) { ui.setCheck(windows.isTopLevelShown()); });
    if (windows.available())
        frame.SaveWordLedgerState = [&windows] { windows.SaveLedgerState(); };
}

} // namespace app
