// Window services for window tests that need no application object: fresh stores in a temporary
// folder, a scripted prompter, and one fake that records what windows ask of the open-file table,
// the recent files, the opener and the tree pane.
#pragma once

#include "data/FixedPrinterCatalog.h"
#include "data/ModifiedFlags.h"
#include "data/PrinterState.h"
#include "data/RecordsetHost.h"
#include "files/model/FileOpener.h"
#include "files/model/OpenFileRegistry.h"
#include "files/model/RecentFiles.h"
#include "framework/CommandRouter.h"
#include "framework/ContextMenus.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/OpenContext.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "services/CoverDialogs.h"
#include "services/DetailOpenQueue.h"
#include "services/EditBuffers.h"
#include "services/InsertionTarget.h"
#include "services/LedgerLineView.h"
#include "services/PaneHost.h"
#include "services/SettingsObserver.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/ColorTable.h"
#include "settings/SystemSettings.h"
#include "testsupport/TempDir.h"

#include <QFont>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Answers as a test sets it up and records every call. Nothing leaves the process.
class FakeFileServices : public files::OpenFileRegistry,
                         public files::RecentFiles,
                         public files::FileOpener,
                         public services::PaneHost
{
public:
    struct Opened
    {
        std::string path;
        framework::OpenContext context;
    };

    // What RegisterOpenFile answers, and whether the holder of a file (an entry, or the instance that
    // took it when a registration was refused) comes to the front.
    platform::OpenFileTable::RegisterResult registerResult =
        platform::OpenFileTable::RegisterResult::Registered;
    files::HolderAnswer holderAnswer = files::HolderAnswer::CameForward;
    // What Open does after recording the call (unset: nothing is opened, nobody is told).
    std::function<files::OpenOutcome(const std::string&, const framework::OpenContext&)> onOpen;

    std::vector<std::pair<std::string, std::string>> registered; // (path, work path) of live entries
    std::vector<std::string> activated;                          // paths whose holder was asked
    std::vector<std::string> takenElsewhere; // paths another instance holds (a registration was refused)
    std::set<std::string> crashEntries;
    std::vector<std::string> recent; // newest first
    int recentReloads = 0;
    std::vector<Opened> opened;
    std::vector<framework::View*> attached;

    platform::OpenFileTable::RegisterResult RegisterOpenFile(const std::string& path,
                                                             const std::string& workPath) override;
    void UnregisterOpenFile(const std::string& path) override;
    std::optional<platform::OpenFileEntry> FindOpenFile(const std::string& path) const override;
    files::HolderAnswer ActivateInstanceHolding(const std::string& path) override;
    void AddCrashRecoveryEntry(const std::string& workPath) override { crashEntries.insert(workPath); }
    void RemoveCrashRecoveryEntry(const std::string& workPath) override { crashEntries.erase(workPath); }

    const std::vector<std::string>& RecentFileEntries() const override { return recent; }
    void ReloadRecentFiles() override { ++recentReloads; }
    void AddRecentFile(const std::string& path) override;
    void PurgeRecentFiles(const std::string& path) override;

    files::OpenOutcome Open(const std::string& shownPath, framework::OpenContext context) override;
    bool IsOpening() const override { return false; }

    void AttachToTreePane(framework::View* view) override { attached.push_back(view); }
    void ShowStatusProgress(bool show, const std::string& caption) override
    {
        statusProgress.emplace_back(show, caption);
    }
    std::vector<std::pair<bool, std::string>> statusProgress; // every show and removal, in order
    void ShowWaitMessage(bool show, const std::string& text) override
    {
        waitMessages.emplace_back(show, text);
    }
    std::vector<std::pair<bool, std::string>> waitMessages; // every please-wait window shown and removed
    struct HelpRequest
    {
        int topic;
        int x;
        int y;
    };
    void ShowContextHelpAt(int topic, int x, int y) override { helpRequests.push_back({topic, x, y}); }
    std::vector<HelpRequest> helpRequests; // every context-help request, in order
    void ActivateChildDelayed(framework::ChildFrame* child) override { delayedActivations.push_back(child); }
    std::vector<framework::ChildFrame*> delayedActivations; // every delayed activation asked for, in order

    // The master ledger pane: views attached in order; a line view attached becomes the pane's line view.
    void AttachToMasterPane(framework::View* view) override;
    bool IsMasterPaneVisible() const override { return masterPaneVisible; }
    void SetMasterPaneCaption(const std::string& caption) override { masterCaptions.push_back(caption); }
    void ShowMasterPaneTree(long listId) override { masterTreeShown.push_back(listId); }
    void HideMasterPane() override
    {
        masterPaneVisible = false;
        ++masterPaneHides;
    }
    services::LedgerLineView* MasterPaneLineView() const override { return lineView; }
    std::vector<framework::View*> masterAttached;
    bool masterPaneVisible = true;
    std::vector<std::string> masterCaptions; // every caption written, in order
    std::vector<long> masterTreeShown;       // every switch back to the tree, with its work type
    int masterPaneHides = 0;
    services::LedgerLineView* lineView = nullptr; // a test may set its own

    services::InsertionTarget* ActiveInsertionTarget() const override { return insertionTarget; }
    services::InsertionTarget* insertionTarget = nullptr; // a test sets the active child's field
};

// The cover-master dialog as a test scripts it: each call takes the next queued answer (none left:
// cancelled) and is recorded.
class FakeCoverDialogs : public services::CoverDialogs
{
public:
    struct Call
    {
        int mode; // 0 new cover, 1 a master to edit
        std::string formDb;
        std::string estimatePath;
    };
    std::vector<std::optional<NewCover>> newCovers;
    std::vector<std::optional<std::string>> masters;
    bool developer = true; // the developer switch: masters are edited
    std::vector<Call> calls;

    std::optional<NewCover> selectNewCover(const std::string& formDb, const std::string& estimatePath,
                                           QWidget*) override
    {
        calls.push_back({0, formDb, estimatePath});
        if (newCovers.empty())
            return std::nullopt;
        std::optional<NewCover> answer = newCovers.front();
        newCovers.erase(newCovers.begin());
        return answer;
    }
    std::optional<std::string> selectMaster(const std::string& formDb, QWidget*) override
    {
        calls.push_back({1, formDb, {}});
        if (masters.empty())
            return std::nullopt;
        std::optional<std::string> answer = masters.front();
        masters.erase(masters.begin());
        return answer;
    }
    bool mastersEditable() const override { return developer; }
};

// Counts the windows' notices that the live settings changed.
struct CountingSettingsObserver : services::SettingsObserver
{
    int notices = 0;
    void OnSettingsChanged() override { ++notices; }
};

// What record sets opened by windows need of the program: boxes go through the prompter, modified
// flags into the services' flags; change notices and fatal errors are recorded (nothing ends).
class TestRecordsetHost : public estdata::RecordsetHost
{
public:
    TestRecordsetHost(framework::Prompter& prompter, estdata::ModifiedFlags& flags,
                      const settings::AppPaths& paths)
        : m_prompter(prompter), m_flags(flags), m_paths(paths)
    {
    }

    std::vector<std::string> notified; // files whose windows got a change notice
    std::vector<std::string> fatal;    // texts of fatal errors

    void markModified(const std::string& dbPath) override { m_flags.raise(dbPath); }
    framework::Prompter& prompter() const override { return m_prompter; }
    void sendToFileFrames(const std::string& dbPath, const EstUpdateData&) override
    {
        notified.push_back(dbPath);
    }
    std::filesystem::path dataFolder() const override { return m_paths.dataFolder; }
    void fatalExit(const std::string& text) override { fatal.push_back(text); }

private:
    framework::Prompter& m_prompter;
    estdata::ModifiedFlags& m_flags;
    const settings::AppPaths& m_paths;
};

// Every member is public so that a test can arrange and inspect it; services() is what windows get.
// The prompter reports an unexpected box as a test failure.
class TestServices
{
public:
    TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    services::WindowServices& services() { return m_services; }

    TempDir folder;
    framework::ScriptedPrompter prompter;
    platform::RegistryStore store;
    platform::Profile profile;
    platform::SecretStore secrets;
    settings::SystemSettings settings;
    CountingSettingsObserver settingsChanged;
    services::WindowMap windowMap;
    framework::CommandRouter router;
    framework::ContextMenus contextMenus;
    framework::ProgressService progress;
    FakeFileServices files;
    framework::DocTemplateRegistry templates;
    services::DetailOpenQueue detailRequests;
    estdata::ModifiedFlags modifiedFlags;
    settings::ColorTable colors;
    settings::AppPaths paths; // program folder empty; data and work folder inside folder (not created)
    QFont appFont;
    TestRecordsetHost records{prompter, modifiedFlags, paths};
    services::EditBuffers editBuffers; // filled by a main window made on these services
    estdata::FixedPrinterCatalog printerCatalog;
    estdata::PrinterState printers{printerCatalog};
    FakeCoverDialogs coverDialogs;

private:
    services::WindowServices m_services;
};

} // namespace testsupport
