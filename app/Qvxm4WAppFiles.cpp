// The application object's files: the table of open estimates, opening files through work copies,
// the crash-recovery list and the recent files.
#include "app/Qvxm4WApp.h"
#include "data/CopyBuffer.h"
#include "files/FileCommands.h"
#include "files/model/WorkFolderCleanup.h"
#include "framework/DocTemplate.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "settings/FileErrorCause.h"
#include "settings/HelperFunctions.h"
#include "settings/WorkCopyName.h"
#include "tree/EstTreeDoc.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kOpenErrorCaption = "ファイルのオープンエラー";

} // namespace

// --- Table of open estimates ---

platform::OpenFileTable::RegisterResult CQvxm4WApp::RegisterOpenFile(const std::string& path,
                                                                     const std::string& workPath)
{
    return m_openFiles.registerFile(path, workPath);
}

std::optional<platform::OpenFileEntry> CQvxm4WApp::FindOpenFile(const std::string& path) const
{
    return m_openFiles.findOpenFile(path);
}

void CQvxm4WApp::UnregisterOpenFile(const std::string& path)
{
    m_openFiles.unregisterFile(path);
}

void CQvxm4WApp::NotifyAllInstances()
{
    for (const std::string& endpoint : m_openFiles.ownerEndpoints())
        if (!m_channel || endpoint != m_channel->endpoint())
            platform::InstanceChannel::send(endpoint, platform::InstanceMessage::ReloadRecentFiles);
    ReloadRecentFiles(); // this instance re-reads its list at once, whether it holds an entry or not
}

// --- Opening files ---

CEstTreeDoc* CQvxm4WApp::OpenEstimate() const
{
    if (!m_pTreeTemplate)
        return nullptr;
    for (framework::Document* d : m_pTreeTemplate->documents())
        if (auto* doc = dynamic_cast<CEstTreeDoc*>(d))
            return doc;
    return nullptr;
}

bool CQvxm4WApp::ActivateInstanceHolding(const std::string& path)
{
    // An instance that has just ended no longer counts; one that does not answer is tried no further.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<platform::OpenFileEntry> holder = m_openFiles.findOpenFile(path);
        if (!holder)
            return false;
        if (holder->pid == ::getpid()) {
            ActivateMainFrame();
            return true;
        }
        if (platform::InstanceChannel::send(holder->endpoint, platform::InstanceMessage::ComeToFront))
            return true;
        if (platform::OpenFileTable::isAlive(holder->pid, holder->started))
            return true; // alive but not listening: it holds the file all the same
    }
    return false;
}

framework::Document* CQvxm4WApp::OpenDocumentFile(const std::string& pathIn, framework::OpenContext& context)
{
    enum class Mode { OpenHere, ActivateElsewhere, StartInstance, Nothing };
    m_bOpening = true;
    context.openedElsewhere = false;
    context.failureShown = false;
    std::string path = pathIn; // the user's spelling is kept for access
    Mode mode = Mode::OpenHere;
    if (context.normal) {
        if (ActivateInstanceHolding(path))
            mode = Mode::ActivateElsewhere;
        else if (CEstTreeDoc* shown = OpenEstimate())
            mode =
                PathIdentity(shown->openedPath()) != PathIdentity(path) ? Mode::StartInstance : Mode::Nothing;
        else if (m_nPendingReopen > 0) {
            --m_nPendingReopen;
            mode = Mode::StartInstance;
        }
    }

    framework::Document* document = nullptr;
    switch (mode) {
    case Mode::OpenHere: {
        context.realPath = path;
        std::string workPath;
        if (!context.direct) {
            workPath = MakeWorkCopy(path, true);
            context.failureShown = workPath.empty(); // MakeWorkCopy told the user why
            path = workPath;
        }
        if (!path.empty() && m_pTreeTemplate)
            document = m_pTreeTemplate->OpenDocumentFile(path, context);
        if (!document && !workPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(workPath, ec); // an unused copy of the user's file
        }
        if (auto* estimate = dynamic_cast<CEstTreeDoc*>(document))
            estimate->setSaveCommand(
                [this](CEstTreeDoc& doc) { return m_fileCommands && m_fileCommands->Save(doc); });
        if (document && m_pMainFrame)
            m_pMainFrame->ShowPaneOfOpenedFile(!context.normal);
        if (document && !context.direct) {
            const std::string folder = std::filesystem::path(context.realPath).parent_path().string();
            const int kind = GetEstFileType(context.realPath, estdata::CopyBuffer::ReadSourceOf);
            m_settings.Modify([&](SysSetData& s, ProgramWideSettings&) {
                if (kind == 0 && context.normal)
                    s.DefaultPath = folder;
                else if (kind == 1 || !context.normal)
                    s.DefaultMatPath = folder;
            });
        }
        break;
    }
    case Mode::ActivateElsewhere:
        context.openedElsewhere = true;
        break;
    case Mode::StartInstance:
        m_env.startInstance(path);
        break;
    case Mode::Nothing:
        break;
    }
    PurgeMastersFromRecentFiles();
    m_bOpening = false;
    return document;
}

std::string CQvxm4WApp::MakeWorkCopy(const std::string& path, bool copy)
{
    std::error_code ec;
    if (copy) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR)
                m_prompter->MessageBox(
                    platform::Format("%sは既に削除されているか、ほか場所に移動されているため開けません",
                                     path.c_str()),
                    kOpenErrorCaption, framework::MB_ICONERROR);
            else
                m_prompter->MessageBox(
                    platform::Format("エラーのため[%s]が開けませんでした。", path.c_str()) + "\n" +
                        FileErrorCauseText(static_cast<int>(FileErrorCauseFromErrno(error))),
                    kOpenErrorCaption, framework::MB_ICONWARNING);
            return {};
        }
        struct stat info
        {
        };
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        ::close(fd);
        if (!regular) { // a folder or a device: nothing to copy, and no estimate
            m_prompter->MessageBox(platform::Format("エラーのため[%s]が開けませんでした。", path.c_str()) +
                                       "\n" + CEstTreeDoc::NotOurFileText(path),
                                   kOpenErrorCaption, framework::MB_ICONWARNING);
            return {};
        }
    }
    const std::filesystem::path work = ReserveWorkCopyPath(m_paths.workFolder, path, ec);
    if (work.empty()) {
        m_prompter->MessageBox(
            platform::Format("エラーのため[%s]が開けませんでした。", path.c_str()) + "\n" +
                platform::Format("作業フォルダ[%s]にファイルを作れません。", m_paths.workFolder.c_str()),
            kOpenErrorCaption, framework::MB_ICONWARNING);
        return {};
    }
    if (copy) {
        const platform::shell::CopyResult result = platform::shell::copyFileChecked(path, work, false);
        if (result != platform::shell::CopyResult::Copied) {
            switch (result) {
            case platform::shell::CopyResult::NoSpace:
                m_prompter->MessageBox(
                    platform::Format("ドライブ %s の残量不足のためファイルを開けませんでした",
                                     work.parent_path().c_str()),
                    {}, framework::MB_ICONERROR);
                break;
            case platform::shell::CopyResult::SourceMissing:
                m_prompter->MessageBox(
                    platform::Format("コピー元ファイルが見つかりませんでした(%s)", path.c_str()), {},
                    framework::MB_ICONERROR);
                break;
            default:
                m_prompter->MessageBox(
                    platform::Format("ファイルのコピーに失敗しました(%s : %s)", path.c_str(), work.c_str()),
                    {}, framework::MB_ICONERROR);
            }
            std::filesystem::remove(work, ec);
            return {};
        }
    }
    return work.string();
}

bool CQvxm4WApp::NewOrOpenFile(int kind)
{
    return m_fileCommands && m_fileCommands->NewOrOpenFile(kind, false, {}, false);
}

// --- Crash-recovery list ---

int CQvxm4WApp::AskFileErrorRetry(int cause)
{
    return m_prompter->MessageBox(
        FileErrorRetryText(cause) +
            "です。\nしばらく待って[再試行]ボタンをクリックしてください\n"
            "何回かこの操作をしても同じ時は[キャンセル]ボタンをクリックして一旦終了してください",
        {}, framework::MB_ICONWARNING | framework::MB_RETRYCANCEL);
}

void CQvxm4WApp::AddCrashRecoveryEntry(const std::string& workPath)
{
    for (;;) {
        const std::error_code ec = m_crashList.Add(workPath);
        if (!ec)
            return;
        if (AskFileErrorRetry(static_cast<int>(FileErrorCauseFromErrno(ec.value()))) != framework::IDRETRY)
            return;
    }
}

void CQvxm4WApp::RemoveCrashRecoveryEntry(const std::string& workPath)
{
    for (;;) {
        const std::error_code ec = m_crashList.Remove(workPath);
        if (!ec)
            return;
        if (AskFileErrorRetry(static_cast<int>(FileErrorCauseFromErrno(ec.value()))) != framework::IDRETRY)
            return;
    }
}

std::string CQvxm4WApp::GetCrashRecoveryEntry(bool peek)
{
    const auto held = [this](const std::string& work) { return m_openFiles.findOpenFile(work).has_value(); };
    for (;;) {
        std::error_code ec;
        std::string entry = m_crashList.GetEntry(peek, held, ec);
        if (!ec)
            return entry;
        if (AskFileErrorRetry(static_cast<int>(FileErrorCauseFromErrno(ec.value()))) != framework::IDRETRY)
            return {};
    }
}

// --- Recent files ---

void CQvxm4WApp::AddRecentFile(const std::string& path)
{
    if (m_nMruMax <= 0)
        return;
    m_recentFiles.ReadList(*m_profile); // another instance may have changed it meanwhile
    m_recentFiles.Add(path);
    m_recentFiles.WriteList(*m_profile);
    NotifyAllInstances();
}

void CQvxm4WApp::PurgeRecentFiles(const std::string& path)
{
    if (m_nMruMax <= 0)
        return;
    m_recentFiles.ReadList(*m_profile);
    if (!m_recentFiles.Purge(path, [](const std::string& p) {
            return GetEstFileType(p, estdata::CopyBuffer::ReadSourceOf) == 1;
        }))
        return;
    m_recentFiles.WriteList(*m_profile);
    NotifyAllInstances();
}

void CQvxm4WApp::ReloadRecentFiles()
{
    m_recentFiles.ReadList(*m_profile);
}

// --- Work folder ---

void CQvxm4WApp::DeleteOldWorkFiles()
{
    std::error_code ec;
    const std::vector<std::string> listed = m_crashList.Entries(ec);
    if (ec)
        return; // without the list no work copy can be told to be free
    std::set<std::string> waiting;
    for (const std::string& entry : listed)
        waiting.insert(PathIdentity(entry));
    files::DeleteOldWorkFiles(m_paths.workFolder, m_settings.Sys().Option.BackupDayCnt,
                              std::filesystem::file_time_type::clock::now(), [&](const std::string& path) {
                                  return waiting.count(PathIdentity(path)) != 0 ||
                                         m_openFiles.findOpenFile(path).has_value();
                              });
}
