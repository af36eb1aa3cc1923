// The main window: the MDI area, the menu bar with six toolbars or the ribbon, the four docking
// panes, the status bar, the command map of the program level and the messages between windows.
// Construction and layout are in MainFrame.cpp, the command map in MainFrameCommands.cpp, timers,
// menus, messages and closing in MainFrameMessages.cpp.
#pragma once

#include "app/ToolbarLayout.h"
#include "app/dialogs/WindowListHost.h"
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "data/RecordsetHost.h"
#include "framework/CommandActions.h"
#include "framework/CommandTarget.h"
#include "framework/MdiWorkspace.h"
#include "framework/MessageReceiver.h"
#include "framework/WindowTimers.h"
#include "services/EngineRoles.h"
#include "widgets/edit/EditModeIndicator.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDockWidget;
class QMimeData;
class QMenu;
class QToolBar;

namespace framework {
class ChildFrame;
}

namespace ledgers {
class UnitLedgerWindows;
}

namespace master {
class CMstViewPane;
}

namespace services {
struct WindowServices;
}

namespace app {

class CEstRibbonBar;
class CTreeViewPane;
class MainStatusBar;
class ToolbarAltDrag;

class CMainFrame : public framework::MessageWindow<QMainWindow>,
                   public framework::CommandTarget,
                   public EditModeIndicator,
                   public WindowListHost
{
public:
    static constexpr unsigned kNotifyFileWindows = 0x40B; // WM_USER + 11, payload EstUpdateData
    static constexpr unsigned kOpenCoverMaster = 0x40D;   // WM_USER + 13
    static constexpr unsigned kReloadRecentFiles = 0x413; // WM_USER + 19
    static constexpr unsigned kPreviewEnded = 0x414;      // WM_USER + 20

    // Timers of the frame (each fires once: the handler kills it first).
    enum Timer : unsigned {
        FocusTimer = 2,
        CustomizeTimer = 3,
        ActivateChildTimer = 4,
        SplashTimer = 201,
        ForegroundTimer = 205
    };

    static constexpr int kSplashRetryMs = 250;        // the splash waits for an open box this long
    static constexpr int kFocusRetryMs = 50;          // the start-up's keyboard step waits for a box so long
    static constexpr int kMinimizeRibbonHeight = 200; // pixels of the frame's window height
    static constexpr int kDefaultLook = 217;
    // The program's name as the main window's caption shows it, also the caption of its own boxes.
    static constexpr const char* kAppTitle = "Quovex ライト版";

    // What the program decides once, at the window's creation; it holds for the life of the window.
    struct Setup
    {
        bool ribbonMode = false;    // the ribbon instead of the menu bar with its toolbars (SetRibbonMode)
        bool mdiTabs = false;       // MDI children as tabs
        bool developerMode = false; // started with "-EDIT": the developer toolbar and menu items
        // The close from the exit dialog on: keepSession runs when the user chose to keep the window
        // state for the next start (before SaveSessionState); finishClose is the last step, after the
        // frame's own, and false cancels the close (a document refused). Either may be unset.
        std::function<void()> keepSession;
        std::function<bool()> finishClose;
    };

    // windowServices must outlive the window. The window is usable only when IsCreated(): otherwise
    // a step of its creation failed, the user was told, and the caller deletes it without showing it.
    CMainFrame(services::WindowServices& windowServices, Setup setup);
    ~CMainFrame() override;

    bool IsCreated() const { return m_bCreated; }
    // The program's one undo store and copy buffer, kept for the life of the window; the windows
    // reach them through the services' EditBuffers while the window exists.
    CEstUndoBuf& undoBuf() { return m_undoBuf; }
    estdata::CopyBuffer& copyBuffer() { return m_copyBuffer; }

    services::WindowServices& windowServices() const { return m_services; }
    bool IsRibbonMode() const { return m_bRibbonMode; }
    // Switches between the ribbon and the menu bar with its toolbars (the settings sheet's
    // "ToolBar_On", applied when the sheet closes).
    void SetRibbonMode(bool ribbon);
    bool IsMdiTabbed() const { return m_bMdiTabs; }
    framework::MdiWorkspace& workspace() { return m_workspace; }
    framework::CommandActions& actions() { return m_actions; }
    // The File menu (the menu bar's first menu, or the ribbon's application menu).
    QMenu* fileMenu() const { return m_fileMenu; }
    CTreeViewPane& treePane() const { return *m_wndTreePane; }
    QDockWidget* masterPane() const;
    // The master ledger pane "原本台帳".
    master::CMstViewPane& masterLedgerPane() const { return *m_wndMstPane; }
    // Shows the master of path ("" the last master, "EstMstDefName") in the master ledger pane: nothing
    // when the pane already shows a master or no name is known; "ﾌｧｲﾙ [%s]が見つかりませんでした。" when
    // the file is missing. False when nothing was opened.
    bool OpenMasterInLedger(const std::string& path);
    // Closes the master shown in the ledger pane (its views go back to their frames, its tree window
    // closes with its documents); false when none was shown.
    bool CloseLedgerMaster();
    // Opens a master in the ledger pane through the file commands (the pane's and the tree pane's
    // command 32873): shownNow is the master shown, given as OpenMasterFile of files::FileCommands.
    // Unset: nothing opens.
    std::function<bool(const std::string& shownNow, bool given)> OpenMasterFile;
    QDockWidget* unitPane() const { return m_wndTaniPane; }
    QDockWidget* wordPane() const { return m_wndStrPane; }
    // The unit ledger's top-level window and pane content; null when its file could not be made.
    ledgers::UnitLedgerWindows* unitLedger() const;
    // The detail view's hook on entering the unit column: the unit pane shown with the cell's unit.
    void ShowUnitLedgerForCell(const std::string& cellText);
    // The end of the restore of the last run: the ledger windows that were open come back.
    void ShowLedgersAtStart();
    CEstRibbonBar* ribbonBar() const { return m_wndRibbonBar; }
    const std::vector<QToolBar*>& toolBars() const { return m_wndToolBar; }
    // The user-defined toolbars of menu-bar mode, in layout order.
    const std::vector<QToolBar*>& userToolBars() const { return m_userToolBars; }
    MainStatusBar& statusPanes() const { return *m_wndStatusBar; }
    // The tree view of the file this instance works on (opened for editing), or null: the estimate's,
    // hosted in the tree pane, or a master's in its window of its own.
    framework::View* activeTreeView() const;
    // ファイル > 閉じる: closes that file with its windows (the tree pane's CloseEstimate, or the master's
    // tree window); 1 when it was closed after a prompt, 0 when it was refused or needed none.
    int CloseEstimate();
    // The frame whose view leads the command route of the menus, toolbars and ribbon: the frame of
    // the master ledger's line view while that pane shows it and has the focus; the frame of the
    // detail view the tree pane shows (and the screen with it) while the pane has the focus (or
    // had it last, after any MDI child) or while no MDI child is active; else the active MDI child.
    // So the pane's view gets every command a detail window in an MDI child gets.
    framework::ChildFrame* commandFrame() const;

    // --- Commands of later subsystems ---
    // The file commands, ledger windows, settings sheet and dialogs bind their handlers to the frame's
    // command rows here (a later call replaces an earlier one). A row whose command nobody provided
    // is disabled by its update handler. update may be empty: the command is then enabled.
    void ProvideCommand(int id, std::function<void()> run,
                        std::function<void(framework::CommandUi&)> update = {});
    bool IsCommandProvided(int id) const { return m_provided.count(id) != 0; }

    // --- Public operations of the command map ---
    void ToggleMasterPane();
    // Shows and brings to the front the pane an opened file appears in, whatever state the saved
    // layout left it in: the tree pane, or the master pane for a master opened for the ledger.
    void ShowPaneOfOpenedFile(bool masterLedger);
    void ActivateMasterLedger();
    void ActivateUnitLedger();
    void ActivateWordLedger();
    // Alt released alone in a ledger window of its own (the top-level window or a floating pane): the
    // menu bar takes the keyboard as for Alt pressed here. A ledger docked in this window needs
    // nothing (the bar saw the key); the ribbon has no keyboard mode, so ribbon mode does nothing.
    void TakeAltFromLedger(QWidget* from);
    // Ctrl+F6 in a ledger window: this window active, the focus in the estimate's field being typed.
    void RestoreActiveViewFocus();
    void ShowSystemSettings();
    // The help next to the screen point (x, y) on topic, for the windows' context-help commands. There
    // is no viewer for single topics here: the program's help file opens as with the help command;
    // topic and point stay for the callers.
    void ShowContextHelpAt(int topic, int x, int y);
    // Visible MDI children (the tree's own hidden frame does not count).
    int CountMdiChildren() const;
    // The visual style 205..219 as a palette; stored as "ApplicationLook".
    void OnApplicationLook(int id);
    int lookId() const { return m_nLookId; }

    // --- Toolbar customisation (menu-bar mode; MainFrameToolbars.cpp) ---
    // Command 126: the modal dialog "ツールバーの変更", showing bar first when given (its name then
    // follows in the caption). OK applies the layout. Does nothing in ribbon mode.
    void OnViewCustomize(QToolBar* bar = nullptr);
    // Rebuilds the toolbars from layout (creating and removing user toolbars; the buttons are the
    // shared command actions) and stores it in the profile for the next start.
    void ApplyToolbarLayout(const ToolbarLayout& layout);
    const ToolbarLayout& toolbarLayout() const { return m_toolbarLayout; }
    // Quick customisation: a button dragged with Alt held from place fromIndex of from goes before
    // place toIndex of to (to null: dropped outside every toolbar, it is removed); the layout is
    // applied and stored as the dialog's OK does. False when nothing changed.
    bool MoveToolbarButton(QToolBar* from, int fromIndex, QToolBar* to, int toIndex);

    // --- Timers, messages, menus, closing ---
    // Activates child after "DropActWindowTimer" ms; a second request before then replaces the first.
    void ActivateChildDelayed(framework::ChildFrame* child);
    // Takes the splash window (the frame deletes it) and closes it after a second (timers 201, 205);
    // while a message box is open the splash only hides, and goes once the box has closed.
    void SetSplashWindow(QWidget* splash);
    // Records the context-help target of a dialog; returns 1.
    int SetHelpTarget(QWidget* dialog, QWidget* control);
    // The dialogs' context-help entry: records the control under the cursor (or controlId's widget) as
    // the help target; returns 0, so the caller shows its ordinary context menu.
    int ShowControlHelpMenu(QWidget* dialog, int controlId, QMenu* menu);
    QWidget* helpDialog() const { return m_pHelpDlg; }
    // The help document the help commands open: name in the data folder, else in the program folder
    // (where the package installs the documents).
    std::filesystem::path helpFilePath(const char* name) const;
    QWidget* helpControl() const { return m_pHelpCtrl; }
    int helpControlId() const { return m_nHelpCtrlId; }
    // The status bar's context menu ("ツールバーカスタマイズ" and the toolbar items), or null elsewhere.
    QMenu* makeContextMenu(QWidget* window);
    bool IsClosing() const { return m_bClosing; }
    // The files kept for message 0x40D (written by the cover-master command).
    std::string m_strCoverFile;
    std::string m_strCoverName;
    // "表紙ﾏｽﾀｰ編集" (341, developer switch only): the cover master dialog on the data folder's form
    // database; the master chosen is kept and opened (or its open window activated) through 0x40D.
    void EditCoverMaster();
    // Opens a cover master in a cover window (0x40D with wParam 1); unset: nothing happens.
    std::function<void(const std::string& file, const std::string& cover)> OpenCoverMaster;
    // True while the program may not close (the windows of the last session are still being
    // reopened); such a close is ignored before anything is asked or stored.
    std::function<bool()> CloseRefused;
    // The exit dialog: false cancels the close; saveState receives its save-state check box.
    // Unset: the close goes on without saving the window state.
    std::function<bool(bool& saveState)> ConfirmExit;
    // Saves (1) or clears (0) the window state for the next start.
    std::function<void(int save)> SaveSessionState;
    // The word ledger's windows end edit mode (asking) and keep their state at the close, with the unit
    // ledger's and before the estimate's questions; false when a store failed: the program stays
    // open with the edits.
    std::function<bool()> SaveWordLedgerState;
    // Makes the word ledger's windows (and its file, when it was lost since the start, the user told)
    // before the word pane shows; false when the file could not be made.
    std::function<bool()> CreateWordLedger;
    // Opens the estimates and masters dropped on the window through the open command's checks;
    // unset: the window takes no drops.
    std::function<void(const std::vector<std::string>& paths)> OpenDroppedFiles;

    // --- Ribbon ---
    bool IsRibbonExpanded() const;
    int SetRibbonExpanded(bool expanded);
    void UpdateRibbonUndoLabel();

    // --- Undo ---
    // The name of the undo step [行]元に戻す would take back ("" when none): of the active child
    // window's view, else of the estimate hosted in the tree pane.
    std::string PendingUndoText() const;
    // Names that step in the undo command's menu text, its tip and its status-bar prompt.
    void ShowPendingUndo();

    // --- Status bar ---
    void SetEditModeIndicator(int mode) override;
    void ShowStatusProgress(bool show, const std::string& caption);
    void SetStatusProgressRange(int max);
    int GetStatusProgressMax() const;
    void StepStatusProgress();

    // --- The window list (WindowListHost) ---
    std::vector<WindowListRow> WindowRows() const override;
    void ActivateWindow(QWidget* window) override;
    void CloseWindow(QWidget* window) override;

    std::intptr_t onMessage(framework::Message& message) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Estimates and masters dropped on the window open as if chosen in the open dialog
    // (OpenDroppedFiles).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the undo store needs of the program: the services' record-set host, except that a fatal
    // error while the window is being created only shows its message, so that the creation can fail
    // and the start-up end cleanly instead of the process being ended there and then.
    class UndoRecords : public estdata::RecordsetHost
    {
    public:
        explicit UndoRecords(CMainFrame& frame) : m_frame(frame) {}
        void markModified(const std::string& dbPath) override;
        framework::Prompter& prompter() const override;
        void sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice) override;
        std::filesystem::path dataFolder() const override;
        void fatalExit(const std::string& text) override;
        bool isFirstRun() const override;

    private:
        CMainFrame& m_frame;
    };

    // MainFrame.cpp
    bool openUndoStore();
    void createMenuBarMode();
    void createRibbonMode();
    void createDockingWindows();
    // MainFrameLedgers.cpp
    void createUnitLedger();
    bool insertUnit(const std::string& text, bool doInsert);
    void focusEstimateEditor();
    bool SaveLedgerStates();
    void ToggleUnitLedgerPane();
    void ToggleWordLedgerPane();
    void applyMdiTabs();
    // The saved main-window placement (normal rectangle, maximised), applied once before the window
    // is first shown.
    void applySavedPlacement();
    void restoreBarState();
    // MainFrameToolbars.cpp
    void initToolbarLayout();
    void syncToolBars();
    void attachCustomizeMenu(QToolBar* bar);
    void saveBarState();
    void fillDynamicMenu(QMenu* menu, QAction* marker, const std::string& kind);
    void updateCaption();
    // MainFrameCommands.cpp
    void buildCommandMap();
    void forwardToTree(int id);
    void updateNeedTreeView(framework::CommandUi& ui);
    void updateTreeDecides(framework::CommandUi& ui);
    void runProvided(int id);
    void updateProvided(framework::CommandUi& ui);
    void togglePane(QDockWidget* pane, bool focus);
    void arrangeTiled(bool horizontal);
    void openHelpFile(const char* name);
    void runCalculator();
    // MainFrameMessages.cpp
    void onTimer(unsigned id);
    void bringForwardAtStart(const QWidget* splash);
    // The keyboard into the window the user works in (the tree, the list the start-up opened), unless
    // it is there already; with a box open, once the box has gone and this window is active again.
    void keyboardToWorkAtStart();
    // The user's keys and clicks while the start-up's focus and foreground steps are pending.
    void watchStartInput();
    void endStartInputWatch();
    void OnInitMenuPopup(QMenu* menu);
    // A cover window leading the route: the File menu holds its print commands before 印刷, and
    // Ctrl+P is its print; otherwise the estimate's. A list leading: the File menu holds the print of its
    // work type before 印刷 (Ctrl+P stays the estimate's).
    bool coverWindowLeads() const;
    bool listWindowLeads() const;
    void applyWindowKeys();
    void adjustWindowPrintEntries(QMenu* menu);
    bool OnClose();
    void OnOpenCoverMaster(std::intptr_t wParam, framework::Message& message);
    static std::vector<std::string> droppedFiles(const QMimeData* data);

    services::WindowServices& m_services;
    bool m_bRibbonMode = false;
    bool m_bMdiTabs = false;
    bool m_bDeveloperMode = false;
    std::function<void()> m_keepSession;
    std::function<bool()> m_finishClose;
    int m_nLookId = kDefaultLook;
    UndoRecords m_undoRecords{*this};
    // The windows an undo closes or reloads: the detail and cover windows of the file.
    services::EngineRoles m_undoWindows{m_services};
    CEstUndoBuf m_undoBuf;
    estdata::CopyBuffer m_copyBuffer;
    bool m_bCreated = false;
    bool m_bClosing = false;
    bool m_bPaneFocused = false;    // the focus went into the tree pane after it was last in the MDI area
    bool m_bMstPaneFocused = false; // the focus is in the master ledger pane (it was there last)
    bool m_bCoverKeys = false;      // Ctrl+P is the cover window's print (applyWindowKeys)
    framework::MdiWorkspace m_workspace;
    framework::CommandActions m_actions;
    framework::WindowTimers m_timers;
    QMenu* m_fileMenu = nullptr; // the menu bar's first menu, also the ribbon's application menu
    QMenu* m_lookMenu = nullptr;
    std::vector<QToolBar*> m_wndToolBar;
    std::vector<QToolBar*> m_userToolBars;
    ToolbarLayout m_toolbarLayout;
    ToolbarAltDrag* m_altDrag = nullptr; // quick customisation (menu-bar mode)
    CEstRibbonBar* m_wndRibbonBar = nullptr;
    MainStatusBar* m_wndStatusBar = nullptr;
    CTreeViewPane* m_wndTreePane = nullptr;
    master::CMstViewPane* m_wndMstPane = nullptr;
    QMetaObject::Connection m_focusWatch;      // which pane the user works in
    QMetaObject::Connection m_activationWatch; // which MDI child is active (the cover window's keys)
    QMetaObject::Connection m_captionWatch;    // the title of the estimate in the tree pane
    QDockWidget* m_wndTaniPane = nullptr;
    QDockWidget* m_wndStrPane = nullptr;
    std::unique_ptr<ledgers::UnitLedgerWindows> m_unitLedger;
    QPointer<QWidget> m_pHelpDlg;
    QPointer<QWidget> m_pHelpCtrl;
    int m_nHelpCtrlId = 0;
    QPointer<framework::ChildFrame> m_pDelayedChild;
    QPointer<QWidget> m_pSplash;
    QPointer<QObject> m_startInputWatch; // while the start-up's focus and foreground steps are pending
    bool m_userWentIn = false;           // a key or mouse button pressed in the program since its start
    struct Provided
    {
        std::function<void()> run;
        std::function<void(framework::CommandUi&)> update;
    };
    std::map<int, Provided> m_provided;
};

} // namespace app
