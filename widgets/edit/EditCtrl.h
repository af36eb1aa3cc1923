// CEditCtrl: the input field of dialogs; shows its insert/overwrite/read-only state in the main
// window's status bar while it has the focus.
#pragma once

#include "widgets/edit/EstEditCtrl.h"

class CEditCtrl : public CEstEditCtrl
{
public:
    explicit CEditCtrl(QWidget* parent = nullptr);

protected:
    void OnEditKillFocus(QWidget* newWnd) override;
    bool OnEditKeyDown(unsigned virtualKey) override;
    // Shows the mode in the status bar and leaves the field's mode as it is (-1).
    int ShowEditMode(int mode) override;
    bool OnEditContextMenu(QWidget* wnd, int x, int y) override;
    bool OnEditContextMenuShow(QMenu* popup, int x, int y) override;
    int OnEditDrop(QWidget* wnd, const QMimeData* data, int dropDefault, int dropList,
                   const QPoint& point) override;
};
