// CEstView: the keys of the grid (the few fixed ones and the key table), page moves, the one routine
// that moves the cursor, and placing the in-place editor on the cursor cell.
#include "data/CurrencyHelpers.h"
#include "data/EstDoc.h"
#include "detail/DetailCommands.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/CellText.h"
#include "services/PaneHost.h"
#include "services/WindowServices.h"
#include "settings/SysSetData.h"
#include "settings/SystemSettings.h"
#include "tools/ToolCommands.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <QTimer>

using namespace detail;

namespace {

constexpr unsigned kAppsKey = 93;

// Shift, Ctrl and Alt pressed by themselves: no key of the grid's, and Alt goes to the menu bar.
bool isModifierKey(unsigned key)
{
    return key == vk::kShift || key == vk::kControl || key == vk::kMenu;
}

// Whether an editor text reads as an empty or zero figure.
bool emptyOrZero(const std::string& text)
{
    platform::Currency value;
    return !TextToCurrency(value, text) || CurrencySign(value) == 0;
}

} // namespace

int CEstView::HandleKey(unsigned key, unsigned modifiers)
{
    // A modifier pressed alone leaves the cursor and the selection as they are: it is held for the
    // key or the click that follows, or (Alt) opens the menu bar, whose commands act on the selection.
    if (isModifierKey(key))
        return 1;
    // Ctrl, then Shift, then Alt: the later one wins.
    int modifier = KeyMoveData::kModNone;
    if (modifiers & vk::kModCtrl)
        modifier = KeyMoveData::kModCtrl;
    if (modifiers & vk::kModShift)
        modifier = KeyMoveData::kModShift;
    if (modifiers & vk::kModAlt)
        modifier = KeyMoveData::kModAlt;

    if (m_moving && modifier == KeyMoveData::kModNone) {
        // A line move: Enter drops the lines before the cursor line, Escape cancels.
        if (key == vk::kReturn) {
            MoveLinesTo(m_dropLine >= 0 ? m_dropLine : m_cursor.line); // where the marker shows
            return 0;
        }
        if (key == vk::kEscape) {
            CancelLineMove();
            return 0;
        }
    }

    if (key == vk::kPrior || key == vk::kNext) {
        const UserMove user(*this);
        PageMove(key == vk::kNext, modifier);
        return 0;
    }

    CursorPosData target = m_cursor;
    const std::vector<int> ids = m_columns.ids();
    const bool master = m_colorSet != 2; // the colour sets of masters: 5 and 7
    // An empty upper quantity: Enter goes on from the lower calculation-class cell (the next line).
    if (!master && key == vk::kReturn && modifier == KeyMoveData::kModNone &&
        m_columns.idAt(target.col) == kColQuantity && target.sub == 0 && emptyOrZero(m_editor->GetText())) {
        const int calc = FindColumn(kColCalcClass);
        if (calc >= 0)
            target.MoveTo(calc, target.line, 1);
    }

    bool moved = false;
    bool extended = false;
    switch (key) {
    case vk::kBack:
        if (modifier != KeyMoveData::kModNone) {
            GoUpperLevel();
            return 0;
        }
        break;
    case vk::kReturn:
        if (modifier != KeyMoveData::kModNone) {
            onCommand(ID_LOWER_DETAIL);
            return 0;
        }
        moved = m_keys.FindMove(&target, KeyMoveData::kEnterKey, KeyMoveData::kModNone, ids) != 0;
        break;
    case vk::kUp:
    case vk::kDown:
        if (modifier == KeyMoveData::kModShift) {
            // Line selection: the first press selects the cursor line, later ones extend it.
            if (m_sel.mode() == LineSelection::kNone) {
                target = m_cursor;
            } else {
                m_keys.FindMove(&target, static_cast<int>(key), modifier, ids);
                if (key == vk::kUp && target.line < 0)
                    target.line = 0;
            }
            target.col = 0;
            m_sel.ExtendTo(m_cursor.line, target.line);
            m_area->viewport()->update();
            extended = true;
            moved = true;
            modifier = KeyMoveData::kModNone;
        } else {
            moved = m_keys.FindMove(&target, static_cast<int>(key), modifier, ids) != 0;
        }
        break;
    case kAppsKey:
        break;
    default:
        moved = m_keys.FindMove(&target, static_cast<int>(key), modifier, ids) != 0;
        break;
    }

    bool consumed = false;
    const UserMove user(*this);
    if (moved) {
        if (m_sel.mode() != LineSelection::kNone && !extended && !m_moving) {
            if (target.col == 0)
                target.col = std::max(FindColumn(kColName), 0);
            ClearSelection();
        }
        MoveCursor(target.col, target.line, target.sub, true);
        consumed = true;
    } else if (!m_editorShown && modifier == KeyMoveData::kModNone && key != kAppsKey) {
        // A key the table does not move with puts the cursor back on its cell. A key held with Alt is
        // the menu bar's (an access key of a menu, or one the menus have not), never the grid's: the
        // selection the menu's command is about to act on stays.
        ClearSelection();
        MoveCursor(target.col, target.line, target.sub, true);
        consumed = true;
    }
    return consumed ? 0 : 1;
}

void CEstView::PageMove(bool down, int modifier)
{
    long first = 0;
    long last = 0;
    m_geo.visibleLines(&first, &last, false);
    const long current = m_cursor.line;
    long line;
    if (down)
        line = current == last ? current + (last - first) : last;
    else
        line = current == first ? std::max(current - (last - first), 0L) : first;
    int column = m_cursor.col;
    if (modifier == KeyMoveData::kModShift) {
        m_sel.ExtendTo(current, line);
        column = 0;
        m_area->viewport()->update();
    }
    MoveCursor(column, line, m_cursor.sub, true);
}

void CEstView::MoveCursor(int column, long line, int sub, bool noCheck)
{
    // Nothing moves while a commit asks its question: the cell being stored stays where it is.
    if (column < 0 || column >= m_columns.count() || line < 0 || m_storing)
        return;
    if (IsSingleCellColumn(m_columns.idAt(column)))
        sub = 0;
    const bool moved = column != m_cursor.col || line != m_cursor.line || sub != m_cursor.sub;
    m_busy = true;
    if (m_cursorPlaced && !m_editor->IsReadOnly())
        StoreEditText();
    if (line >= m_shownLines)
        UpdateScrollBars(line + 1);
    m_cursor.MoveTo(column, line, sub);
    updateCursorStatus();
    if (m_moving && m_dropLine != line) {
        // A line move shows where Enter would put the lines: before the cursor's line.
        m_dropLine = line;
        m_area->viewport()->update();
    }
    if (!noCheck && m_geo.countVisibleCorners(column, line, 1) != 2) {
        ShowEditor(false, false);
        m_cursorPlaced = false;
        m_busy = false;
        return;
    }
    m_cursorPlaced = true;
    if (m_keepCursorVisible)
        EnsureCellVisible(column, line);
    ShowEditor(false, false);
    const GridRect cell = m_geo.cellRect(column, line, sub);
    PlaceEditor(column, cell.left, cell.top, false, m_editorTakesFocus);
    m_busy = false;
    m_editor->ClearUndo();
    if (CEstFrame* owner = frame())
        owner->UpdateToolBar();
    if (moved && m_userMove > 0) {
        openCalculatorOnEntry();
        showUnitLedgerOnEntry();
    }
}

void CEstView::showUnitLedgerOnEntry()
{
    // "TaniDlgSet" bit 1: the unit ledger pane follows the cursor into a unit cell, showing its unit.
    constexpr int kUnitLedgerFollows = 1;
    if (m_columns.idAt(m_cursor.col) != kColUnit ||
        (m_services.settings.Sys().TaniDlgSet & kUnitLedgerFollows) == 0 || m_moving || IsReadOnly() ||
        !m_editorShown)
        return;
    m_services.panes.ShowUnitLedgerForCell(m_editor->GetText());
}

void CEstView::openCalculatorOnEntry()
{
    const int id = m_columns.idAt(m_cursor.col);
    const int bit = id == kColQuantity ? 4 : id == kColUnitPrice ? 8 : id == kColAmount ? 0x10 : 0;
    if (bit == 0 || (m_services.settings.Sys().TaniDlgSet & bit) == 0 || m_moving || IsReadOnly())
        return;
    // The dialog is modal: it opens once the key or the click that moved the cursor is over.
    const CursorPosData at = m_cursor;
    QTimer::singleShot(0, this, [this, at] {
        if (m_cursor.col != at.col || m_cursor.line != at.line || m_cursor.sub != at.sub || !m_editorShown ||
            m_editor->IsReadOnly() || m_busy || m_storing)
            return;
        onCommand(tools::ToolCommands::ID_LINE_CALC);
    });
}

void CEstView::updateCursorStatus()
{
    CEstFrame* owner = frame();
    CEstDoc* doc = estDoc();
    const settings::SysSetData* s = settings();
    if (!owner || !doc || !s)
        return;
    const long rows = m_lineCount; // kept by every change of the list; counting reads every key
    if (s->Est.AllPrint != 0) {
        if (const auto position = m_pages.CursorPosition(m_cursor.line))
            owner->ShowCursorPos(rows, position->index, position->page);
    } else {
        owner->ShowCursorPos(rows, m_cursor.line, -1);
    }
}

void CEstView::PlaceEditor(int column, int x, int y, bool show, bool focus)
{
    const EstColumnData& data = m_columns.at(column);
    const settings::SysSetData* s = settings();
    m_editor->ResetInputRules();
    m_editorColumn = column;
    switch (data.inputKind) {
    case kInputFixed:
        m_editor->SetMaskInput(data.width, std::string(static_cast<std::size_t>(data.width), '&'), ' ');
        break;
    case kInputText:
        m_editor->SetMaxLength(static_cast<short>(data.width));
        m_editor->SetLineChars(static_cast<short>(data.width));
        break;
    default: {
        const settings::DigitSpec& digits = !s                         ? settings::DigitSpec{11, 2, 1}
                                            : data.id == kColQuantity  ? s->Est.Suryo
                                            : data.id == kColUnitPrice ? s->Est.Tanka
                                                                       : s->Est.Kingaku;
        m_editor->SetNumericInput(data.width, digits.MKeta, digits.Marume, true, true);
        break;
    }
    }
    m_editor->SetAcceptDrop(true);
    const bool editable = data.id != kColClick && data.id != kColFlag;
    if (editable) {
        m_editor->SetWantEnter(false);
        m_editor->SetWantTab(true);
        m_editor->SetText("");
        m_editorCell.reset();
        m_editor->setGeometry(x, y, m_geo.columnWidths()[static_cast<std::size_t>(column)] + 1,
                              m_geo.rowHeight());
        m_editorShown = true;
    }
    const auto color = [](std::uint32_t ref) {
        return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                      static_cast<int>((ref >> 16) & 0xFF));
    };
    m_editor->SetColors(color(m_colors.editorText), color(m_colors.editorBack));
    m_editor->ApplyStyles(false);
    LoadEditText(show);

    // Everything in a file opened for reference, and the cells that hold sums (IsCellReadOnly).
    m_editor->SetReadOnly(IsReadOnly() || IsCellReadOnly(m_lineBuffer, data.id));
    if (editable) {
        m_editor->show();
        m_editor->raise();
        if (focus)
            m_editor->setFocus();
    } else {
        m_editor->hide();
        m_editorShown = false;
        if (focus)
            m_area->setFocus();
    }
}
