// CTreeComboCtrl: a field that looks like a drop-down combo box whose list is a tree dropping down
// below it. The derived class supplies the tree and reacts through the virtual hooks.
#pragma once

#include <QLineEdit>
#include <QTreeWidget>

namespace app {

class CTreeButton;

class CTreeComboCtrl : public QWidget
{
public:
    explicit CTreeComboCtrl(QWidget* parent = nullptr);
    ~CTreeComboCtrl() override;

    // Takes ownership of tree and makes it the drop-down window (a popup).
    void SetDropDownTree(QTreeWidget* tree);
    QTreeWidget* DropDownTree() const { return m_tree; }

    // Shows (show) or hides the drop-down at once; with keepFocus false the tree takes the focus.
    // Does nothing while the drop-down is disabled.
    void OnShowDropDown(bool show, bool keepFocus);
    // The same after the current event has been handled (the private message 0x464).
    void PostShowDropDown(bool show, bool keepFocus);

    // Makes item visible and current; the field shows its text. False for an item of no tree here.
    bool SelectTreeItem(QTreeWidgetItem* item);
    QTreeWidgetItem* ChosenItem() const { return m_chosen; }

    // Pixels; a width of 0 or less means the width of the field.
    void SetDropDownSize(int width, int height);
    void SetDropDownEnabled(bool enabled) { m_dropDownEnabled = enabled; }

    // One drop-down at a time in the program: while it is shown, frames keep their title bars
    // drawn active.
    static bool IsDroppedDown() { return s_droppedDown; }
    static bool IsShown() { return s_shown; }

    QLineEdit* field() const { return m_field; }
    CTreeButton* button() const { return m_button; }
    bool buttonPressed() const { return m_buttonPressed; }
    void setButtonPressed(bool pressed);

protected:
    virtual void OnItemSelected(QTreeWidgetItem*) {}
    virtual void OnGotFocus(QWidget*) {}
    virtual void OnLostFocus(QWidget*) {}
    // 1 when an item was chosen, 0 when the drop-down closed without a choice.
    virtual void OnDropDownDone(int) {}
    // First for every key pressed in the field; true means handled (no drop-down by keyboard).
    virtual bool OnEditKeyDown(int /*key*/, bool /*autoRepeat*/, Qt::KeyboardModifiers) { return false; }
    // The derived tree's own timer, started where the drop-down opens from the field.
    virtual void StartTreeTimer() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseItem(QTreeWidgetItem* item);
    void FinishDropDown();
    void ApplyFieldColors(bool focused);
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool IsTree(const QWidget* w) const;

    QLineEdit* m_field = nullptr;
    CTreeButton* m_button = nullptr;
    QTreeWidget* m_tree = nullptr; // owned; a top-level popup, so not a child
    QTreeWidgetItem* m_chosen = nullptr;
    int m_dropWidth = -1;
    int m_dropHeight = 30;
    bool m_buttonPressed = false;
    bool m_dropDownEnabled = true;
    bool m_choiceMade = false;
    bool m_ownsDropDown = false; // this combo's tree is the one shown

    static inline bool s_droppedDown = false;
    static inline bool s_shown = false;
};

} // namespace app
