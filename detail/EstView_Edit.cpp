// CEstView: the in-place editor: loading the cursor cell into it, committing its text when the cell
// is left, showing and hiding it, and the unit-price question of the amount column.
#include "data/EstDoc.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/ItemTankaCalcDlg.h"
#include "detail/model/CellCommit.h"
#include "detail/model/CellText.h"
#include "detail/model/InsertionRule.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/edit/IMECont.h"

#include <QScopedValueRollback>

using namespace detail;

void CEstView::StoreEditText()
{
    CEstDoc* doc = estDoc();
    // Only what the editor loaded for this very cell and the user typed over is stored: an editor that
    // never loaded the cell (a list just opened or read again), or loaded another cell before the
    // cursor was moved without it (a right click, a line operation), holds nothing of the user's here.
    if (!doc || !doc->GetItemSet() || IsReadOnly() || m_editor->IsReadOnly() || !editorHoldsCursorCell() ||
        m_storing)
        return;
    const int id = m_columns.idAt(m_cursor.col);
    if (id < 0 || id == kColClick || id == kColFlag)
        return;
    const long line = m_cursor.line;
    const std::string text = m_editor->GetText(0, -1);
    // Nothing typed: the cell keeps what it has, whatever its figure reads as in the editor's text
    // (shown with other digits than it holds). A discount line's figure held positive is the
    // exception: what the user typed again is stored, negative.
    if (!editorHoldsTyping())
        return;
    CellCommitter committer(*doc, m_lineBuffer, *this);
    // The unit-price question runs an event loop: a cursor check or a close arriving meanwhile must
    // not commit the same text (and ask) a second time.
    const QScopedValueRollback<bool> storing(m_storing, true);
    const CellCommitter::Result result =
        committer.Store(id, m_cursor.sub, line, text, m_levelRecord, m_level);
    if (result.outcome == CellCommitter::Outcome::Failed) {
        // The stored value comes back into the cell being left.
        m_editor->SetText(CellEditTextOf(m_lineBuffer, id, m_cursor.sub).text);
        m_editorLoadedText = m_editor->GetText(0, -1);
        return;
    }
    m_editorLoadedText = text;
    if (result.outcome == CellCommitter::Outcome::Unchanged)
        return;
    if (line >= m_lineCount) {
        // Typing beyond the last line appended lines up to it.
        const long count = doc->CountItems();
        if (count != m_lineCount) {
            m_lineCount = count;
            UpdateScrollBars(count);
        }
    }
    InvalidateLines(line, line, -1);
}

bool CEstView::editorHoldsTyping() const
{
    return m_editor->GetText(0, -1) != m_editorLoadedText ||
           (m_editor->Model().IsModified() &&
            IsDiscountHeldPositive(m_lineBuffer, m_columns.idAt(m_cursor.col), m_cursor.sub));
}

void CEstView::StorePendingEdit()
{
    if (!m_editorShown || m_editor->isHidden() || !editorHoldsCursorCell() || !editorHoldsTyping())
        return;
    StoreEditText();
    LoadEditText(true);
}

void CEstView::RefreshEditorFigure()
{
    // What the user typed and has not yet stored stays as typed: leaving the cell stores it.
    if (!m_editorShown || m_editor->isHidden() || !editorHoldsCursorCell() || m_storing || m_busy ||
        editorHoldsTyping())
        return;
    LoadEditText(true);
}

void CEstView::LoadEditText(bool reload)
{
    CEstDoc* doc = estDoc();
    if (!doc || !doc->GetItemSet())
        return;
    doc->FetchLine(&m_lineBuffer, m_cursor.line, reload);
    const int id = m_columns.idAt(m_cursor.col);
    const CellEditText cell = CellEditTextOf(m_lineBuffer, id, m_cursor.sub);
    m_editor->SetText(cell.text);
    m_editorLoadedText = m_editor->GetText(0, -1);
    // The text belongs to the cell only when the editor's input rules are the cursor column's (a load
    // into an editor still set up for another column, a click column's mask say, is not the cell's).
    if (m_editorColumn == m_cursor.col)
        m_editorCell = EditorCell{m_cursor.col, m_cursor.line, m_cursor.sub};
    else
        m_editorCell.reset();
    if (cell.imeKind != kImeUnchanged) {
        m_editor->SetIMEControl(true, cell.imeKind);
        CIMECont().SetImeModeForField(m_editor, static_cast<unsigned>(cell.imeKind));
    }
    if (id != kColClick && id != kColFlag)
        m_editor->SetHelpText(CellHelpText(id, m_cursor.sub),
                              m_services.settings.Sys().Option.ShowToolTip == 1);
    m_editor->selectAll();
}

bool CEstView::PlaceEditorForTyping()
{
    if ((m_cursorPlaced && m_editorShown) || m_storing || m_moving || m_sel.mode() != LineSelection::kNone ||
        IsReadOnly())
        return false;
    const int id = m_columns.idAt(m_cursor.col);
    if (id < 0 || id == kColClick || id == kColFlag)
        return false;
    MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, true);
    return m_cursorPlaced && m_editor->isVisible() && !m_editor->IsReadOnly();
}

bool CEstView::ShowEditor(bool show, bool transfer)
{
    const bool previous = m_editorShown;
    if (!show) {
        m_editorShown = false;
        if (transfer && !m_busy)
            StoreEditText();
        m_editor->hide();
        return previous;
    }
    if (transfer && !m_busy)
        LoadEditText(false);
    if (m_busy || m_sel.mode() != LineSelection::kNone)
        return previous;
    const int id = m_columns.idAt(m_cursor.col);
    if (id == kColClick || id == kColFlag) {
        MoveCursor(m_cursor.lastCol, m_cursor.line, m_cursor.sub, true);
        return previous;
    }
    if (!m_cursorPlaced)
        return previous;
    m_editor->show();
    m_editorShown = true;
    return previous;
}

void CEstView::RepositionEditor(bool focus)
{
    ShowEditor(false, false);
    const GridRect cell = m_geo.cellRect(m_cursor.col, m_cursor.line, m_cursor.sub);
    PlaceEditor(m_cursor.col, cell.left, cell.top, false, focus);
}

void CEstView::SaveCursorState()
{
    ShowEditor(false, true);
    StoreViewState();
    ShowEditor(true, false);
}

void CEstView::ResetEditor()
{
    const bool wasShown = m_editorShown;
    m_editor->SetReadOnly(false);
    RepositionEditor(false);
    if (!wasShown)
        ShowEditor(false, true);
}

bool CEstView::canInsert() const
{
    CellInsertionState state;
    state.ledgerForm = m_masterLedger;
    state.readOnlyFile = IsReadOnly();
    state.leftAligned = m_cursor.col >= 0 && m_cursor.col < m_columns.count() &&
                        IsLeftAlignedTextColumn(m_columns.at(m_cursor.col));
    state.editorShown = m_cursorPlaced && m_editorShown && !m_editor->isHidden();
    state.editorOnCell = editorHoldsCursorCell();
    state.editorReadOnly = m_editor->IsReadOnly();
    state.linesSelected = m_sel.mode() != LineSelection::kNone;
    state.moving = m_moving;
    state.busy = m_busy || m_storing;
    return CellTakesInsertion(state);
}

bool CEstView::insertText(const std::string& text)
{
    return canInsert() && m_editor->ReplaceSelection(services::InsertedText(text));
}

QWidget* CEstView::keyboardTarget()
{
    if (m_editorShown && !m_editor->isHidden())
        return m_editor;
    return m_area;
}

void CEstView::focusEditor()
{
    if (!m_editorShown || m_editor->isHidden())
        return;
    // The main window takes the activation back from a ledger window of its own; inside it, the
    // focus in the editor makes the editor's window the active one.
    m_editor->activateWindow();
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool CEstView::askUnitPriceFromAmount()
{
    m_priceQuestionOpen = true;
    CItemTankaCalcDlg dialog(m_services.profile, m_services.settings.Sys().Option.ShowToolTip == 1, this);
    const bool yes = dialog.exec() == QDialog::Accepted;
    m_priceQuestionOpen = false;
    return yes;
}
