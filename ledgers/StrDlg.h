// The word ledger window "単語台帳": a group selector over the list of the group's words. Two
// instances show the one shared WordLedgerModel: the top-level tool window of the main window and
// the one in the ledger pane. Each drives its own WordLedgerController (mode, always-show, focus,
// auto-hide) and shows what it reports.
#pragma once

#include "ledgers/StrDlgList.h"
#include "ledgers/model/WordLedgerController.h"

#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace services {
struct WindowServices;
}

namespace ledgers {

// What the window needs of the program besides the services.
struct WordLedgerHooks
{
    // The insertion target of the field being typed: with doInsert false only whether there is one;
    // with true it also replaces the field's selection with text.
    std::function<bool(const std::string& text, bool doInsert)> insertText;
    std::function<void()> activateMasterLedger; // Alt+G
    std::function<void()> activateUnitLedger;   // Alt+T
    std::function<void()> focusEstimate;        // Ctrl+F6: back to the field being typed
    std::function<void()> hidePane;             // the pane instance hides its pane
    // Alt pressed and released alone in the list: handed to the main window's bar (from: the list).
    std::function<void(QWidget* from)> altReleased;
    // Before edit mode starts: the ledger file, made again when it was lost while the program runs
    // (the user told). False when it could not be made: edit mode does not start.
    std::function<bool()> ensureFile;
};

class CStrDlg : public QWidget, private WordLedgerHost, private WordListRows
{
public:
    static constexpr const char* kCaption = "単語台帳";
    // The window's own tooltip, also the pane's.
    static constexpr const char* kToolTip =
        "文字列一覧を表示します\n文字列の登録(編集)は[メニュー]→[編集モード開始]をクリックして行います";
    static constexpr const char* kColourGroup = "文字列台帳ｳｲﾝﾄﾞｳ";

    // Menu 381's commands.
    enum Command {
        ID_INSERT = 32889,
        ID_COPY = 57634,
        ID_CUT_ROW = 32890,
        ID_DELETE_ROW = 32891,
        ID_INSERT_ROW = 32892,
        ID_PASTE_ROWS = 32893,
        ID_EDIT_GROUPS = 32874,
        ID_EDIT_MODE = 32894,
        ID_ALWAYS_SHOW = 32895,
        ID_HELP_CONTENTS = 32877
    };

    // A top-level instance reads its state from the profile ("StrDlg", "StrDlg_WMode") and starts hidden.
    CStrDlg(WordLedgerModel& model, LedgerInstance instance, services::WindowServices& services,
            WordLedgerHooks hooks, QWidget* parent = nullptr);
    ~CStrDlg() override;

    WordLedgerController& controller() { return *m_controller; }
    CStrDlgList* list() const { return m_list; }
    QComboBox* groupSelector() const { return m_groups; }
    QToolButton* alwaysShowButton() const { return m_showButton; }

    // Shows or hides the window; before hiding the ledger state is saved (edit mode ended with the
    // question, the group marked).
    void ShowLedger(bool show);
    // Ends edit mode (asking) and marks the current group; false when edit mode could not end.
    bool SaveLedgerState();
    // Ends edit mode (asking) only, at the main window's close (WordLedgerController::closeEditMode);
    // false when it could not end (the store failed while the file may be written).
    bool EndEditMode();
    // The top-level window's placement and always-show, written at the main window's close.
    void WriteWindowState();
    bool showAtStart() const { return m_showAtStart; }
    bool InsertWord(bool doInsert);
    void ToggleEditMode();
    void ToggleAlwaysShow();
    void EditGroups();
    void RefreshColours();
    // Runs a command of menu 381 (the pane's menu button forwards them here).
    void RunCommand(int id);
    // Fills menu with menu 381, enabled and checked for now.
    void FillMenu(QMenu& menu);
    void setAlwaysShowButtonVisible(bool visible);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the window of its own as its close button does (a field or editor that takes Esc
    // for itself keeps it).
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // WordLedgerHost
    void modeChanged(LedgerMode mode) override;
    void alwaysShowChanged(bool on) override;
    void hideWindow() override;
    void startTimer(LedgerTimer timer, int milliseconds) override;
    void stopTimer(LedgerTimer timer) override;
    void commitEditor() override;
    void editRow(int row) override;
    void openGroupsDialog() override;
    void focusRowChanged(int row) override;
    // WordListRows
    QAbstractItemModel& itemModel() override;
    bool isWord(int row) const override;
    bool isJustInserted(int row) const override;
    void cancelRowEdit(int row) override;
    int insertLines(const std::string& text, bool pairs, int row) override;
    void removeRow(int row) override;
    std::unique_ptr<QMimeData> rowData(int row) const override;

    void syncGroupSelector();
    void focusChanged(QWidget* old, QWidget* now);
    void showMenuAt(const QPoint& global);
    void copyToClipboard(std::unique_ptr<QMimeData> data);
    QColor colour(const char* name) const;

    WordLedgerModel& m_model;
    LedgerInstance m_instance;
    services::WindowServices& m_services;
    WordLedgerHooks m_hooks;
    std::unique_ptr<WordLedgerController> m_controller;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_groups = nullptr;
    QToolButton* m_showButton = nullptr;
    CStrDlgList* m_list = nullptr;
    QMetaObject::Connection m_focusWatch; // the pane instance's watch of the application's focus
    std::map<LedgerTimer, QTimer*> m_timers;
    bool m_showAtStart = false;
    bool m_hiding = false;
};

} // namespace ledgers
