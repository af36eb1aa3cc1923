// The open road: where a file opens, its work copy and the lists an open enters it in.
#include "files/model/OpenRoad.h"

#include "data/CopyBuffer.h"
#include "files/model/CommittedCopy.h"
#include "files/model/FileNameRules.h"
#include "files/model/OpenFileRegistry.h"
#include "files/model/RecentFiles.h"
#include "files/model/SafeSave.h"
#include "framework/core/Prompter.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "settings/FileErrorCause.h"
#include "settings/FileKinds.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "settings/WorkCopyName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

OpenRoad::OpenRoad(OpenHost& host, OpenFileRegistry& openFiles, RecentFiles& recentFiles,
                   framework::Prompter& prompter, settings::SystemSettings& settings,
                   std::filesystem::path workFolder)
    : m_host(host), m_openFiles(openFiles), m_recentFiles(recentFiles), m_prompter(prompter),
      m_settings(settings), m_workFolder(std::move(workFolder))
{
}

std::string OpenRoad::CannotOpenText(const std::string& shownPath)
{
    return platform::Format("エラーのため[%s]が開けませんでした。", shownPath.c_str());
}

OpenOutcome OpenRoad::Open(const std::string& shownPath, framework::OpenContext context)
{
    m_opening = true;
    OpenOutcome outcome = OpenOutcome::NotOpened;
    bool here = true;
    if (context.normal) {
        // A file is open in one instance only, and an instance shows one estimate.
        if (const HolderAnswer holder = m_openFiles.ActivateInstanceHolding(shownPath);
            holder != HolderAnswer::NoHolder) {
            outcome = heldOutcome(shownPath, holder);
            here = false;
        } else if (const std::string shown = m_host.ShownEstimateWorkPath(); !shown.empty()) {
            here = false;
            if (settings::PathIdentity(shown) != settings::PathIdentity(shownPath)) {
                m_host.StartInstance(shownPath);
                outcome = OpenOutcome::HandedOn;
            }
        }
    }
    if (here)
        outcome = openHere(shownPath, context);
    m_recentFiles.PurgeRecentFiles({}); // master files never stay in the list
    m_opening = false;
    return outcome;
}

OpenOutcome OpenRoad::heldOutcome(const std::string& shownPath, HolderAnswer holder)
{
    switch (holder) {
    case HolderAnswer::CameForward:
        return OpenOutcome::HeldElsewhere;
    case HolderAnswer::NotAnswering:
        // It runs and holds the file, so the file must not open here too; the user learns why nothing
        // came forward.
        m_prompter.MessageBox(platform::Format(kHolderNotAnsweringText, shownPath.c_str()), {},
                              framework::MB_ICONWARNING);
        return OpenOutcome::Failed;
    case HolderAnswer::NoHolder:
        break;
    }
    return OpenOutcome::NotOpened;
}

void OpenRoad::HandOver(const std::string& argument)
{
    m_host.StartInstance(argument);
    m_recentFiles.PurgeRecentFiles({});
}

OpenOutcome OpenRoad::openHere(const std::string& shownPath, framework::OpenContext& context)
{
    // The kind comes from the name (the extension in any case); a file made or recovered in the work
    // folder has nobody's read-only wish to follow.
    const framework::FileKind kind = settings::GetEstFileType(shownPath, estdata::CopyBuffer::ReadSourceOf)
                                         .value_or(framework::FileKind::Estimate);
    context.shownPath = shownPath;
    context.kind = kind;
    context.readOnly = context.readOnly && !context.direct;
    // A master opened for editing has a tree window of its own, whose lists open in detail windows;
    // only the master ledger's reference copy lives in a pane.
    if (kind == framework::FileKind::Master && context.forEdit)
        context.inPane = false;

    std::string workPath = shownPath;
    if (!context.direct) {
        workPath = makeWorkCopy(shownPath, context.kind);
        if (workPath.empty())
            return OpenOutcome::Failed; // the user was told why
        // What killed saves, backups, conversions or repairs of this file left beside it goes now;
        // a live writer's temporaries stay.
        RemoveStaleTemporaries(shownPath);
    }
    const auto dropWorkCopy = [&] {
        std::error_code ec;
        if (!context.direct) {
            std::filesystem::remove(workPath, ec); // an unused copy of the user's file
            std::filesystem::remove(workPath + "-journal", ec);
        }
    };

    if (context.forEdit) {
        using Result = platform::OpenFileTable::RegisterResult;
        switch (m_openFiles.RegisterOpenFile(shownPath, workPath)) {
        case Result::Registered:
            break;
        case Result::Full:
            m_prompter.MessageBox(kTableFullText, {}, framework::MB_ICONWARNING);
            dropWorkCopy();
            return OpenOutcome::Failed;
        case Result::HeldElsewhere:
            // Another instance took the file a moment ago: it is brought to the front, as when it had
            // held the file before the open began.
            dropWorkCopy();
            return heldOutcome(shownPath, m_openFiles.ActivateInstanceHolding(shownPath));
        case Result::Unwritable:
            m_prompter.MessageBox(CannotOpenText(shownPath) + "\n開いているファイルの一覧に書き込めません。",
                                  {}, framework::MB_ICONWARNING);
            dropWorkCopy();
            return OpenOutcome::Failed;
        }
    }
    if (context.normal)
        m_openFiles.AddCrashRecoveryEntry(workPath);

    if (!m_host.OpenDocument(workPath, context)) {
        // Nothing of the failed open stays: not in the table, not in the crash list, no work copy.
        if (context.forEdit)
            m_openFiles.UnregisterOpenFile(shownPath);
        if (context.normal)
            m_openFiles.RemoveCrashRecoveryEntry(workPath);
        dropWorkCopy();
        return OpenOutcome::Failed;
    }
    if (!context.direct) {
        m_recentFiles.AddRecentFile(shownPath);
        rememberFolder(shownPath, kind, context.normal);
    }
    return OpenOutcome::Opened;
}

void OpenRoad::rememberFolder(const std::string& shownPath, framework::FileKind kind, bool normal)
{
    const std::string folder = std::filesystem::path(shownPath).parent_path().string();
    m_settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
        if (kind == framework::FileKind::Estimate && normal)
            s.DefaultPath = folder;
        else if (kind == framework::FileKind::Master || !normal)
            s.DefaultMatPath = folder;
    });
}

std::string OpenRoad::makeWorkCopy(const std::string& shownPath, framework::FileKind kind)
{
    const int fd = ::open(shownPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            m_prompter.MessageBox(
                platform::Format("%sは既に削除されているか、ほか場所に移動されているため開けません",
                                 shownPath.c_str()),
                kOpenErrorCaption, framework::MB_ICONERROR);
        else
            m_prompter.MessageBox(
                CannotOpenText(shownPath) + "\n" +
                    settings::FileErrorCauseText(static_cast<int>(settings::FileErrorCauseFromErrno(error))),
                kOpenErrorCaption, framework::MB_ICONWARNING);
        return {};
    }
    struct stat info
    {
    };
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) { // a folder or a device: nothing to copy, and no estimate
        m_prompter.MessageBox(CannotOpenText(shownPath) + "\n" + NotOurFileText(kind), kOpenErrorCaption,
                              framework::MB_ICONWARNING);
        return {};
    }
    std::error_code ec;
    const std::filesystem::path work = settings::ReserveWorkCopyPath(m_workFolder, shownPath, ec);
    if (work.empty()) {
        m_prompter.MessageBox(
            CannotOpenText(shownPath) + "\n" +
                platform::Format("作業フォルダ[%s]にファイルを作れません。", m_workFolder.c_str()),
            kOpenErrorCaption, framework::MB_ICONWARNING);
        return {};
    }
    // The copy holds the file's last committed content, also when a writer that ended
    // mid-transaction left its journal beside it; the user's file is not written (another program may
    // still hold it; it may be read-only).
    const platform::shell::CopyResult result = CopyCommitted(shownPath, work);
    if (result == platform::shell::CopyResult::Copied)
        return work.string();
    switch (result) {
    case platform::shell::CopyResult::NoSpace:
        m_prompter.MessageBox(platform::Format("ドライブ %s の残量不足のためファイルを開けませんでした",
                                               work.parent_path().c_str()),
                              {}, framework::MB_ICONERROR);
        break;
    case platform::shell::CopyResult::SourceMissing:
        m_prompter.MessageBox(
            platform::Format("コピー元ファイルが見つかりませんでした(%s)", shownPath.c_str()), {},
            framework::MB_ICONERROR);
        break;
    default:
        m_prompter.MessageBox(
            platform::Format("ファイルのコピーに失敗しました(%s : %s)", shownPath.c_str(), work.c_str()), {},
            framework::MB_ICONERROR);
    }
    std::filesystem::remove(work, ec);
    return {};
}

} // namespace files
