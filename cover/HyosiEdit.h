// CHyosiEdit: the editor over a cover's input item, the program's input field floating over the value
// cell of the list form's current row or over the field on the page. Its keys, its focus loss, its
// mode and its context menu go to the view that floats it.
#pragma once

#include "widgets/edit/EditCtrl.h"

namespace cover {

class CoverEditorHost;

class CHyosiEdit : public CEditCtrl
{
public:
    static constexpr unsigned kControlId = 185;

    CHyosiEdit(CoverEditorHost& view, QWidget* parent);

protected:
    void OnEditKillFocus(QWidget* newWnd) override;
    bool OnEditKeyDown(unsigned virtualKey) override;
    int ShowEditMode(int mode) override;
    bool OnEditContextMenuShow(QMenu* popup, int x, int y) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CoverEditorHost& m_view;
    unsigned m_keyModifiers = 0;
};

} // namespace cover
