// The table of open estimates, the crash-recovery list and the recent files, shared between instances.
#include "files/model/OpenFileLists.h"

#include "data/CopyBuffer.h"
#include "files/model/OpenRoad.h"
#include "files/model/WorkFolderCleanup.h"
#include "framework/core/Prompter.h"
#include "platform/instances/InstanceChannel.h"
#include "platform/registry/Profile.h"
#include "settings/FileErrorCause.h"
#include "settings/HelperFunctions.h"

#include <set>
#include <unistd.h>

namespace files {

namespace {

// Keeps the lists that running instances share: the table of open files, the work copies awaiting
// crash recovery, and the recent files in the profile. The recent files are also held in memory,
// so a change re-reads the profile, edits, writes back and then tells the other instances to
// reload. Crash-list calls repeat through a retry prompt until they succeed or the user cancels.
// Deleting old work files consults both the table and the crash list to decide what to spare.
int causeOf(const std::error_code& ec)
{
    return static_cast<int>(settings::FileErrorCauseFromErrno(ec.value()));
}

} // namespace

OpenFileLists::OpenFileLists(std::filesystem::path tableFile, const std::filesystem::path& workFolder,
                             platform::Profile& profile, framework::Prompter& prompter, OpenHost& host)
    : m_table(std::move(tableFile)), m_workFolder(workFolder), m_crashList(workFolder), m_profile(profile),
      m_prompter(prompter), m_host(host)
{
}

// --- Table of open estimates ---

platform::OpenFileTable::RegisterResult OpenFileLists::RegisterOpenFile(const std::string& shownPath,
                                                                        const std::string& workPath)
{
    return m_table.registerFile(shownPath, workPath);
}

std::optional<platform::OpenFileEntry> OpenFileLists::FindOpenFile(const std::string& path) const
{
    return m_table.findOpenFile(path);
}

void OpenFileLists::UnregisterOpenFile(const std::string& shownPath)
{
    m_table.unregisterFile(shownPath);
}

HolderAnswer OpenFileLists::ActivateInstanceHolding(const std::string& path)
{
    // The second round serves only the case where the holder ended after the table was read; the
    // limit of two keeps this from looping.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<platform::OpenFileEntry> holder = m_table.findOpenFile(path);
        if (!holder)
            return HolderAnswer::NoHolder;
        // When this instance is itself the holder, the host is called directly and no message is
        // sent.
        if (holder->pid == ::getpid()) {
            m_host.BringToFront();
            return HolderAnswer::CameForward;
        }
        if (platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ComeToFront,
                                            kHolderAnswerMs))
            return HolderAnswer::CameForward;
        // Ended since the table was read: the next round finds the entry free (or another holder).
        if (platform::OpenFileTable::isAlive(holder->pid, holder->started))
            return HolderAnswer::NotAnswering;
    }
    // Reached when the holders found in both rounds had ended, which counts as nobody holding the
    // file.
    return HolderAnswer::NoHolder;
}

// --- Crash-recovery list ---

int OpenFileLists::AskFileErrorRetry(int cause)
{
    return m_prompter.MessageBox(
        settings::FileErrorRetryText(cause) +
            "です。\nしばらく待って[再試行]ボタンをクリックしてください\n"
            "何回かこの操作をしても同じ時は[キャンセル]ボタンをクリックして一旦終了してください",
        {}, framework::MB_ICONWARNING | framework::MB_RETRYCANCEL);
}

void OpenFileLists::AddCrashRecoveryEntry(const std::string& workPath)
{
    for (;;) {
        const std::error_code ec = m_crashList.Add(workPath);
        // Success and Cancel both end the loop, and the caller is not told which it was.
        if (!ec || AskFileErrorRetry(causeOf(ec)) != framework::IDRETRY)
            return;
    }
}

void OpenFileLists::RemoveCrashRecoveryEntry(const std::string& workPath)
{
    for (;;) {
        const std::error_code ec = m_crashList.Remove(workPath);
        if (!ec || AskFileErrorRetry(causeOf(ec)) != framework::IDRETRY)
            return;
    }
}

std::string OpenFileLists::GetCrashRecoveryEntry(bool peek)
{
    // Lets the list pass over work copies that are still open in an instance, since those are not
    // left from a crash.
    const auto held = [this](const std::string& work) { return m_table.findOpenFile(work).has_value(); };
    for (;;) {
        std::error_code ec;
        std::string entry = m_crashList.GetEntry(peek, held, ec);
        if (!ec)
            return entry;
        // After Cancel the caller gets the same empty string as for a list with nothing to
        // recover.
        if (AskFileErrorRetry(causeOf(ec)) != framework::IDRETRY)
            return {};
    }
}

// --- Recent files ---

void OpenFileLists::LoadRecentFiles(int size)
{
    m_recentFiles = settings::RecentFileList(size);
    m_recentFiles.ReadList(m_profile);
}

void OpenFileLists::ReloadRecentFiles()
{
    m_recentFiles.ReadList(m_profile);
}

void OpenFileLists::AddRecentFile(const std::string& shownPath)
{
    // A list of length 0 is switched off, so the profile is neither read nor written.
    if (m_recentFiles.size() <= 0)
        return;
    m_recentFiles.ReadList(m_profile); // another instance may have changed it meanwhile
    m_recentFiles.Add(shownPath);
    // The write must come before the notification, because the instances answer it by reading the
    // profile.
    m_recentFiles.WriteList(m_profile);
    NotifyAllInstances();
}

void OpenFileLists::PurgeRecentFiles(const std::string& shownPath)
{
    if (m_recentFiles.size() <= 0)
        return;
    m_recentFiles.ReadList(m_profile);
    // The callback tells Purge whether an entry is a master file. If Purge reports no change, the
    // write and the messages to other instances are skipped.
    if (!m_recentFiles.Purge(shownPath, [](const std::string& entry) {
            return settings::GetEstFileType(entry, estdata::CopyBuffer::ReadSourceOf) ==
                   framework::FileKind::Master;
        }))
        return;
    m_recentFiles.WriteList(m_profile);
    NotifyAllInstances();
}

void OpenFileLists::EditRecentFiles(const std::function<void(settings::RecentFileList&)>& edit)
{
    // The edit is applied to a freshly read list; using the one in memory could undo what another
    // instance has written.
    m_recentFiles.ReadList(m_profile);
    edit(m_recentFiles);
    m_recentFiles.WriteList(m_profile);
    NotifyAllInstances();
}

void OpenFileLists::NotifyAllInstances()
{
    // The own endpoint is left out because the direct reload below covers this instance. The
    // result of send is not checked, so one that fails does not stop the rest.
    for (const std::string& endpoint : m_table.ownerEndpoints())
        if (endpoint != m_table.ownEndpoint())
            platform::InstanceChannel::send(endpoint, platform::InstanceMessage::ReloadRecentFiles);
    ReloadRecentFiles(); // this instance re-reads its list at once, whether it holds an entry or not
}

// --- Work folder ---

void OpenFileLists::DeleteOldWorkFiles(int days)
{
    std::error_code ec;
    const std::vector<std::string> listed = m_crashList.Entries(ec);
    if (ec)
        return; // without the list no work copy can be told to be free
    // Paths are compared by PathIdentity, so entries have to be stored in that form for the lookup
    // below to match.
    std::set<std::string> waiting;
    for (const std::string& entry : listed)
        waiting.insert(settings::PathIdentity(entry));
    // The files:: qualifier is required: inside this method the plain name finds the member
    // function, which hides the free one.
    files::DeleteOldWorkFiles(
        m_workFolder, days, std::filesystem::file_time_type::clock::now(), [&](const std::string& path) {
            // True means the file is kept: it is waiting for recovery or an instance has it open.
            return waiting.count(settings::PathIdentity(path)) != 0 || m_table.findOpenFile(path).has_value();
        });
}

} // namespace files
