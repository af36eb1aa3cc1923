// The application object: start-up and exit, the map of open windows, and the documents of opened
// files. It is the composition root: it owns the services (the open road of files/model among them)
// and hands them to the windows it creates as one services::WindowServices; no window holds the
// application object itself.
#pragma once

#include "app/AppCoverDialogs.h"
#include "app/MainFrame.h"
#include "app/core/StartupCommandLine.h"
#include "data/ModifiedFlags.h"
#include "data/PrinterState.h"
#include "data/RecordsetHost.h"
#include "files/model/OpenFileLists.h"
#include "files/model/OpenRoad.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"
#include "framework/ContextMenus.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/WholeDialogTitles.h"
#include "framework/core/FileKind.h"
#include "platform/instances/InstanceChannel.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "services/DetailOpenQueue.h"
#include "services/EditBuffers.h"
#include "services/PaneHost.h"
#include "services/SettingsObserver.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/ColorTable.h"
#include "settings/SystemSettings.h"

#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CEstTreeDoc;

namespace files {
class FileCommands;
struct SessionLedger;
} // namespace files

namespace framework {
class ChildFrame;
class DocTemplate;
class Document;
class ProgressService;
class Prompter;
} // namespace framework

namespace ledgers {
class WordLedgerWindows;
}

namespace app {

class CEditMsgDlg;

class CQvxm4WApp : public framework::CommandTarget,
                   public estdata::RecordsetHost,
                   public files::OpenHost,
                   public services::PaneHost,
                   public services::SettingsObserver
{
public:
    // Where the application finds its services. Empty or null members take the real ones (the
    // user's folders, Qt message boxes and printers, starting the program's own executable).
    struct Environment
    {
        std::filesystem::path executable;        // this program (for the program folder and new instances)
        settings::AppPaths paths;                // empty members: AppPaths::ForCurrentUser(executable)
        std::filesystem::path registryFolder;    // the profile's store (empty: its default folder)
        std::filesystem::path secretKeyFile;     // empty: SecretStore's default
        std::filesystem::path folderRoot;        // root of the users' estimate folders (empty: Documents)
        std::filesystem::path openFileTable;     // empty: OpenFileTable::defaultFile(<data folder>/run)
        framework::Prompter* prompter = nullptr; // not owned
        estdata::PrinterCatalog* printerCatalog = nullptr; // not owned
        // Starts another instance of the program with one argument; false when it could not start.
        std::function<bool(const std::string& argument)> startInstance;
        // Ends the process after a fatal error (default: flush and _Exit). Tests record the call.
        std::function<void(int exitCode)> terminate;
        // The exit question in place of the exit dialog (false keeps the program open; saveState gets
        // the dialog's check box). Empty: the exit dialog CAppEndDlg.
        std::function<bool(bool& saveState)> confirmExit;
    };

    explicit CQvxm4WApp(Environment env);
    ~CQvxm4WApp() override;
    CQvxm4WApp(const CQvxm4WApp&) = delete;
    CQvxm4WApp& operator=(const CQvxm4WApp&) = delete;

    // Start-up in the program's order (docs/startup.md); args are the arguments after the program
    // name. False: the program ends (the reason was shown, the crash-recovery reopen handed all
    // work to new instances, or the instance started for a new file made none).
    bool InitInstance(const std::vector<std::string>& args);
    // The process's exit status after InitInstance returned false: 0 when the start-up handed its
    // work on (to the instances reopening left work copies, or to the instance that holds the file)
    // or an instance started for a new file ends without one, 1 when it was refused.
    int StartupExitCode() const { return m_bHandedOn ? 0 : 1; }
    // The last step of the exit: frees this instance's table entries and stops listening. Returns 0.
    int ExitInstance();

    // Hooks the later windows fill in (each may stay empty): the start-up password (false ends the
    // start-up), the splash window, the session restore. The first run's settings request runs the
    // main window's system-settings command (nothing while no settings sheet provides it).
    std::function<bool()> AskStartupPassword;
    std::function<void()> ShowSplash;
    std::function<void()> RestoreSession;

    // Shows "致命的エラー\n<text>\n強制終了します。" and ends the process (FatalStop).
    void FatalExit(const std::string& text);
    // Ends the process after an unrecoverable error, after showing text when it is not empty: this
    // instance's entries leave the table of open estimates; its crash-recovery entries stay, so that
    // the next start offers the work copies back.
    void FatalStop(const std::string& text, int exitCode = 3);

    // --- Opening files: the open road (files/model) and what it needs of the windows ---
    // The open road every opener takes, and the lists it enters files in (the table of open
    // estimates, the crash-recovery list, the recent files), shared with the other instances.
    files::OpenRoad& openRoad() { return *m_openRoad; }
    files::OpenFileLists& fileLists() { return *m_fileLists; }
    // files::OpenHost: the tree template makes the document and its windows (the document saves
    // through the file commands), and the main window shows the pane the file appears in.
    bool OpenDocument(const std::string& workPath, const framework::OpenContext& context) override;
    std::string ShownEstimateWorkPath() const override;
    void BringToFront() override;
    void StartInstance(const std::string& argument) override { m_env.startInstance(argument); }
    // Makes a new estimate (kind 0) or master (1) in the work folder through the new-file wizard and
    // opens it directly. False when the user cancelled or that failed (the user was told).
    bool NewOrOpenFile(framework::FileKind kind);
    // The main window's file commands (open, new, save, save as).
    files::FileCommands& fileCommands() { return *m_fileCommands; }

    // --- The main window's tree pane (services::PaneHost) ---
    void AttachToTreePane(framework::View* view) override;
    void ShowTreePane() override;
    void ShowStatusProgress(bool show, const std::string& caption) override;
    void ShowWaitMessage(bool show, const std::string& text) override;
    void ShowContextHelpAt(int topic, int x, int y) override;
    void ActivateChildDelayed(framework::ChildFrame* child) override;
    void AttachToMasterPane(framework::View* view) override;
    bool IsMasterPaneVisible() const override;
    void SetMasterPaneCaption(const std::string& caption) override;
    void ShowMasterPaneTree(long listId) override;
    void HideMasterPane() override;
    services::LedgerLineView* MasterPaneLineView() const override;
    services::InsertionTarget* ActiveInsertionTarget() const override;
    void ShowUnitLedgerForCell(const std::string& cellText) override;

    // --- services::SettingsObserver: applies the input-method settings ("IME_AUTOCTRL",
    // "IME_INPMODE") to the input fields and makes the application font from the settings; also run
    // once the settings are loaded at start-up.
    void OnSettingsChanged() override;

    // --- Services ---
    // What the windows get: built once in the constructor; the members load at start-up.
    services::WindowServices& windowServices() { return *m_services; }
    framework::Prompter& prompter() const { return *m_prompter; }
    platform::Profile& profile() { return *m_profile; }
    settings::SystemSettings& settings() { return m_settings; }
    const settings::ColorTable& colors() const { return m_colors; }
    const settings::AppPaths& paths() const { return m_paths; }
    estdata::PrinterState& printerState() { return *m_printerState; }
    framework::ProgressService& progress() { return *m_progress; }
    framework::CommandRouter& router() { return m_router; }
    const framework::ContextMenus& contextMenus() const { return m_contextMenus; }
    services::WindowMap& windowMap() { return m_windowMap; }
    framework::DocTemplateRegistry& templates() { return m_templates; }
    const QFont& appFont() const { return m_appFont; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    estdata::ModifiedFlags& modifiedFlags() { return m_modifiedFlags; }
    // The main window's undo store and copy buffer, as the windows reach them.
    services::EditBuffers& editBuffers() { return m_editBuffers; }
    // True while the start-up runs, and again from the main window's close on once the user chose to
    // keep the window state for the next start.
    bool IsRestoringSession() const { return m_bRestoringSession; }

    // estdata::RecordsetHost (its prompter() is the one above)
    void markModified(const std::string& dbPath) override;
    void sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice) override;
    std::filesystem::path dataFolder() const override { return m_paths.dataFolder; }
    void fatalExit(const std::string& text) override { FatalExit(text); }
    // Only while the first start makes the shared databases the program ships: a file lost later in
    // the first session is told like one lost in any other session.
    bool isFirstRun() const override { return m_bMakingFirstRunFiles; }

    // The eight document templates, in registration order.
    framework::DocTemplate* m_pTreeTemplate = nullptr;
    framework::DocTemplate* m_pDetailTemplate = nullptr;
    framework::DocTemplate* m_pMasterTemplate = nullptr;
    framework::DocTemplate* m_pCoverTemplate = nullptr;
    framework::DocTemplate* m_pCoverInputTemplate = nullptr;
    framework::DocTemplate* m_pCoverViewTemplate = nullptr;
    framework::DocTemplate* m_pOleTemplate = nullptr;
    framework::DocTemplate* m_pPaneTemplate = nullptr;

private:
    // The last step of the main window's close (after the frame's own ordered close work): old work
    // files go, then the documents still open ask to save and close. False when a save was cancelled.
    bool OnMainFrameClose();
    bool ImportFirstRunProfile();
    void MarkFirstRunDone();
    bool OpenSharedDatabases();
    bool LoadStandardPrinter();
    void RegisterTemplates();
    bool ProcessCommandLine(const StartupCommandLine& cmd);
    void OnInstanceMessage(platform::InstanceMessage message);
    // The estimate this instance shows (one per instance), or null; a master the ledger pane shows for
    // reference is not one.
    CEstTreeDoc* OpenEstimate() const;
    // The application's own commands (about, recent-file delete, exit) and the start-up password.
    void ConnectWindows();
    // The saved window state (Qvxm4WAppSession.cpp): the exit question, writing the state file at
    // exit and reopening its windows at start.
    bool ConfirmExit(bool& saveState);
    void SaveSessionState(int save);
    // What the master ledger pane shows, for the state file (nothing while it is hidden).
    files::SessionLedger ledgerState() const;
    void RestoreSessionWindows();
    CEstTreeDoc* TreeDocumentOfWorkPath(const std::string& workPath) const;
    CEstTreeDoc* TreeDocumentOfFile(const std::string& path) const;
    // The cover master name of the form database formDb in the cover editor (template "HyosiMst",
    // mode 1); an open one comes forward.
    void OpenCoverMaster(const std::string& formDb, const std::string& name);
    // Binds the dialogs and the file commands that exist so far to the new main window.
    void ConnectMainFrame(CMainFrame& frame);
    // The word ledger's windows and commands (Qvxm4WAppWordLedger.cpp).
    void ConnectWordLedger(CMainFrame& frame);
    // The insertion target of a ledger: the active detail view's cell editor on a left-aligned text
    // column, writable. doInsert false only asks; true replaces the editor's selection with text.
    bool InsertIntoActiveField(const std::string& text, bool doInsert);
    // The settings sheet's choice of the menu bar or the ribbon, applied to the main window.
    void ApplyBarChoice();

    // Flags of the start-up (how one open goes is its framework::OpenContext).
    bool m_bRestoringSession = true;
    bool m_bDeveloperMode = false;
    int m_bCustomVariant = 0;
    bool m_bFirstRun = false;
    bool m_bMakingFirstRunFiles = false; // the first start makes the shared databases (no note)
    bool m_bRibbonMode = false;
    bool m_bMdiTabs = false;
    int m_nOpenCountAtStart = 0;
    bool m_bHandedOn = false;
    bool m_bRestoreInProgress = false;     // from the first to the last step of the restore
    bool m_bRestoreRunning = false;        // the windows of the last session are being reopened
    QPointer<QWidget> m_exitFocus;         // where the focus was when the exit question came
    QPointer<QWidget> m_restoreWaitWindow; // the wait window of the restore

    // Every dialog as wide as the window manager's title bar needs for its title.
    framework::WholeDialogTitles m_wholeTitles;
    Environment m_env;
    settings::AppPaths m_paths;
    std::unique_ptr<platform::RegistryStore> m_store;
    std::unique_ptr<platform::Profile> m_profile;
    std::unique_ptr<platform::SecretStore> m_secrets;
    settings::SystemSettings m_settings;
    settings::ColorTable m_colors;
    estdata::ModifiedFlags m_modifiedFlags;
    services::EditBuffers m_editBuffers;
    AppCoverDialogs m_coverDialogs;
    std::unique_ptr<framework::Prompter> m_ownPrompter;
    framework::Prompter* m_prompter = nullptr;
    std::unique_ptr<estdata::PrinterCatalog> m_ownPrinterCatalog;
    std::unique_ptr<estdata::PrinterState> m_printerState;
    std::unique_ptr<files::OpenFileLists> m_fileLists;
    std::unique_ptr<files::OpenRoad> m_openRoad;
    std::unique_ptr<platform::InstanceChannel> m_channel;
    services::WindowMap m_windowMap;
    QFont m_appFont;
    framework::CommandRouter m_router;
    framework::ContextMenus m_contextMenus;
    std::unique_ptr<framework::ProgressService> m_progress;
    QPointer<CMainFrame> m_pMainFrame;          // deleted when closed, else with the application
    std::unique_ptr<CEditMsgDlg> m_waitMessage; // the please-wait window while it is shown
    std::unique_ptr<services::WindowServices> m_services;
    std::unique_ptr<files::FileCommands> m_fileCommands;      // before the documents, which save through it
    std::unique_ptr<ledgers::WordLedgerWindows> m_wordLedger; // the word ledger's model and windows
    // Declared last so that documents still open go before the services their destructors use.
    framework::DocTemplateRegistry m_templates;
    services::DetailOpenQueue m_detailRequests;
};

} // namespace app
