// CHyosiEdit: the cell editor of the cover input view, the program's input field floating over the
// value cell of the current row. Its keys, its focus loss, its mode and its context menu go to the
// view.
#pragma once

#include "widgets/edit/EditCtrl.h"

namespace cover {

class CHyosiInpView;

class CHyosiEdit : public CEditCtrl
{
public:
    static constexpr unsigned kControlId = 185;

    CHyosiEdit(CHyosiInpView& view, QWidget* parent);

protected:
    void OnEditKillFocus(QWidget* newWnd) override;
    bool OnEditKeyDown(unsigned virtualKey) override;
    int ShowEditMode(int mode) override;
    bool OnEditContextMenuShow(QMenu* popup, int x, int y) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CHyosiInpView& m_view;
    unsigned m_keyModifiers = 0;
};

} // namespace cover
