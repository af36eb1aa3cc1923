// CTaniDlg: the unit ledger window "単位台帳". Two instances run over the one shared UnitLedgerModel:
// the top-level tool window of the main window and the one inside the unit ledger pane (CTaniPane).
// The window shows the code and unit fields above a wrapping list of entries and forwards its events
// to its UnitLedgerController, which holds the mode, always-show, selection and fields; it shows what
// the controller reports (UnitLedgerHost). Units leave by insertion into the field being typed (the
// main window's UnitInsertion), the clipboard and drags; they enter by paste and drops in edit mode.
#pragma once

#include "ledgers/model/UnitLedgerController.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CEstEditCtrl;
class QListView;
class QMenu;
class QToolButton;

namespace services {
struct WindowServices;
}

namespace ledgers {

class LedgerKeys;
class TaniField;
class TaniList;

// Inserts text into the field being typed in the active estimate window (doInsert), or only says
// whether there is such a field. Provided by the main window; unset: no target.
using UnitInsertion = std::function<bool(const std::string& text, bool doInsert)>;

class CTaniDlg : public QWidget, private UnitLedgerHost
{
public:
    // The commands of the ledger's menu "メニュー".
    static constexpr int ID_TANI_INSERT = 32889;
    static constexpr int ID_TANI_COPY = 57634;
    static constexpr int ID_TANI_CUT = 32890;
    static constexpr int ID_TANI_DELETE = 32891;
    static constexpr int ID_TANI_INSERT_ROW = 32892;
    static constexpr int ID_TANI_PASTE = 32893;
    static constexpr int ID_TANI_EDIT_MODE = 32894;
    static constexpr int ID_TANI_ALWAYS_SHOW = 32895;
    // The right-button drop menu's commands.
    static constexpr int ID_DROP_COPY = 32901;
    static constexpr int ID_DROP_MOVE = 32902;
    static constexpr int ID_DROP_CANCEL = 32903;

    static constexpr const char* kCaption = "単位台帳";
    // The window's own tooltip, also the pane's.
    static constexpr const char* kToolTip =
        "単位一覧を表示します\n単位の登録(編集)は[メニュー]→[編集モード]をクリックして行います";
    static constexpr const char* kColourGroup = "単位台帳ｳｲﾝﾄﾞｳ";
    static constexpr int kCopyCursorMs = 1000;
    static constexpr int kDetailFocusMs = 200;
    static constexpr const char* kCellUnitCode = "---"; // the code field beside a cell's unit

    // Shows a popup menu at a screen point and gives the chosen command id, 0 when dismissed.
    // Replaceable so that tests answer the menus.
    using MenuChooser = std::function<int(QMenu& menu, const QPoint& globalPos)>;

    // instance TopLevel: a tool window of parent (the main window), hidden until shown, its always-show
    // read from the profile; Pane: a child of parent (the pane's content).
    CTaniDlg(UnitLedgerModel& model, LedgerInstance instance, services::WindowServices& services,
             QWidget* parent);
    ~CTaniDlg() override;

    UnitLedgerController& controller() { return *m_controller; }
    void setInsertion(UnitInsertion insertion) { m_insertion = std::move(insertion); }
    // Run after a successful insertion from the keyboard or a double-click: the estimate takes the focus.
    void setFocusEstimate(std::function<void()> focus) { m_focusEstimate = std::move(focus); }
    // Alt pressed and released alone in a field: handed to the main window's bar (from: the field).
    void setAltRelease(std::function<void(QWidget* from)> released) { m_altReleased = std::move(released); }
    void setMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }
    // Before edit mode starts: the ledger file, made again when it was lost while the program runs
    // (the user told). False when it could not be made: edit mode does not start.
    void setEnsureFile(std::function<bool()> ensure) { m_ensureFile = std::move(ensure); }
    // The top-level window's own keys: Alt+G the master ledger, Alt+S the word ledger, Ctrl+F6 back to
    // the estimate (a later call replaces the earlier keys).
    void setWindowKeys(const std::function<void()>& masterLedger, const std::function<void()>& wordLedger,
                       const std::function<void()>& estimate);

    // ---- The operations (the menu's commands and the pane's)
    // True when there is a target for the selected unit; with doInsert the unit is inserted there.
    bool InsertUnit(bool doInsert);
    void CopyEntry();
    void PasteEntry();
    void ToggleEditMode();
    void ToggleAlwaysShow();
    // Ends edit mode with the question and marks the selected entry; the top-level window also writes
    // its placement and always-show. False when edit mode could not end.
    bool SaveLedgerState();
    // The top-level window writes its placement, whether it is shown and always-show (the pane's
    // instance writes nothing: the dock layout keeps it).
    void WriteWindowState();
    // The top-level window: shown, restored when minimised, activated and focused (Alt+T).
    void Activate();
    // The detail view's hook: the unit field shows the cell's unit, the code field "---".
    void ShowCellUnit(const std::string& cellText);
    // Fills menu with the ledger's commands, enabled and checked as they are now; floating says
    // whether a pane's always-show applies (the top-level window: true).
    void FillMenu(QMenu& menu);
    void RunCommand(int id);
    // The colour table changed: paint again.
    void ColoursChanged();

    CEstEditCtrl* codeField() const;
    CEstEditCtrl* unitField() const;
    QListView* list() const;
    QToolButton* alwaysShowButton() const { return m_alwaysShowButton; }
    // The drag or drop handling of the list (TaniList).
    void startDrag(int row, Qt::MouseButton button);
    void showCopyCursor();
    void endCopyCursor();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the window of its own as its close button does (a field that takes Esc for itself
    // keeps it).
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TaniField;
    friend class TaniList;

    // UnitLedgerHost
    void modeChanged(LedgerMode mode) override;
    void alwaysShowChanged(bool on) override;
    void hideWindow() override;
    void startTimer(LedgerTimer timer, int milliseconds) override;
    void stopTimer(LedgerTimer timer) override;
    void fieldsChanged() override;
    void currentRowChanged(int row) override;
    void focusField(UnitField field) override;

    void applyFieldAccess();
    void listSelectionChanged(int row);
    void fieldEnter();
    void listDoubleClicked(const QPoint& pos);
    int chooseFromMenu(QMenu& menu, const QPoint& globalPos);
    // The ledger's menu at a screen point, its choice run.
    void runMenuAt(const QPoint& globalPos);
    // Where the menu opens from the keyboard: below the selected entry's lower left corner (the
    // list's top left + (5, 5) without one), on the screen.
    QPoint keyboardMenuPoint() const;
    QColor colour(const char* name, const QColor& standard) const;

    UnitLedgerModel& m_model;
    LedgerInstance m_instance;
    services::WindowServices& m_services;
    std::unique_ptr<UnitLedgerController> m_controller;
    TaniField* m_code = nullptr;
    TaniField* m_unit = nullptr;
    TaniList* m_list = nullptr;
    QToolButton* m_alwaysShowButton = nullptr;
    LedgerKeys* m_keys = nullptr; // the ledger's keys (a child)
    UnitInsertion m_insertion;
    std::function<void()> m_focusEstimate;
    std::function<void(QWidget*)> m_altReleased;
    std::function<bool()> m_ensureFile;
    MenuChooser m_menuChooser;
    std::map<LedgerTimer, QTimer*> m_timers;
    QTimer m_copyCursorTimer;
    bool m_syncing = false;
    bool m_codePlain = false; // the code field shows "---" as plain text
    bool m_buttonDown = false;
};

} // namespace ledgers
