// CEstEditCtrl: the input field of the whole program, a QLineEdit driven by the window-free
// EstEditModel (rules, modes, own undo), with its clipboard routing, context menu and text drop.
#pragma once

#include "framework/CommandTarget.h"
#include "widgets/edit/IMECtrl.h"
#include "widgets/edit/model/EstEditModel.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QMimeData;

// Every edit of the text goes through the model; the QLineEdit only shows the model's text and
// selection and moves the caret. Texts are UTF-8, positions CP932 bytes (see EstEditModel.h).
class CEstEditCtrl : public QLineEdit, public framework::CommandTarget, private EstEditModelHost
{
public:
    // Command ids of the context menu and the right-button drop menu.
    static constexpr int kIdEditUndo = 57643;
    static constexpr int kIdEditCut = 57635;
    static constexpr int kIdEditCopy = 57634;
    static constexpr int kIdEditPaste = 57637;
    static constexpr int kIdEditClear = 57632;
    static constexpr int kIdEditSelectAll = 57642;
    static constexpr int kIdDropInsert = 32797;
    static constexpr int kIdDropOverwrite = 32798;
    static constexpr int kIdDropCancel = 32803;

    // Drop effects given to and returned by OnEditDrop.
    static constexpr int kDropEffectNone = 0;
    static constexpr int kDropEffectCopy = 1;
    static constexpr int kDropEffectMove = 2;
    static constexpr int kDropMenuShown = 256; // the right-drop menu handled the drop
    static constexpr int kDropOfferMenu = 512; // OnEditDrop: offer the right-drop menu

    // Shows a popup menu at a screen point and gives the chosen command id, 0 when dismissed.
    // Replaceable so that tests can answer the menus.
    using MenuChooser = std::function<int(QMenu& menu, const QPoint& globalPos)>;

    explicit CEstEditCtrl(QWidget* parent = nullptr);
    ~CEstEditCtrl() override;

    // --- Configuration (takes effect at once) ---------------------------------------------------
    // Places the field in parent at rect ((0,0,80,16) when null), applies the rules and reports the mode.
    bool CreateCtrl(QWidget* parent, unsigned id, const QRect* rect = nullptr);
    unsigned CtrlId() const { return m_ctrlId; }
    void ResetInputRules();
    void SetNumericInput(int maxLen, int decimals, int roundingIndex, bool separators, bool formatOnLeave);
    void SetMaskInput(int maxLen, const std::string& maskTemplate, char placeholder = ' ');
    void SetFormulaInput(bool formatOnLeave);
    void SetReadOnly(bool on);
    bool IsReadOnly() const { return m_model.IsReadOnly(); }
    void SetAcceptDrop(bool on);
    void SetAutoVScroll(bool on);
    void SetMultiLine(bool on);
    void SetWantReturnStyle(bool on);
    void SetAlignment(short align);
    void SetMaxLength(short n);
    void SetLineChars(short n);
    void SetWantEnter(bool on);
    void SetWantTab(bool on);
    // Keeps the selection (shown inactive) while another widget has the focus, as the platform's field
    // does, instead of the line edit's dropping it: a text inserted from another window replaces it.
    void SetKeepSelection(bool on) { m_keepSelection = on; }
    EditInputType GetInputType() const { return m_model.GetInputType(); }
    void SetFontNoRedraw(const QFont& font);
    void SetColors(const QColor& text, const QColor& back);
    bool SetCtrlRect(int left, int top, int right, int bottom);
    // -1 keeps the mode; reports it through ShowEditMode; returns the hook's result.
    int SetEditMode(int mode);
    int GetEditMode() const { return m_model.InsertMode(); }
    void SetIMEControl(bool on, int imeMode);
    // Re-applies every rule and style (a mask shows its empty template). Always succeeds.
    bool ApplyStyles(bool recreate = false);
    // The size that shows the maximum length in the field's font; resizes the field when asked.
    QSize FitToMaxLength(bool resize);
    QWidget* GetParentWnd() const { return parentWidget(); }

    // --- Text access ----------------------------------------------------------------------------
    int SetText(const std::string& text);
    std::string GetText(int from = 0, int to = -1) const { return m_model.GetText(from, to); }
    void NotifyTextChanged();

    // --- Typing, clipboard, undo ----------------------------------------------------------------
    void TypeText(const std::string& text, int insertMode);
    // The replace-selection request of another window: text replaces the selection as one edit that
    // the own undo takes back, typed through the field's rules in insert mode (the field's mode is
    // kept). False, and nothing changes, for a read-only field.
    bool ReplaceSelection(const std::string& text);
    void PasteText();
    void CopySelection();
    void ClearSelection();
    bool Undo();
    bool CanUndo() const { return m_model.CanUndo(); }
    void ClearUndo() { m_model.ClearUndo(); }
    bool CanCut() const { return m_model.CanCut(); }
    bool CanCopy() const { return m_model.CanCopy(); }
    bool CanPaste() const;
    // The clipboard operations as the field routes them by input type (cut, copy, paste, clear)
    // and the keys Shift+Insert (1), Ctrl+Insert (2), Shift+Delete (3).
    void DoCut();
    void DoCopy();
    void DoPaste();
    void DoClear();
    void DoHotKey(int id);

    // The context menu with its items enabled for the field's state (not shown).
    std::unique_ptr<QMenu> CreateContextMenu();
    void ShowContextMenuAt(const QPoint& globalPos);
    void SetMenuChooser(MenuChooser chooser);

    // While a refused key's sign shows: the field's frame drawn in red for a moment, besides the beep.
    bool IsShowingRefusal() const { return m_refusalShown; }

    EstEditModel& Model() { return m_model; }
    const EstEditModel& Model() const { return m_model; }

protected:
    // --- Hooks for derived fields and their hosts -----------------------------------------------
    virtual void OnEditSetFocus(QWidget* oldWnd);
    virtual void OnEditKillFocus(QWidget* newWnd);
    virtual void OnEditTextChanged(const std::string& text);
    // false swallows the key: the characters it types are dropped.
    virtual bool OnEditKeyDown(unsigned virtualKey);
    virtual void OnEditChar(unsigned ch, unsigned modifiers);
    // mode 0 overwrite, 1 insert, 3 read-only; a result other than -1 becomes the field's mode.
    virtual int ShowEditMode(int mode);
    // false: no context menu.
    virtual bool OnEditContextMenu(QWidget* wnd, int x, int y);
    // false: the prepared menu is not shown.
    virtual bool OnEditContextMenuShow(QMenu* popup, int x, int y);
    // A drop made with the right button: kDropOfferMenu offers the drop menu, kDropEffectNone (0)
    // drops plainly, anything else is the drop's result.
    virtual int OnEditDrop(QWidget* wnd, const QMimeData* data, int dropDefault, int dropList,
                           const QPoint& point);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // EstEditModelHost
    bool EditKeyDown(unsigned virtualKey) override { return OnEditKeyDown(virtualKey); }
    void EditChar(unsigned ch, unsigned modifiers) override { OnEditChar(ch, modifiers); }
    void EditTextChanged(const std::string& text) override { OnEditTextChanged(text); }
    int EditShowMode(int mode) override { return ShowEditMode(mode); }
    void EditBeep() override;
    void EditControlChar(unsigned ch) override;

    void BuildCommandMap();
    void ApplyWidgetStyles();
    void SyncFromModel();
    void SyncSelectionToModel();
    void PlainCopy();
    void PlainCut();
    int ChooseFromMenu(QMenu& menu, const QPoint& globalPos);
    void TypeDropped(const std::string& text, int insertMode);

    EstEditModel m_model;
    CIMECtrl m_ime;
    bool m_imeControl = false;
    int m_imeMode = 3;
    unsigned m_ctrlId = 0;
    bool m_syncing = false;
    bool m_keepSelection = false;
    QColor m_textColor;
    QColor m_backColor;
    MenuChooser m_menuChooser;
    int m_dropChoice = 0;
    bool m_rightDrag = false;
    int m_dragLastIndex = -1;
    bool m_refusalShown = false;
    QTimer* m_refusalTimer = nullptr;
};
