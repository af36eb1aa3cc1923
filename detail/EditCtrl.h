// EditCtrl: the in-place editor of the detail grid: the program's input field floating over the
// cursor cell. Its keys go to the view's key handling first; the cell's help text is its tooltip.
#pragma once

#include "widgets/edit/EstEditCtrl.h"

#include <string>

namespace detail {
class GridHost;
}

class EditCtrl : public CEstEditCtrl
{
public:
    static constexpr unsigned kControlId = 326;

    EditCtrl(detail::GridHost& view, QWidget* parent);

    // The help text of the cell being edited; shown as the editor's tooltip while the setting
    // "ShowToolTip" is 1.
    void SetHelpText(const std::string& text, bool showTips);
    const std::string& helpText() const { return m_helpText; }
    // The modifier bits (vk::kModShift ...) of the key being handled.
    unsigned keyModifiers() const { return m_keyModifiers; }

    // Ids of the drop menu's entries (a text dropped with the right button).
    static constexpr int kIdDropRepeat = 32799; // 貼り付け[回数指定]
    static constexpr int kIdDropMenuCancel = 32800;

protected:
    bool OnEditKeyDown(unsigned virtualKey) override;
    // The drop menu of the grid's editor: insert, overwrite, 貼り付け[回数指定] (posted to the view),
    // cancel.
    int OnEditDrop(QWidget* wnd, const QMimeData* data, int dropDefault, int dropList,
                   const QPoint& point) override;
    // The keyboard's context menu (Shift+F10, the menu key) is the view's, not the editor's.
    void contextMenuEvent(QContextMenuEvent* event) override;
    int ShowEditMode(int mode) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    detail::GridHost& m_view;
    std::string m_helpText;
    unsigned m_keyModifiers = 0;
};
