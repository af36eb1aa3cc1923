// The in-place editor of the detail grid.
#include "detail/EditCtrl.h"

#include "detail/GridHost.h"
#include "detail/model/ColumnModel.h"
#include "detail/model/CursorPosData.h"
#include "detail/model/EstColumnData.h"
#include "widgets/edit/EditModeIndicator.h"
#include "widgets/edit/QtVirtualKey.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

EditCtrl::EditCtrl(detail::GridHost& view, QWidget* parent) : CEstEditCtrl(parent), m_view(view)
{
    setObjectName(QStringLiteral("detailEditor"));
    // A text inserted from a ledger pane replaces what was selected in the cell before the pane took
    // the focus.
    SetKeepSelection(true);
}

void EditCtrl::SetHelpText(const std::string& text, bool showTips)
{
    m_helpText = text;
    setToolTip(showTips ? QString::fromStdString(text) : QString());
}

bool EditCtrl::OnEditKeyDown(unsigned virtualKey)
{
    return m_view.HandleKey(virtualKey, m_keyModifiers) != 0;
}

int EditCtrl::ShowEditMode(int mode)
{
    int shown = mode;
    const int column = m_view.cursor().col;
    if (IsReadOnly())
        shown = 3;
    else if (column >= 0 && column < m_view.columns().count() &&
             m_view.columns().at(column).inputKind == detail::kInputNumber)
        shown = 2;
    if (EditModeIndicator* indicator = EditModeIndicator::MainFrame())
        indicator->SetEditModeIndicator(shown);
    return -1;
}

void EditCtrl::keyPressEvent(QKeyEvent* event)
{
    QToolTip::hideText();
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        m_view.OnGridContextMenu({}, {}, false);
        event->accept();
        return;
    }
    m_keyModifiers = ModifierBitsFromQt(event->modifiers());
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape ends a line move, wherever it was started; otherwise it cancels the typing: the cell
        // shows its stored value again.
        if (m_view.isMoving())
            m_view.HandleKey(vk::kEscape, 0);
        else
            m_view.ReloadEditText();
        event->accept();
        return;
    }
    // A scroll took the editor down from its cell and left it the focus: a character brings the cell
    // back and goes into it, as typed into the grid.
    if (isHidden() && TypesPrintableCharacter(*event))
        m_view.PlaceEditorForTyping();
    CEstEditCtrl::keyPressEvent(event);
    // The field leaves Enter and Escape to a dialog around it; in the grid nothing around it may
    // handle a key a second time.
    event->accept();
}

void EditCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    // A text an input method commits into the editor while it is down, as a typed character (above).
    if (isHidden() && !event->commitString().isEmpty())
        m_view.PlaceEditorForTyping();
    CEstEditCtrl::inputMethodEvent(event);
}

void EditCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept(); // a double-click selects nothing and opens nothing
}

void EditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        m_view.OnGridContextMenu({}, {}, false);
        event->accept();
        return;
    }
    CEstEditCtrl::contextMenuEvent(event);
}

int EditCtrl::OnEditDrop(QWidget*, const QMimeData* data, int, int, const QPoint& point)
{
    // Read before the menu runs: an outside source may no longer serve its data once the drop is over.
    const std::string text = data ? data->text().toStdString() : std::string();
    QMenu menu(this);
    const auto add = [&menu](int id, const char* text) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        return action;
    };
    QAction* insert = add(kIdDropInsert, "貼り付け[挿入](&I)");
    QAction* overwrite = add(kIdDropOverwrite, "貼り付け[上書](&O)");
    QAction* repeat = add(kIdDropRepeat, "貼り付け[回数指定](&R)");
    add(kIdDropMenuCancel, "キャンセル(&L)");
    const QAction* chosen = menu.exec(mapToGlobal(point));
    if (chosen == insert || chosen == overwrite) {
        const int mode = Model().InsertMode();
        TypeText(text, chosen == insert ? 1 : 0);
        Model().SetInsertMode(mode);
        NotifyTextChanged();
        return kDropEffectCopy;
    }
    if (chosen == repeat)
        m_view.PostRepeatPaste(text); // the text is never taken away from its source
    return kDropMenuShown;
}
