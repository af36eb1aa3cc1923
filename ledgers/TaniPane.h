// The unit ledger's pane and the owner of both its windows. CTaniPane is the content of the main
// window's docking pane "単位台帳" (id 365): a one-button toolbar "メニュー" over a unit ledger window
// (CTaniDlg, pane instance). UnitLedgerWindows holds the ledger's one shared model, the top-level
// window and the pane's content, so that the main window only forwards its commands to it.
#pragma once

#include "ledgers/TaniDlg.h"

#include <QWidget>
#include <memory>

class QDockWidget;
class QMenu;
class QToolButton;

namespace ledgers {

class CTaniPane : public QWidget
{
public:
    static constexpr const char* kMenuText = "メニュー";
    static constexpr const char* kToolTip = CTaniDlg::kToolTip;

    // Puts itself into dock as its content and follows the dock's floating, docking and hiding.
    CTaniPane(UnitLedgerModel& model, services::WindowServices& services, QDockWidget* dock);

    CTaniDlg& ledger() const { return *m_ledger; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }

private:
    void fillMenu();
    void dockVisibilityChanged(bool visible);
    void dockFloatingChanged(bool floating);

    QDockWidget* m_dock;
    CTaniDlg* m_ledger = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
};

class UnitLedgerWindows
{
public:
    // Nothing is made until Create.
    UnitLedgerWindows(services::WindowServices& services, QWidget* mainWindow, QDockWidget* dock);
    // Whether the ledger file is there (the program makes it at its start).
    bool FileExists() const;
    // Makes the ledger file when it is missing (the user told), then the model, the top-level window
    // (a hidden tool window of the main window) and the pane's content. False when the file could
    // not be made: no window then (available() false) and the pane stays empty. Made before: the file
    // is checked again (each time the ledger is asked for: Alt+T, the toggle, the pane, the unit
    // column, edit mode); one deleted or replaced while the program runs is made again (the user
    // told) and the model reads it.
    bool Create();
    ~UnitLedgerWindows();
    UnitLedgerWindows(const UnitLedgerWindows&) = delete;
    UnitLedgerWindows& operator=(const UnitLedgerWindows&) = delete;

    bool available() const { return m_model != nullptr; }
    UnitLedgerModel* model() const { return m_model.get(); }
    CTaniDlg* topLevel() const { return m_topLevel; }
    CTaniPane* pane() const { return m_pane; }
    CTaniDlg* paneLedger() const { return m_pane ? &m_pane->ledger() : nullptr; }

    // Where both windows insert (see UnitInsertion), and what gives the estimate back the focus
    // (also for windows made later).
    void setInsertion(const UnitInsertion& insertion, const std::function<void()>& focusEstimate);
    // The top-level window's Alt+G, Alt+S and Ctrl+F6 (CTaniDlg::setWindowKeys), also for a window
    // made later.
    void setWindowKeys(std::function<void()> masterLedger, std::function<void()> wordLedger,
                       std::function<void()> estimate);
    // Alt released alone in a field of either window (CTaniDlg::setAltRelease).
    void setAltRelease(std::function<void(QWidget* from)> released);
    // Alt+T: the top-level window shown and focused.
    void Activate();
    // 33073: the top-level window shown, or hidden (as closed) when it is shown.
    void ToggleTopLevel();
    bool IsTopLevelShown() const;
    // Whether the top-level window was open with always-show at the last end (read at creation).
    bool ShowAtStart() const { return m_showAtStart; }
    // The detail view's hook: the pane shown and focused, its fields showing the cell's unit.
    void ShowInPane(const std::string& cellText);
    // The main window closes: both windows end edit mode (asking), then mark their entries (a failure
    // is told, once); the top-level window writes its placement and always-show. False when a store
    // failed and edit mode goes on.
    bool SaveLedgerState();
    void ColoursChanged();

private:
    services::WindowServices& m_services;
    QWidget* m_mainWindow;
    std::unique_ptr<UnitLedgerModel> m_model;
    QDockWidget* m_dock;
    UnitInsertion m_insertion;
    std::function<void()> m_focusEstimate;
    std::function<void()> m_masterKey, m_wordKey, m_estimateKey;
    std::function<void(QWidget*)> m_altReleased;
    CTaniDlg* m_topLevel = nullptr;
    CTaniPane* m_pane = nullptr;
    bool m_showAtStart = false;
};

} // namespace ledgers
