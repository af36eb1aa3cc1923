// The main window's side of the unit ledger: its windows made with the frame, its commands, the
// insertion into the cell being typed, the state kept at the close and the windows of the last run.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "detail/EditCtrl.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/core/CommandUi.h"
#include "ledgers/TaniPane.h"

#include <QDockWidget>

namespace app {

ledgers::UnitLedgerWindows* CMainFrame::unitLedger() const
{
    return m_unitLedger && m_unitLedger->available() ? m_unitLedger.get() : nullptr;
}

void CMainFrame::createUnitLedger()
{
    m_unitLedger = std::make_unique<ledgers::UnitLedgerWindows>(m_services, this, m_wndTaniPane);
    m_unitLedger->setInsertion([this](const std::string& text, bool doInsert) { return insertUnit(text, doInsert); },
                               [this] { focusEstimateEditor(); });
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

namespace {

// The detail view whose cell editor takes an inserted unit: the view of the command route's frame
// with its editor shown on a left-aligned, writable text column (No, 名称, 摘要, 単位, 備考).
CEstView* insertionView(framework::ChildFrame* frame)
{
    auto* view = frame ? dynamic_cast<CEstView*>(frame->GetActiveView()) : nullptr;
    if (!view || !view->isEditorShown() || view->IsReadOnly() || !view->editor() || view->editor()->IsReadOnly())
        return nullptr;
    const int id = view->columns().idAt(view->cursor().col);
    const bool leftText = id == detail::kColNo || id == detail::kColName || id == detail::kColSpec ||
                          id == detail::kColUnit || id == detail::kColRemarks;
    return leftText ? view : nullptr;
}

} // namespace

bool CMainFrame::insertUnit(const std::string& text, bool doInsert)
{
    CEstView* view = insertionView(commandFrame());
    if (!view)
        return false;
    if (doInsert) {
        // Typed over the selection in insert mode, as one step of the field's undo; the field keeps
        // its mode. The cell's commit stores it as any typing.
        EditCtrl* editor = view->editor();
        const int mode = editor->GetEditMode();
        editor->TypeText(text, 1);
        editor->SetEditMode(mode);
    }
    return true;
}

void CMainFrame::focusEstimateEditor()
{
    if (CEstView* view = insertionView(commandFrame())) {
        view->activateWindow();
        view->editor()->setFocus();
    }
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
    return !ledger || ledger->SaveLedgerState();
}

} // namespace app
