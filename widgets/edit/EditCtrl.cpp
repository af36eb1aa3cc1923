// The dialog input field: status-bar reports of its mode.
#include "widgets/edit/EditCtrl.h"

#include "widgets/edit/EditModeIndicator.h"

// Passes the field's edit mode on to the registered EditModeIndicator and empties it with -1 when
// the focus leaves. The remaining hooks return the same values as the base class, so keys, menus
// and drops go their usual way.
CEditCtrl::CEditCtrl(QWidget* parent) : CEstEditCtrl(parent)
{
}

void CEditCtrl::OnEditKillFocus(QWidget*)
{
    if (EditModeIndicator* frame = EditModeIndicator::MainFrame())
        frame->SetEditModeIndicator(-1);
}

bool CEditCtrl::OnEditKeyDown(unsigned)
{
    return true;
}

int CEditCtrl::ShowEditMode(int mode)
{
    if (EditModeIndicator* frame = EditModeIndicator::MainFrame())
        frame->SetEditModeIndicator(mode);
    return -1;
}

bool CEditCtrl::OnEditContextMenu(QWidget*, int, int)
{
    return true;
}

bool CEditCtrl::OnEditContextMenuShow(QMenu*, int, int)
{
    return true;
}

int CEditCtrl::OnEditDrop(QWidget*, const QMimeData*, int, int, const QPoint&)
{
    return kDropOfferMenu;
}
