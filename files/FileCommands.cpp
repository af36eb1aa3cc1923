// The file commands of the main window.
#include "files/FileCommands.h"

#include "data/ModifiedFlags.h"
#include "files/EstFileDlg.h"
#include "files/FileNewMakeSelectDlg.h"
#include "files/FileOpenSelectDlg.h"
#include "files/Modeless_MsgDlg.h"
#include "files/NewMakeWz.h"
#include "files/model/EstOldConv.h"
#include "files/model/FileCompactor.h"
#include "files/model/FileHeader.h"
#include "files/model/FileOpener.h"
#include "files/model/NewFileMaker.h"
#include "files/model/OpenFileRegistry.h"
#include "files/model/ReadOnlyFile.h"
#include "framework/Document.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/CommandUi.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "services/EngineRoles.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/BoundedText.h"
#include "settings/FileKinds.h"
#include "settings/HelperFunctions.h"
#include "settings/NewFileDefaults.h"
#include "settings/ProfileValues.h"
#include "settings/SystemSettings.h"
#include "settings/WorkCopyName.h"
#include "settings/WriteAccess.h"
#include "tree/model/OpenRules.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <filesystem>
#include <unistd.h>

namespace files {

namespace {

// What File New opens through the application while this instance shows an estimate: a new
// instance makes the file.
constexpr const char* kNewEstimateMarker = "NEW_MAKE_EST_FILE.QV1_DMY";
// Both markers stand where a path would in the call newFile makes to the opener. The active
// estimate of this instance is left alone, and no name is reserved in the work folder on this
// side.
constexpr const char* kNewMasterMarker = "NEW_MAKE_MST_FILE.QV1_DMY";

// Name patterns of a kind for the file dialog, in the spellings files have on disk.
QString patterns(const char* ext, const char* suffix = "")
{
    // An extension ".ABC" without a suffix gives "*.ABC *.abc". With the suffix ".BAK?" it gives
    // "*.ABC.BAK? *.abc.bak? *.ABC.Bak?", where the question mark stands for any one character.
    const QString e = QString::fromUtf8(ext) + QString::fromUtf8(suffix);
    QStringList list{QStringLiteral("*") + e, QStringLiteral("*") + e.toLower()};
    if (*suffix) // ".Bak1": the spelling the automatic backup gives
        list << QStringLiteral("*") + QString::fromUtf8(ext) + QStringLiteral(".Bak?");
    // An extension already in lower case gives the same pattern twice; the filter text should list
    // it once.
    list.removeDuplicates();
    return list.join(QLatin1Char(' '));
}

// Builds one filter line in Qt's form, a label followed by its patterns in parentheses. Qt takes
// the patterns from between the parentheses, so they must stay separated by spaces.
QString kindFilter(framework::FileKind kind)
{
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    return QString::fromUtf8(entry.name) + QString::fromUtf8("ﾌｧｲﾙ (") + patterns(entry.extension) +
           QStringLiteral(")");
}

// Empty for a bare file name without a folder part; rememberFolder relies on that to leave its
// setting alone.
std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

// The host's callbacks may be unset, so the methods here test a callback before they call it.
FileCommands::FileCommands(services::WindowServices& services, Host host)
    : m_services(services), m_host(std::move(host))
{
}

// Null when the host names no main window. The dialogs then open without a parent, and
// mainPlacement returns a default placement.
QWidget* FileCommands::parent() const
{
    return m_host.mainWindow ? m_host.mainWindow() : nullptr;
}

// With a limit of n, counts from 0 to n-1 pass and n is refused. The user is told here, so a
// caller that gets false just returns.
bool FileCommands::belowWindowLimit(int limit)
{
    if (m_services.windowMap.count() < limit)
        return true;
    m_services.prompter.MessageBox(platform::Format(tree::kWindowLimitText, tree::kWindowLimit),
                                   tree::kWindowLimitCaption, framework::MB_OK | framework::MB_ICONERROR);
    return false;
}

// Anything but a master falls to the estimate folder. rememberFolder makes the same choice, and
// the two must agree or a dialog would start in a folder remembered for the other kind.
std::string FileCommands::lastFolder(framework::FileKind kind) const
{
    const settings::SysSetData& s = m_services.settings.Sys();
    return kind == framework::FileKind::Master ? s.DefaultMatPath : s.DefaultPath;
}

void FileCommands::rememberFolder(framework::FileKind kind, const std::string& path)
{
    const std::string folder = folderOf(path);
    // A path without a folder part would otherwise wipe the remembered folder.
    if (folder.empty())
        return;
    // The conditional yields the chosen field itself, not a copy, so the assignment writes
    // straight into the setting of that kind.
    m_services.settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
        (kind == framework::FileKind::Master ? s.DefaultMatPath : s.DefaultPath) = folder;
    });
}

// --- Open ---

void FileCommands::OnFileOpen()
{
    // Tested before the selection dialog, so that the user does not choose a kind only to be
    // refused. OnEstEdit and OnEstMstEdit test again because they can also be called on their own.
    if (!belowWindowLimit(tree::kWindowLimit))
        return;
    CFileOpenSelectDlg dlg(parent());
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dlg.m_nKind == framework::FileKind::Master)
        OnEstMstEdit();
    else
        OnEstEdit();
}

void FileCommands::OnEstEdit()
{
    if (belowWindowLimit(tree::kWindowLimit))
        PromptOpenFile(framework::FileKind::Estimate);
}

void FileCommands::OnEstMstEdit()
{
    if (belowWindowLimit(tree::kWindowLimit))
        PromptOpenFile(framework::FileKind::Master);
}

// The dialog confirms a name and reads its header, DecideOpen turns path, command, code and name
// into an action, and the switch carries it out by opening or converting. Cancelling the dialog
// changes no setting.
void FileCommands::PromptOpenFile(framework::FileKind kind)
{
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    CEstFileDlg dlg(m_services.prompter, m_services.openFiles, CEstFileDlg::kModeOpen, kind, parent());
    dlg.setWindowTitle(QString::fromUtf8("開く"));
    dlg.ShowReadOnlyBox();
    // Three filters: the kind's current files, its backups, and the two old-version extensions
    // joined into one entry.
    dlg.setNameFilters({kindFilter(kind),
                        QString::fromUtf8(entry.backupName) + QString::fromUtf8("ﾌｧｲﾙ (") +
                            patterns(entry.extension, ".BAK?") + QStringLiteral(")"),
                        QString::fromUtf8("旧バージョンファイル (") + patterns(entry.oldExtension1) +
                            QLatin1Char(' ') + patterns(entry.oldExtension2) + QStringLiteral(")")});
    // A local copy: the stored folder changes only through rememberFolder, after a file has been
    // chosen.
    std::string folder = lastFolder(kind);
    settings::AppPaths::MakeFolderForDialog(folder);
    dlg.setDirectory(QString::fromStdString(folder));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The path as the dialog confirmed it, with any extension it forced, which may differ from
    // what the user typed. m_strCode and m_strName come from the same confirmation and keep their
    // earlier values when the header was not read.
    const std::string shownPath = dlg.m_strPath;
    const OpenDecision decision = DecideOpen(
        shownPath,
        kind == framework::FileKind::Master ? OpenCommand::DialogMaster : OpenCommand::DialogEstimate,
        dlg.m_strCode, dlg.m_strName);
    switch (decision.action) {
    case OpenAction::OpenEstimate:
        // The folder is stored under the kind of the dialog, while the file opens as the kind the
        // decision names. It is stored before the open, so it stays remembered even if the open
        // fails.
        rememberFolder(kind, shownPath);
        OpenDocument(shownPath, framework::FileKind::Estimate, true, dlg.readOnlyChecked());
        break;
    case OpenAction::OpenMaster:
        rememberFolder(kind, shownPath);
        OpenDocument(shownPath, framework::FileKind::Master, true, dlg.readOnlyChecked());
        break;
    // Nothing opens, but the user did confirm a file there, so the folder is still remembered.
    case OpenAction::Nothing:
        rememberFolder(kind, shownPath);
        break;
    // Every remaining action is treated as a conversion, and decision.kind is dereferenced without
    // a test: DecideOpen must set it for each action that arrives here. A new OpenAction that is
    // not a conversion needs a case of its own above.
    default:
        ConvertFile(shownPath, decision.suggestedName, *decision.kind, decision.action);
        break;
    }
}

bool FileCommands::NewOrOpenFile(framework::FileKind kind, bool existing, const std::string& path,
                                 bool readOnly)
{
    // The user's file, or a new file's place in the work folder, which is its own shownPath.
    std::string shownPath = path;
    // An empty path asks for a new file. Only here is the kind argument used, to pick the
    // extension; below, the decision made from the path settles how the file opens.
    if (shownPath.empty()) {
        // A new file gets a name in the work folder that no other file has (taken exclusively).
        std::error_code ec;
        shownPath = settings::ReserveWorkCopyPath(m_services.paths.workFolder,
                                                  settings::FileKindTable(kind).extension, ec)
                        .string();
        // An empty result means that no name could be reserved. The message names the work folder,
        // since that is what the user has to look at.
        if (shownPath.empty()) {
            m_services.prompter.MessageBox(platform::Format("作業フォルダ[%s]にファイルを作れません。",
                                                            m_services.paths.workFolder.c_str()),
                                           "新規作成", framework::MB_OK | framework::MB_ICONERROR);
            return false;
        }
        // Whatever the caller passed, a file just reserved has no content yet: it must go through
        // createFile, and a read-only view of it would be of no use.
        existing = false;
        readOnly = false;
    }
    const OpenDecision decision = DecideOpen(shownPath, OpenCommand::NewOrOpen);
    switch (decision.action) {
    case OpenAction::OpenEstimate:
        return OpenDocument(shownPath, framework::FileKind::Estimate, existing, readOnly);
    case OpenAction::OpenMaster:
        return OpenDocument(shownPath, framework::FileKind::Master, existing, readOnly);
    case OpenAction::ConvertOldForm1:
    case OpenAction::ConvertOldForm2:
        // No header has been read on this path, so there is no estimate name to propose and "_"
        // stands in for it. The user can still change it in the target dialog.
        return ConvertFile(shownPath, "_", *decision.kind, decision.action);
    // Other decisions, a backup's conversion among them, end here with false and without a
    // message.
    default:
        return false;
    }
}

// Runs the wizard and the maker for the kind. A cancelled wizard counts as a failure like any
// other, and then whatever is at target is deleted: call this only with a path whose content may
// be lost, such as a freshly reserved name.
bool FileCommands::createFile(const std::string& target, framework::FileKind kind)
{
    const bool made =
        kind == framework::FileKind::Master ? CreateMasterFile(target) : CreateEstimateFile(target);
    if (!made) {
        std::error_code ec;
        // The overload with an error code does not throw, and a file that is already gone is no
        // error.
        std::filesystem::remove(target, ec); // the name reserved for it
    }
    return made;
}

// Creates the file if it is new, checks that it exists and that no master window stands in the
// way, then hands it to the opener. True only when the opener reports Opened; a file that came
// forward in another window gives false.
bool FileCommands::OpenDocument(const std::string& shownPath, framework::FileKind kind, bool existing,
                                bool readOnly)
{
    const bool created = !existing;
    // Must come before the existence test below, which is meant to find the new file on disk.
    if (created && !createFile(shownPath, kind))
        return false;
    // A master this instance shows already comes forward instead (any other file passes the check).
    if (!CheckFileExists(shownPath) || ConfirmMasterNotInUse(shownPath, LedgerCopy::AskToClose) != 1)
        return false;
    framework::OpenContext context = FileOpener::UserOpen();
    context.direct = created; // a new file opens where it was made
    context.readOnly = readOnly;
    const OpenOutcome outcome = m_services.opener.Open(shownPath, context);
    // A new file that did not open would be left over in the work folder, so it is removed.
    // HeldElsewhere is the exception: another holder has the file, which must not vanish under it,
    // although this method still returns false.
    if (created && outcome != OpenOutcome::Opened && outcome != OpenOutcome::HeldElsewhere) {
        std::error_code ec;
        std::filesystem::remove(shownPath, ec);
    }
    return outcome == OpenOutcome::Opened;
}

// Returns 1 when the caller may open the file and 0 when it must stop. A master held by another
// process also gives 1: only the ledger pane and the windows of this process are looked at here.
int FileCommands::ConfirmMasterNotInUse(const std::string& shownPath, LedgerCopy ledgerCopy)
{
    if (settings::GetEstFileType(shownPath) != framework::FileKind::Master)
        return 1;
    const std::string title = std::filesystem::path(shownPath).stem().string();
    const std::string ledger = m_host.ledgerMaster ? m_host.ledgerMaster() : std::string();
    // Both sides go through PathIdentity, because the plain texts of two paths may differ for one
    // file.
    if (!ledger.empty() && settings::PathIdentity(ledger) == settings::PathIdentity(shownPath)) {
        // Keep is what the ledger's own open passes: the pane already shows this master, so there
        // is nothing to load and it stays as it is.
        if (ledgerCopy == LedgerCopy::Keep)
            return 0;
        // A hidden pane is not in the user's way: its copy goes without a question.
        const bool visible = !m_host.ledgerVisible || m_host.ledgerVisible();
        // Without a ledgerVisible callback the pane counts as visible, so the user is asked rather
        // than losing the pane unasked.
        const int answer =
            !visible
                ? framework::IDYES
                : m_services.prompter.MessageBox(
                      platform::Format("現在原本ﾌｧｲﾙ[%s]は,"
                                       "原本台帳ｳｲﾝﾄﾞｳで開かれています。原本台帳ｳｲﾝﾄﾞｳを閉じてもよいですか？",
                                       title.c_str()),
                      "原本登録", framework::MB_YESNO | framework::MB_ICONQUESTION);
        if (answer != framework::IDYES)
            return 0;
        // The pane has to let go before 1 is returned, because the caller goes straight on to open
        // the same file.
        if (m_host.closeLedgerMaster)
            m_host.closeLedgerMaster();
        return 1;
    }
    // A window of this instance shows it: that window comes forward, the file does not open twice.
    const std::optional<platform::OpenFileEntry> holder = m_services.openFiles.FindOpenFile(shownPath);
    // An entry with another process's pid falls through to 1, and the opener deals with that
    // holder.
    if (holder && holder->pid == ::getpid()) {
        m_services.openFiles.ActivateInstanceHolding(shownPath);
        return 0;
    }
    return 1;
}

// With given set, shownNow is the master to load. Otherwise shownNow is the master the pane shows
// now, and the dialog supplies the new one. False covers a cancel, a refusal, the same master
// chosen again and a failed open alike.
bool FileCommands::OpenMasterFile(const std::string& shownNow, bool given)
{
    std::string chosen;
    std::string previous;
    if (given) {
        chosen = shownNow;
    } else {
        previous = shownNow;
        CEstFileDlg dlg(m_services.prompter, m_services.openFiles, CEstFileDlg::kModeOpen,
                        framework::FileKind::Master, parent());
        dlg.setWindowTitle(QString::fromUtf8("開く"));
        dlg.setNameFilters({kindFilter(framework::FileKind::Master)});
        std::string folder = lastFolder(framework::FileKind::Master);
        settings::AppPaths::MakeFolderForDialog(folder);
        dlg.setDirectory(QString::fromStdString(folder));
        if (dlg.exec() != QDialog::Accepted)
            return false;
        chosen = dlg.m_strPath;
    }
    if (chosen.empty())
        return false;
    // Stored before the checks below, so the folder is kept even when the file chosen in it is
    // then refused.
    rememberFolder(framework::FileKind::Master, chosen);
    if (settings::GetEstFileType(chosen) != framework::FileKind::Master ||
        ConfirmMasterNotInUse(chosen, LedgerCopy::Keep) != 1)
        return false;
    // Both paths are brought to upper case, so two spellings that differ only in case count as the
    // same master and the pane is not reloaded. When the path was given, previous is empty and
    // cannot match, as chosen is not empty here.
    std::string chosenUpper = chosen;
    settings::MakeUpperMbcs(chosenUpper);
    settings::MakeUpperMbcs(previous);
    if (chosenUpper == previous)
        return false;
    // Only a choice made in the dialog closes the pane here; for a given path this method leaves
    // it alone.
    if (!given && m_host.closeLedgerMaster)
        m_host.closeLedgerMaster();
    // The last master is kept only whole: a path cut to the setting's length would name no file, and
    // Alt+G would then report the master as missing.
    const bool fits =
        settings::CutToCp932Bytes(
            chosen, decltype(settings::ProgramWideSettings::EstMstDefName)::kMaxBytes) == chosen;
    // If the limit is n bytes, a path of n bytes comes back from the cut unchanged and is stored;
    // one of n+1 comes back shorter, differs, and clears the setting. The chosen master is still
    // opened this time.
    m_services.settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.EstMstDefName = fits ? chosen : std::string();
    });
    if (!CheckFileExists(chosen))
        return false;
    // Built field by field instead of from UserOpen: the master is shown inside the pane and not
    // for editing.
    framework::OpenContext context;
    context.normal = false;
    context.forEdit = false;
    context.inPane = true;
    return m_services.opener.Open(chosen, context) == OpenOutcome::Opened;
}

bool FileCommands::CheckFileExists(const std::string& shownPath)
{
    std::error_code ec;
    // With the error code overload a path that cannot be examined also gives false instead of
    // throwing, so it is reported like a missing file.
    if (std::filesystem::exists(shownPath, ec))
        return true;
    // The path made for stem() is a temporary that lives until the whole call expression ends,
    // which is long enough for Format to read its characters.
    m_services.prompter.MessageBox(
        platform::Format("ﾌｧｲﾙ [%s]は削除されたか別の場所に移動されているため 開く事が出来ません。",
                         std::filesystem::path(shownPath).stem().c_str()),
        "ﾌｧｲﾙが見つかりません", framework::MB_OK | framework::MB_ICONERROR);
    return false;
}

void FileCommands::OpenDroppedFiles(const std::vector<std::string>& shownPaths)
{
    for (const std::string& shownPath : shownPaths) {
        // Tested again for each file, since every open may add a window. At the limit the user
        // sees one message and the rest of the dropped files are left out.
        if (!belowWindowLimit(tree::kWindowLimit))
            return;
        switch (DecideOpen(shownPath, OpenCommand::Shell).action) {
        case OpenAction::OpenEstimate:
            // The result is ignored on purpose of the loop: one file that does not open must not
            // keep the following ones from being tried.
            OpenDocument(shownPath, framework::FileKind::Estimate, true, false);
            break;
        case OpenAction::OpenMaster:
            OpenDocument(shownPath, framework::FileKind::Master, true, false);
            break;
        default:
            break; // the window takes only estimates and masters
        }
    }
}

// --- New ---

void FileCommands::OnFileNew()
{
    if (!belowWindowLimit(tree::kWindowLimit))
        return;
    CFileNewMakeSelectDlg dlg(m_services.settings.Sys().Option.ShowToolTip == 1, parent());
    if (dlg.exec() != QDialog::Accepted)
        return;
    newFile(dlg.m_nKind);
}

void FileCommands::OnFileNewEst()
{
    newFile(framework::FileKind::Estimate);
}

void FileCommands::OnFileNewMst()
{
    newFile(framework::FileKind::Master);
}

// All three New commands end here. Which way it goes depends on whether this instance already
// shows an estimate.
void FileCommands::newFile(framework::FileKind kind)
{
    if (m_host.activeEstimate && m_host.activeEstimate()) {
        // One estimate per instance: the new file is made by a new one.
        m_services.opener.Open(kind == framework::FileKind::Master ? kNewMasterMarker : kNewEstimateMarker,
                               FileOpener::UserOpen());
        return;
    }
    // The empty path makes NewOrOpenFile reserve a name in the work folder; it then sets both
    // flags itself, so the values passed here do not matter.
    NewOrOpenFile(kind, false, {}, false);
}

int FileCommands::RunNewMakeWizard(NewMakeParam& param)
{
    CNewMakeWz wizard(m_services, param, parent());
    const int result = wizard.exec();
    // The user's choices are taken over only on acceptance; after a cancel nothing is copied back
    // into param.
    if (result == QDialog::Accepted)
        param = wizard.m_param;
    return result;
}

bool FileCommands::CreateEstimateFile(const std::string& target)
{
    NewMakeParam param;
    param.kind = framework::FileKind::Estimate;
    return RunCreate(param, target);
}

bool FileCommands::CreateMasterFile(const std::string& target)
{
    NewMakeParam param;
    param.kind = framework::FileKind::Master;
    const std::filesystem::path t(target);
    // The target is split for the wizard: "/w/A.x" gives the title "A" and the folder "/w/".
    // parent_path() drops the closing slash, so it is added again.
    param.targetTitle = t.stem().string();
    param.targetFolder = t.parent_path().string() + "/";
    return RunCreate(param, target);
}

// Fills param with defaults, lets the user change them in the wizard, then makes the file from the
// result. The order matters: values set after the wizard would override the user's choices.
bool FileCommands::RunCreate(NewMakeParam& param, const std::string& target)
{
    // The standard source of the kind and the print-form settings of the system.
    settings::NewFileDefaults defaults;
    settings::ReadNewFileDefaults(m_services.profile, &defaults, param.kind == framework::FileKind::Master);
    param.sourceFolder = defaults.Folder;
    param.sourceFileName = defaults.FileName;
    // Type 0 is an estimate and 1 a master; any other value means there is no source file to start
    // from.
    param.sourceKind = defaults.MstType == 0   ? SourceKind::Estimate
                       : defaults.MstType == 1 ? SourceKind::Master
                                               : SourceKind::None;
    param.clearFlags = defaults.ClsClm;
    const settings::SysSetData& system = m_services.settings.Sys();
    param.formGroup = system.Est.DefFormGrpName;
    param.formSize = system.Est.FormSize;
    param.formOrient = system.Est.FormOrient;
    param.simpleMode = system.Est.AllPrint;
    if (RunNewMakeWizard(param) != QDialog::Accepted)
        return false;
    // Qt keeps override cursors on a stack, so this call needs exactly one matching restore, or
    // the wait cursor would stay. The wizard is already closed by now and does not run under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool made = NewFileMaker(m_services.records, system).Create(param, target);
    QApplication::restoreOverrideCursor();
    m_services.modifiedFlags.clear(target); // nothing of the user's is in it yet
    return made;
}

// --- Save ---

platform::WindowPlacement FileCommands::mainPlacement() const
{
    // Fills a placement in the layout of the Win32 WINDOWPLACEMENT structure from Qt's window
    // state. Without a main window the default-constructed value is returned.
    platform::WindowPlacement wp;
    const QWidget* window = parent();
    if (!window)
        return wp;
    // The normal geometry is the rectangle the window returns to after being maximised or
    // minimised. Where Qt has no valid one, the current geometry is used.
    const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    // The size of WINDOWPLACEMENT in bytes: three 4-byte fields (12), two points (16) and one
    // rectangle (16).
    wp.length = 44;
    // Maximised is tested first, so a maximised window that is now minimised is stored as
    // maximised.
    wp.showCmd = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
    wp.rcNormalPosition_left = normal.left();
    wp.rcNormalPosition_top = normal.top();
    // QRect::right() is the last column inside the rectangle, while a Win32 rectangle ends one
    // past it. For left 100 and width 800, right() is 899 and 900 is stored. The bottom edge works
    // the same way.
    wp.rcNormalPosition_right = normal.right() + 1;
    wp.rcNormalPosition_bottom = normal.bottom() + 1;
    return wp;
}

bool FileCommands::targetHeldElsewhere(const std::string& target, const std::string& ownPath) const
{
    // The document's own file is registered and locked by the document itself, so without this
    // exemption Save As onto the same file would be refused. An empty ownPath exempts nothing, as
    // a conversion needs.
    if (!ownPath.empty() && settings::PathIdentity(target) == settings::PathIdentity(ownPath))
        return false;
    // Two tests, because the table knows only the files registered in it, while the lock test can
    // also find a process that holds the file without an entry.
    return m_services.openFiles.FindOpenFile(target).has_value() || LockedByAnotherProcess(target);
}

bool FileCommands::Save()
{
    EstimateDocument* doc = m_host.activeEstimate ? m_host.activeEstimate() : nullptr;
    return doc && Save(*doc);
}

bool FileCommands::SaveAs()
{
    EstimateDocument* doc = m_host.activeEstimate ? m_host.activeEstimate() : nullptr;
    return doc && SaveAs(*doc);
}

// Falls back to Save As when the file has no place yet, could not be written when opened, or is a
// read-only view. Otherwise the order is fixed: PrepareSave puts the window state into the work
// copy, WriteCopy writes that copy out, and Saved runs only after success.
bool FileCommands::Save(EstimateDocument& doc)
{
    if (doc.savedPath().empty() || !doc.canOverwrite() || doc.IsReadOnly())
        return SaveAs(doc);
    // PrepareSave has already told the user about its failure, so no second message follows.
    if (!doc.PrepareSave(mainPlacement()))
        return false;
    const std::string target = doc.savedPath();
    const SaveOutcome outcome = doc.WriteCopy(target);
    if (!outcome.ok) {
        // The user's file is as it was; the work copy keeps every change for another try.
        m_services.prompter.MessageBox(std::string(kSaveFailedText) + "\n" + outcome.reason,
                                       kFileOperationCaption, framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    // Reached only after a successful write: this clears the modified flag, and doing so earlier
    // would hide changes that were never written.
    doc.Saved(target);
    return true;
}

bool FileCommands::SaveAs(EstimateDocument& doc)
{
    const framework::FileKind kind = doc.fileKind();
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    CEstFileDlg dlg(m_services.prompter, m_services.openFiles, CEstFileDlg::kModeSave, kind, parent());
    dlg.setWindowTitle(QString::fromUtf8("名前を付けて保存"));
    dlg.setNameFilter(kindFilter(kind));
    std::string folder = lastFolder(kind);
    std::string name;
    // A document with a place of its own proposes its present folder and name; only one without
    // falls back to the last folder used for the kind.
    if (!doc.savedPath().empty()) {
        folder = folderOf(doc.savedPath());
        name = std::filesystem::path(doc.savedPath()).filename().string();
    } else {
        // A new file is proposed under the estimate's name (the kind's name while it has none).
        const std::string estimate = doc.estimateName();
        // The estimate's name is free text and passes through SafeNamePart before it becomes a
        // file name. The extension is added afterwards, so it stays as the table gives it.
        name = SafeNamePart(estimate.empty() ? std::string(entry.name) : estimate) + entry.extension;
    }
    settings::AppPaths::MakeFolderForDialog(folder);
    dlg.setDirectory(QString::fromStdString(folder));
    dlg.selectFile(QString::fromStdString(name));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const std::string target = dlg.m_strPath;
    // Refused before PrepareSave, so a refusal leaves the work copy unchanged. The document's own
    // file passes, which lets the user save over it.
    if (targetHeldElsewhere(target, doc.savedPath())) {
        m_services.prompter.MessageBox(kSaveAsFailedText, kFileOperationCaption,
                                       framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    if (!doc.PrepareSave(mainPlacement()))
        return false;
    const SaveOutcome outcome = doc.WriteCopy(target);
    if (!outcome.ok) {
        // The cause the user can act on: a target the user may not write, else a folder the user may
        // not write, and only then a file some program may hold open.
        const std::filesystem::path folder = std::filesystem::path(target).parent_path();
        m_services.prompter.MessageBox(
            IsReadOnlyFile(target) ? platform::Format(kSaveAsReadOnlyText, outcome.reason.c_str())
            : settings::CanWriteInFolder(folder)
                ? std::string(kSaveAsFailedText) + "\n" + outcome.reason
                : std::string(kSaveAsFolderRefusedText) + "\n" + settings::FolderNotWritableText(folder),
            kFileOperationCaption, framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    // Saved moves the document to the new path, so it must run only once the target has been
    // written. The folder, too, is remembered only after success, unlike in the open commands.
    doc.Saved(target);
    rememberFolder(kind, target);
    return true;
}

void FileCommands::OnUpdateFileSave(framework::CommandUi& ui)
{
    EstimateDocument* doc = m_host.activeEstimate ? m_host.activeEstimate() : nullptr;
    // Stricter than Save itself, which turns to Save As for a read-only or unwritable file: in
    // those states the command is greyed and the user goes through Save As directly.
    ui.enable(doc && doc->IsFileModified() && !doc->IsReadOnly() && doc->canOverwrite());
}

void FileCommands::OnUpdateFileSaveAs(framework::CommandUi& ui)
{
    // Modified or not, read-only or not, an open estimate can be saved under another name.
    ui.enable(m_host.activeEstimate && m_host.activeEstimate());
}

// --- Conversion ---

bool FileCommands::ConvertFile(const std::string& source, const std::string& suggestedName,
                               framework::FileKind kind, OpenAction action)
{
    // What is neither a backup nor an old version is treated as a reduced-edition estimate. Old
    // versions are rebuilt by the converter; the other two are copied to the target as they are.
    const bool backup = action == OpenAction::ConvertBackup;
    const bool old = action == OpenAction::ConvertOldForm1 || action == OpenAction::ConvertOldForm2;
    std::string question;
    if (old) {
        const std::string app = QGuiApplication::applicationDisplayName().toStdString();
        const char* kindText = kind == framework::FileKind::Master
                                   ? (action == OpenAction::ConvertOldForm1 ? "原本2(Ver.3)" : "原本")
                                   : "見積書";
        question = platform::Format(
            action == OpenAction::ConvertOldForm1
                ? "%s(旧バージョン)の%sが選択されました。\n使用できるように変換する必要が有り"
                  "ます。\n変換先フォルダー・ファイル名を設定して下さい。"
                : "%s(旧バージョン)の%sが選択されました。\n使用できるように変換する必要が有り"
                  "ます。変換先フォルダー・ファイル名を設定して下さい。",
            app.c_str(), kindText);
    } else {
        question = backup
                       ? "バックアップファイルが選択されました。\n使用できるように変換する必要が有ります。\n"
                         "変換先フォルダー・ファイル名を設定して下さい。"
                       : "ライト版の見積書が選択されました。\n使用できるように変換する必要が有ります。\n"
                         "変換先フォルダー・ファイル名を設定して下さい。";
    }
    // Asked before the target dialog; anything but OK ends here with no file touched.
    if (m_services.prompter.MessageBox(question, "ファイル変換",
                                       framework::MB_OKCANCEL | framework::MB_ICONEXCLAMATION) !=
        framework::IDOK)
        return false;

    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    CEstFileDlg dlg(m_services.prompter, m_services.openFiles, CEstFileDlg::kModeSave, kind, parent());
    dlg.setWindowTitle(QString::fromUtf8("変換先"));
    dlg.setNameFilter(kindFilter(kind));
    std::string folder = lastFolder(kind);
    settings::AppPaths::MakeFolderForDialog(folder);
    dlg.setDirectory(QString::fromStdString(folder));
    dlg.selectFile(QString::fromStdString(SafeNamePart(suggestedName) + entry.extension));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const std::string target = dlg.m_strPath;
    // The target must not be the source, or the file would be replaced while it is being read. The
    // empty own path means that no open file is exempt, not even the active estimate's.
    if (settings::PathIdentity(target) == settings::PathIdentity(source) || targetHeldElsewhere(target, {})) {
        m_services.prompter.MessageBox(kSaveAsFailedText, "変換操作",
                                       framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    // The converter writes the target itself, and the result opens at once, whereas the copied
    // kinds below ask first.
    if (old) {
        if (!convertOldVersion(source, target, kind, action))
            return false;
        rememberFolder(kind, target);
        return OpenDocument(target, kind, true, false);
    }
    // A file already at the target goes to the trash, as the old-version conversion does.
    const platform::shell::CopyResult copied = platform::shell::copyFileReplacingIntoTrash(source, target);
    // Only Copied goes on; every other result tells the user its cause and returns false.
    switch (copied) {
    case platform::shell::CopyResult::Copied:
        break;
    case platform::shell::CopyResult::SourceMissing:
        m_services.prompter.MessageBox(
            platform::Format(backup ? "バックアップファイル[%s] が見つかりませんでした"
                                    : "ライト版見積書 [%s] が見つかりませんでした",
                             source.c_str()));
        return false;
    case platform::shell::CopyResult::NoSpace:
        m_services.prompter.MessageBox("ﾃﾞｨｽｸの残量不足のため変換作業ができませんでした。", "変換操作",
                                       framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    case platform::shell::CopyResult::Failed:
        m_services.prompter.MessageBox(
            platform::Format("ファイル[%s]に変換できませんでした。", target.c_str()), "変換操作",
            framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    const std::filesystem::path t(target);
    const std::string where = t.parent_path().string();
    const std::string title = t.stem().string();
    std::string done;
    // Only the backup texts warn that a file with errors may misbehave once opened, since the copy
    // takes over the content unchecked.
    if (!backup)
        done = platform::Format(
            "フォルダー[ %s ] に\n見積書ファイル[ %s ] を変換保存しました\n\nこの見積書を開きますが!",
            where.c_str(), title.c_str());
    else if (kind == framework::FileKind::Master)
        done = platform::Format(
            "フォルダー[ %s ] に\n原本ファイル[ %s ] を変換保存しました\n\nこの原本を開きますか?\n"
            "※注意※\nエラーを含んだファイルの場合は開いたときに、正常に動作しなくなる場合があります。",
            where.c_str(), title.c_str());
    else
        done = platform::Format(
            "フォルダー[ %s ] に\n見積書ファイル[ %s ] を変換保存しました\n\nこの見積書を開きますか?\n"
            "※注意※\nエラーを含んだファイルの場合は開いたときに、正常に動作しなくなる場合があります。",
            where.c_str(), title.c_str());
    // Declining leaves the converted file in place but returns false: the result says whether a
    // document was opened, not whether the conversion worked.
    if (m_services.prompter.MessageBox(done, "正常終了", framework::MB_OKCANCEL) != framework::IDOK)
        return false;
    return OpenDocument(target, kind, true, false);
}

bool FileCommands::convertOldVersion(const std::string& source, const std::string& target,
                                     framework::FileKind kind, OpenAction action)
{
    // Answers the engine's question about erasing lower levels with Cancel, so no prompt can
    // interrupt the conversion. The object is declared before the roles and the converter that use
    // it, and so outlives them.
    struct NoLineQuestions : estdata::LineQuestions
    {
        int askEraseLowerLevels() override { return framework::IDCANCEL; }
    } questions;
    services::EngineRoles roles(m_services);
    const estdata::EngineServices engine = roles.engineServices(questions);
    framework::ProgressService& progress = m_services.progress;
    progress.ShowProgressWindow(
        kind == framework::FileKind::Master ? "原本の変換中です。" : "見積書の変換中です。", 1, true);
    CEstOldConv conv(engine, m_services.settings.Sys(), &progress);
    // The first old form is converted as a set of files and needs the kind. The second is a single
    // file, and for it the kind only chooses the progress text.
    const bool ok = action == OpenAction::ConvertOldForm1 ? conv.ConvertFileSet(source, target, kind)
                                                          : conv.ConvertSingleFile(source, target);
    // The result is kept in ok so that the progress window closes on success and failure alike
    // before returning.
    progress.CloseProgressWindow();
    return ok;
}

// --- Optimise and repair ---

void FileCommands::CompactDataFile(framework::FileKind kind, bool repair)
{
    // Serves both commands: repair picks the texts and is passed on to CompactDatabaseFile. The
    // steps are choosing a file, making sure nobody holds it, doing the work under a note window,
    // and reporting the result.
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    CEstFileDlg dlg(m_services.prompter, m_services.openFiles, CEstFileDlg::kModeOptimize, kind, parent());
    dlg.setWindowTitle(QString::fromStdString(
        platform::Format(repair ? "修復する%sの選択" : "最適化する%sの選択", entry.name)));
    dlg.setNameFilter(kindFilter(kind));
    std::string folder = lastFolder(kind);
    settings::AppPaths::MakeFolderForDialog(folder);
    dlg.setDirectory(QString::fromStdString(folder));
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::string path = dlg.m_strPath;
    const std::string title = std::filesystem::path(path).stem().string();

    // The master ledger lets go of its master first; any other holder refuses the work.
    if (kind == framework::FileKind::Master && m_host.ledgerMaster && m_host.closeLedgerMaster &&
        !m_host.ledgerMaster().empty() &&
        settings::PathIdentity(m_host.ledgerMaster()) == settings::PathIdentity(path))
        m_host.closeLedgerMaster();
    // Tested after the ledger pane has let go, so its own hold no longer counts. The three tests
    // cover the table of open files, a lock held by another process, and a database connection
    // still open inside this one.
    if (m_services.openFiles.FindOpenFile(path) || LockedByAnotherProcess(path) ||
        platform::db::Database::isOpenInProcess(path)) {
        m_services.prompter.MessageBox(platform::Format(kCompactInUseText, entry.name, title.c_str()),
                                       repair ? "ﾃﾞｰﾀﾌｧｲﾙの修復" : "ﾃﾞｰﾀﾌｧｲﾙの最適化",
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return;
    }

    // Declared outside the block, because the report below needs it after the note window is gone.
    // The end of the block destroys the note, so it does not stand beside the result message.
    CompactOutcome outcome;
    {
        CModeless_MsgDlg note(repair ? "ﾃﾞｰﾀﾌｧｲﾙの修復" : "ﾃﾞｰﾀﾌｧｲﾙの最適化",
                              platform::Format(repair ? "%s [%s] を修復中です。" : "%s [%s] を最適化中です。",
                                               entry.name, title.c_str()),
                              parent());
        // The work below runs inside this call without returning to the event loop, so the note
        // has to be on screen before it starts.
        note.ShowNow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A repair makes the rows an open needs again as File New makes them, and computes the totals
        // of a top line made again with the engine (no question about lines can come up).
        struct NoLineQuestions : estdata::LineQuestions
        {
            // Cancel is the answer that erases nothing, given without showing a dialog under the
            // wait cursor.
            int askEraseLowerLevels() override { return framework::IDCANCEL; }
        } questions;
        services::EngineRoles roles(m_services);
        const estdata::EngineServices engine = roles.engineServices(questions);
        const RepairTemplate rebuild{m_services.settings.Sys(), engine};
        // The template is passed by address and refers to the settings and the engine; all of them
        // are locals or services that live until the call has returned.
        outcome = CompactDatabaseFile(path, repair, {}, &rebuild);
        QApplication::restoreOverrideCursor();
    }
    // Remembered whether or not the work succeeded, since the user did choose a file there.
    rememberFolder(kind, path);
    if (!outcome.ok) {
        // A damaged file cannot be optimised; a repair may mend it.
        std::string cause = outcome.reason;
        // The advice to repair first is added only when an optimisation met damage; after a failed
        // repair it would send the user round in a circle.
        if (outcome.damaged && !repair)
            cause += platform::Format("\n%sの修復を行ってから最適化してください。", entry.name);
        m_services.prompter.MessageBox(
            platform::Format(
                repair ? "%s [%s] を修復できませんでした。\n元のファイルはそのまま残っています。\n\n%s"
                       : "%s [%s] を最適化できませんでした。\n元のファイルはそのまま残っています。\n\n%s",
                entry.name, title.c_str(), cause.c_str()),
            repair ? "ﾃﾞｰﾀﾌｧｲﾙの修復" : "ﾃﾞｰﾀﾌｧｲﾙの最適化", framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // Whole kilobytes, rounded down: 2047 bytes are shown as 1 and 1023 as 0, so a small gain may
    // show the same figure twice.
    const long before = static_cast<long>(outcome.sizeBefore / 1024);
    const long after = static_cast<long>(outcome.sizeAfter / 1024);
    std::string text = platform::Format(
        repair ? "%s [%s] の修復処理が終了しました。\n\n ﾌｧｲﾙｻｲｽﾞが %ldKBから %ldKBに最適化されました。"
               : "%s [%s] の最適化処理が終了しました。\n\n ﾌｧｲﾙｻｲｽﾞが %ldKBから %ldKBに最適化されました。",
        entry.name, title.c_str(), before, after);
    // Each of the three texts is empty when there is nothing to report, so a plain success shows
    // only the sizes. Those that are present follow as paragraphs of their own.
    if (const std::string lost = LostRowsText(outcome); !lost.empty())
        text += "\n\n" + lost;
    if (const std::string rebuilt = RebuiltRowsText(outcome); !rebuilt.empty())
        text += "\n\n" + rebuilt;
    if (const std::string mended = MendedText(outcome); !mended.empty())
        text += "\n\n" + mended;
    // Set only when the damaged original was kept beside the result; the message gives its file
    // name without the folder.
    if (!outcome.keptOriginal.empty())
        text += platform::Format("\n\n破損していた元のファイルは [%s] として残してあります。",
                                 outcome.keptOriginal.filename().string().c_str());
    m_services.prompter.MessageBox(text, repair ? "修復処理終了" : "最適化終了",
                                   framework::MB_OK | framework::MB_ICONINFORMATION);
}

} // namespace files
