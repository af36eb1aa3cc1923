// The word ledger in the running program: the one shared model of StrE1.mdb, the top-level ledger
// window (a tool window of the main window, hidden until asked for) and the instance in the ledger
// pane with its "メニュー" button. The main window makes one at its creation and calls it for its
// commands, the restore of the last run's windows, its close and colour changes.
#pragma once

#include "ledgers/StrDlg.h"
#include "ledgers/model/WordLedgerModel.h"

#include <QPointer>
#include <memory>

class QDockWidget;
class QToolButton;

namespace ledgers {

// What the pane holds: the menu button above the pane's ledger window.
class CStrPaneContent : public QWidget
{
public:
    CStrPaneContent(WordLedgerModel& model, services::WindowServices& services, WordLedgerHooks hooks,
                    QWidget* parent = nullptr);
    CStrDlg* ledger() const { return m_ledger; }
    QToolButton* menuButton() const { return m_menuButton; }

private:
    CStrDlg* m_ledger = nullptr;
    QToolButton* m_menuButton = nullptr;
};

class WordLedgerWindows
{
public:
    // mainWindow parents the top-level window; pane (the dock "単語台帳", id 366) gets the pane's
    // content. Nothing is made until Create.
    WordLedgerWindows(services::WindowServices& services, QWidget* mainWindow, QDockWidget* pane,
                      WordLedgerHooks hooks);
    ~WordLedgerWindows();
    WordLedgerWindows(const WordLedgerWindows&) = delete;
    WordLedgerWindows& operator=(const WordLedgerWindows&) = delete;

    // Whether the ledger file is there (the program makes it at its start).
    bool FileExists() const;
    // Makes the ledger file when it is missing (estdata::EnsureSharedDatabase: the user is told it was
    // made again), then the model, the top-level window (hidden) and the pane's content. False when
    // the file could not be made: no windows then (available() false) and the pane stays empty. Made
    // before: the file is checked again (each time the ledger is asked for: Alt+S, the toggle, the
    // pane, edit mode); one deleted or replaced while the program runs is made again (the user told)
    // and the model reads it.
    bool Create();

    bool available() const { return m_model != nullptr; }
    WordLedgerModel* model() const { return m_model.get(); }
    CStrDlg* topLevel() const { return m_topLevel.data(); }
    CStrDlg* paneLedger() const { return m_pane ? m_pane->ledger() : nullptr; }
    CStrPaneContent* paneContent() const { return m_pane.data(); }

    // Alt+S: shows the top-level window and gives it the activation (made first, Create).
    void Activate();
    // The show/hide toggle of the top-level window (made first, Create).
    void Toggle();
    bool isTopLevelShown() const;
    // The restore of the last run's windows: shows the top-level window when it was open at the last
    // exit with always-show on.
    void ShowAtStart();
    // The main window closes: both windows end edit mode (asking), then the group in use is marked
    // once (a failure is told, once); the top-level window writes its placement and always-show. False
    // when a window could not end edit mode (its store failed: the edits are kept).
    bool SaveLedgerState();
    void RefreshColours();

private:
    services::WindowServices& m_services;
    QWidget* m_mainWindow;
    WordLedgerHooks m_hooks;
    std::unique_ptr<WordLedgerModel> m_model;
    QPointer<CStrDlg> m_topLevel;
    QPointer<CStrPaneContent> m_pane;
    QPointer<QDockWidget> m_dock;
};

} // namespace ledgers
