// The lists an open writes to, shared with the other running instances: the table of open estimates,
// the crash-recovery list of work copies, and the recent-file list in the profile. The application
// owns one; the open road, the documents and the windows reach it through its two interfaces.
#pragma once

#include "files/model/OpenFileRegistry.h"
#include "files/model/RecentFiles.h"
#include "platform/instances/OpenFileTable.h"
#include "settings/CrashRecoveryList.h"
#include "settings/RecentFileList.h"

#include <filesystem>
#include <functional>
#include <string>

namespace framework {
class Prompter;
}

namespace platform {
class Profile;
}

namespace files {

class OpenHost;

class OpenFileLists : public OpenFileRegistry, public RecentFiles
{
public:
    // tableFile: the table of open estimates (platform::OpenFileTable); workFolder: where the work
    // copies and the crash-recovery list are. The recent files stay off until LoadRecentFiles. host
    // brings this instance's main window forward when a file it holds is asked for.
    OpenFileLists(std::filesystem::path tableFile, const std::filesystem::path& workFolder,
                  platform::Profile& profile, framework::Prompter& prompter, OpenHost& host);
    OpenFileLists(const OpenFileLists&) = delete;
    OpenFileLists& operator=(const OpenFileLists&) = delete;

    // The table itself: the start-up counts its entries and gives it this instance's socket; the
    // exit and the fatal stop free this instance's entries.
    platform::OpenFileTable& table() { return m_table; }

    // --- OpenFileRegistry
    platform::OpenFileTable::RegisterResult RegisterOpenFile(const std::string& shownPath,
                                                             const std::string& workPath) override;
    std::optional<platform::OpenFileEntry> FindOpenFile(const std::string& path) const override;
    void UnregisterOpenFile(const std::string& shownPath) override;
    // An instance that has ended (also one its parent has not reaped yet) no longer holds a file; one
    // that runs but does not answer within kHolderAnswerMs still holds it (NotAnswering).
    HolderAnswer ActivateInstanceHolding(const std::string& path) override;
    // As long as the program waits for another's lock on a database: a holder busy opening a large file
    // answers in time, and a user of a stopped one is not kept waiting long.
    static constexpr int kHolderAnswerMs = 5000;
    // A failed write of the list asks to retry (AskFileErrorRetry); Cancel leaves the list as it was.
    void AddCrashRecoveryEntry(const std::string& workPath) override;
    void RemoveCrashRecoveryEntry(const std::string& workPath) override;
    // The first work copy in the list that no running instance holds; empty when none. Without peek
    // it also leaves the list.
    std::string GetCrashRecoveryEntry(bool peek);
    // The retry prompt for a failed operation on the work folder's files: IDRETRY or IDCANCEL.
    int AskFileErrorRetry(int cause);

    // --- RecentFiles
    const std::vector<std::string>& RecentFileEntries() const override { return m_recentFiles.entries(); }
    void ReloadRecentFiles() override;
    void AddRecentFile(const std::string& shownPath) override;
    void PurgeRecentFiles(const std::string& shownPath) override;
    void PurgeMastersFromRecentFiles() { PurgeRecentFiles({}); }
    // The start-up: the list's length (the "MRUMAX" setting; 0 keeps no list), then the list as the
    // profile holds it.
    void LoadRecentFiles(int size);
    const settings::RecentFileList& recentFileList() const { return m_recentFiles; }
    // Changes the list as it is now in the profile (another instance may have written it meanwhile),
    // writes it and tells every instance.
    void EditRecentFiles(const std::function<void(settings::RecentFileList&)>& edit);
    // Tells every instance holding an entry, and this one, to reload the recent files.
    void NotifyAllInstances();

    // Removes estimate and master files of the work folder older than days that no instance holds
    // open and that are not waiting in the crash-recovery list (nothing when the list cannot be read).
    void DeleteOldWorkFiles(int days);

private:
    platform::OpenFileTable m_table;
    std::filesystem::path m_workFolder;
    settings::CrashRecoveryList m_crashList;
    settings::RecentFileList m_recentFiles{0};
    platform::Profile& m_profile;
    framework::Prompter& m_prompter;
    OpenHost& m_host;
};

} // namespace files
