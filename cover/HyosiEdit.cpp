// The cell editor of the cover input view.
#include "cover/HyosiEdit.h"

#include "cover/CoverEditorHost.h"
#include "widgets/edit/EditModeIndicator.h"
#include "widgets/edit/QtVirtualKey.h"

#include <QKeyEvent>

namespace cover {

CHyosiEdit::CHyosiEdit(CoverEditorHost& view, QWidget* parent) : CEditCtrl(parent), m_view(view)
{
    setObjectName(QStringLiteral("coverEditor"));
    // A text inserted from a ledger pane replaces what was selected before the pane took the focus.
    SetKeepSelection(true);
}

void CHyosiEdit::OnEditKillFocus(QWidget* newWnd)
{
    CEditCtrl::OnEditKillFocus(newWnd);
    m_view.OnEditorKillFocus(newWnd);
}

bool CHyosiEdit::OnEditKeyDown(unsigned virtualKey)
{
    return m_view.OnEditorKey(virtualKey, m_keyModifiers);
}

int CHyosiEdit::ShowEditMode(int mode)
{
    const int shown = m_view.EditorMode(mode);
    if (shown >= 0)
        if (EditModeIndicator* indicator = EditModeIndicator::MainFrame())
            indicator->SetEditModeIndicator(shown);
    return -1;
}

bool CHyosiEdit::OnEditContextMenuShow(QMenu* popup, int, int)
{
    m_view.AddEditorMenuEntries(popup);
    return true;
}

void CHyosiEdit::keyPressEvent(QKeyEvent* event)
{
    m_keyModifiers = ModifierBitsFromQt(event->modifiers());
    CEditCtrl::keyPressEvent(event);
    // Nothing around the editor handles a key a second time (Enter, Escape).
    event->accept();
}

} // namespace cover
