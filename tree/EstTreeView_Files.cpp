// The estimate window's view: the header dialog of the summary node, the file's settings taken over,
// the automatic backup.
#include "data/EditRunner.h"
#include "data/EstDataSet.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstSettingsFile.h"
#include "data/PrtParamSet.h"
#include "files/EstDataDlg.h"
#include "files/model/EstSettingsDiff.h"
#include "files/model/FileNameRules.h"
#include "files/model/SafeSave.h"
#include "framework/ChildFrame.h"
#include "framework/MessageEvent.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/Prompter.h"
#include "ledgers/model/EstSettingsHost.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/FileErrorCause.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "settings/WriteAccess.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/model/OpenRules.h"

#include <QPointer>
#include <filesystem>

namespace {

// Edits an estimate's header data, takes changed settings into the open document and its windows,
// and makes the timed backup. The header dialog and the settings sheet both end in the document's
// EstSetData and in the file, after which the other windows are told to read again. The sheet
// reaches the view through a TreeSettingsHost, which forwards its calls to the view, the document
// and the database. ApplyEstSettings depends on its order: recalculate, refresh the tree, store,
// then tell the windows. The backup works from the open database and passes over a tick that falls
// into a transaction.
constexpr const char* kBackupCaption = "ﾊﾞｯｸｱｯﾌﾟ作成";

} // namespace

bool CEstTreeView::EditSummary()
{
    // Fills the dialog from the settings in memory and three texts from the file. Name, code and
    // date go to the file first and reach the settings only after that, so a failed write leaves
    // these three as they were in memory. A cancelled dialog returns true; false means that there
    // is no document or database, or that the database failed.
    CEstTreeDoc* doc = estDoc();
    if (!doc || !doc->database())
        return false;
    settings::EstSetData& settings = doc->settings();
    CEstDataDlg dlg(m_services.prompter, m_services.settings.Sys().Option.ShowToolTip == 1, this);
    dlg.m_strName = settings.Name;
    dlg.m_strNameOriginal = settings.Name;
    // The saved path is empty for a file never saved, and the folder and file name shown are then
    // empty too.
    const std::filesystem::path saved(doc->savedPath());
    dlg.m_strFolder = saved.parent_path().string();
    dlg.m_strFileName = saved.stem().string();
    dlg.m_strCode = settings.Code;
    dlg.m_date = files::FromFileDate(settings.Date);
    std::array<std::string, 3> texts;
    try {
        // A read that fails ends the command before the dialog opens; otherwise empty fields could
        // be written over the stored texts.
        estdata::ReadEstSummaryTexts(m_services.records, m_filePath, texts);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    dlg.m_strPlace = texts[0];
    dlg.m_strOutline = texts[1];
    dlg.m_strRemark = texts[2];
    dlg.m_era = settings.Nengo;
    dlg.m_nFileKind = doc->fileKind();
    // A master shown for reference in the ledger pane is only looked at.
    dlg.m_bReadOnly = doc->IsReadOnly() || referenceMode() ? 1 : 0;
    if (dlg.exec() != QDialog::Accepted)
        return true;

    settings.Nengo = dlg.m_era;
    // Starts as the present date and takes the record's value after Update, so that memory and
    // file hold the same one.
    std::chrono::sys_seconds storedDate = settings.Date;
    try {
        estdata::WriteEstSummaryTexts(m_services.records, m_filePath,
                                      {dlg.m_strPlace, dlg.m_strOutline, dlg.m_strRemark});
        // Edits the first record only. The order is that of a recordset: open, move to the record,
        // Edit, set the fields, Update; a field set outside Edit and Update would not be stored.
        CEstDataSet set(m_services.records);
        set.SetDefaultDBName(m_filePath);
        set.Open();
        set.MoveFirst();
        set.Edit();
        // The trimmed copy only decides whether the code is blank. An empty code and one of two
        // blanks are both stored as " ", while " A" is stored as typed.
        std::string code = dlg.m_strCode;
        settings::TrimString(code);
        set.m_Code = code.empty() ? std::string(" ") : dlg.m_strCode; // an empty code is stored as one blank
        set.m_Name = dlg.m_strName;
        // The date goes back as the dialog shows it; one left as it was keeps its stored value.
        if (!(dlg.m_date == files::FromFileDate(settings.Date)))
            set.m_Date = files::ToFileDate(dlg.m_date);
        set.Update();
        storedDate = set.m_Date;
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    settings.Name = dlg.m_strName;
    settings.Code = dlg.m_strCode;
    settings.Date = storedDate;
    RefreshTree();
    UpdateTitle(false);
    // Tree windows are passed over, this one having been refreshed above. The message is posted
    // and not sent, so the windows react once this method has finished.
    for (const services::CWindowMap* e : m_services.windowMap.WindowsOfFile(m_filePath))
        if (e->key.kind != services::WindowKind::EstimateTree && e->frame)
            framework::postMessage(e->frame, kSettingsChanged, 0, 0);
    return true;
}

namespace {

// The estimate window as the per-estimate settings sheet sees it.
class TreeSettingsHost : public ledgers::EstSettingsHost
{
public:
    // Keeps references only, so the view, the document and the services must outlive the host.
    TreeSettingsHost(CEstTreeView& view, CEstTreeDoc& doc, services::WindowServices& services)
        : m_view(view), m_doc(doc), m_services(services)
    {
    }
    // Returned by value, so the sheet's copy does not change when ApplyEstSettings alters the
    // document.
    settings::EstSetData EstimateSettings() const override { return m_doc.settings(); }
    void ApplyEstSettings(const settings::EstSetData& before, const settings::EstSetData& after) override
    {
        m_view.ApplyEstSettings(before, after);
    }
    // Both conditions are needed; AutoBackup applies the same two when it fills readOnlyView.
    bool RunsAutoBackup() const override { return !m_doc.IsReadOnly() && m_doc.openContext().forEdit; }
    void RestartAutoBackup(int minutes) override { m_view.RestartAutoBackup(minutes); }
    void SaveEstSettings() override
    {
        // A failed write is shown here and does not reach the sheet as an exception.
        try {
            estdata::SaveEstSettings(m_services.records, m_view.filePath(), m_doc.settings());
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        }
    }
    void SelectFilePrinter() override
    {
        if (const char* name = rowName())
            try {
                CPrtParamSet(m_services.records).LoadPrinter(m_view.filePath(), name, m_services.printers);
            } catch (const platform::db::DbException& e) {
                m_services.prompter.MessageBox(e.description(), {},
                                               framework::MB_OK | framework::MB_ICONWARNING);
            }
    }
    void SaveFilePrinter(const std::optional<estdata::PrinterSettings>& printer) override
    {
        if (const char* name = rowName())
            try {
                CPrtParamSet(m_services.records).SavePrinter(m_view.filePath(), name, printer, 1);
            } catch (const platform::db::DbException& e) {
                m_services.prompter.MessageBox(e.description(), {},
                                               framework::MB_OK | framework::MB_ICONWARNING);
            }
    }
    void SaveFilePrintOffsets(int offsetX, int offsetY) override
    {
        if (const char* name = rowName())
            try {
                CPrtParamSet set(m_services.records);
                settings::PrtParamData block = m_doc.settings().PrintParam; // a file without the row
                // The row is read before it is written because SaveParam takes the whole block:
                // only the two offsets change, and the row's other print parameters are written
                // back as read.
                set.LoadParam(m_view.filePath(), name, &block);
                block.PrintOffsetX = offsetX;
                block.PrintOffsetY = offsetY;
                set.SaveParam(m_view.filePath(), name, block, 1);
            } catch (const platform::db::DbException& e) {
                m_services.prompter.MessageBox(e.description(), {},
                                               framework::MB_OK | framework::MB_ICONWARNING);
            }
    }

private:
    // Picks the file's print row by its kind. Null for any other kind makes the three printer
    // methods above do nothing.
    const char* rowName() const
    {
        switch (m_doc.fileKind()) {
        case framework::FileKind::Estimate:
            return "見積書";
        case framework::FileKind::Master:
            return "原本";
        }
        return nullptr;
    }

    CEstTreeView& m_view;
    CEstTreeDoc& m_doc;
    services::WindowServices& m_services;
};

} // namespace

ledgers::EstSettingsTarget CEstTreeView::estSettingsTarget()
{
    // Without a document the target has no host, so a caller must test for that. The host refers
    // back to this view and its document, so the target must not outlive them.
    CEstTreeDoc* doc = estDoc();
    if (!doc)
        return {};
    ledgers::EstSettingsTarget target;
    target.host = std::make_unique<TreeSettingsHost>(*this, *doc, m_services);
    target.master = doc->fileKind() == framework::FileKind::Master;
    // A master shown for reference in the master pane: the sheet has no pages.
    target.referenceOnly = referenceMode();
    return target;
}

void CEstTreeView::ApplyEstSettings(const settings::EstSetData& before, const settings::EstSetData& after)
{
    // Takes the sheet's values into the document, recalculates where the change calls for it, and
    // returns to the old settings if that fails. The argument before serves only the comparison;
    // the fallback is the document's own state in kept.
    CEstTreeDoc* doc = estDoc();
    if (!doc || !m_engine)
        return;
    const files::EstSettingsChange change = files::DiffEstSettings(before, after);
    settings::EstSetData& settings = doc->settings();
    // A full copy made before the overwrite. It supplies the eight fields put back below and the
    // whole block if the recalculation fails.
    const settings::EstSetData kept = settings;
    // The file's own state stays; the rest is the sheet's.
    settings = after;
    settings.WorkPath = kept.WorkPath;
    settings.RealPath = kept.RealPath;
    settings.NewFileState = kept.NewFileState;
    settings.CanOverwrite = kept.CanOverwrite;
    settings.ReadOnly = kept.ReadOnly;
    // Code, name and date are edited in EditSummary, so the sheet's copies may be older than the
    // document's.
    settings.Code = kept.Code;
    settings.Name = kept.Name;
    settings.Date = kept.Date;

    if (change.recalculate) {
        m_services.progress.ShowProgressWindow("再計算中です。", 0, false, false);
        CEstItemSet set(m_services.records);
        set.SetDefaultDBName(m_filePath);
        // Set before Open, because a recordset applies its sort when it is opened.
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        // Stays false when Open or the recalculation throws, so an exception and a failed result
        // take the same way back to kept.
        bool recalculated = false;
        try {
            set.Open();
            ++m_recalcRuns;
            recalculated = estdata::EditRunner(*m_engine, set).recalcAll().ok();
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        }
        m_services.progress.CloseProgressWindow();
        // The runner put the figures back and said why; the settings that overflowed go too.
        if (!recalculated)
            settings = kept;
    }
    RefreshTree();
    // The file holds the settings in force before any window is told: a list reads them from there.
    // (The settings run stores them once more and reports a file that cannot be written.)
    try {
        estdata::SaveEstSettings(m_services.records, m_filePath, settings);
    } catch (const platform::db::DbException&) {
    }

    // Every other window of every open file takes the settings and amounts again (hint 0x20); cover
    // windows also the captions and the era.
    framework::ChildFrame* own = GetParentFrame();
    // The frames are gathered before any of them is told, because an update may open or close
    // windows and disturb a walk over the window map. The QPointer becomes null for a frame closed
    // on the way, and the loop skips it.
    std::vector<QPointer<framework::ChildFrame>> frames;
    for (const services::CWindowMap* e : m_services.windowMap.AllWindows()) {
        // This view's own frame is passed over, except for a cover entry when the change concerns
        // covers. Entries of tree windows are left out in any case.
        const bool cover = e->key.kind == services::WindowKind::Cover;
        if (e->frame && e->key.kind != services::WindowKind::EstimateTree &&
            (e->frame != own || (cover && change.covers)))
            frames.push_back(e->frame);
    }
    for (const QPointer<framework::ChildFrame>& frame : frames)
        if (frame)
            if (framework::Document* d = frame->GetActiveDocument())
                d->UpdateAllViews(nullptr, 0x20, nullptr);
    if (change.reloadForms)
        if (QWidget* window = this->window())
            window->update();
    m_timers.setSingleShot(FocusTimer, 500);
}

void CEstTreeView::RestartAutoBackup(int minutes)
{
    RestartAutoBackupMs(tree::AutoBackupIntervalMs(minutes));
}

// The running timer is killed first, so a period of 0 switches the backup off and any other value
// starts a full new period: 300000 means five minutes from now.
void CEstTreeView::RestartAutoBackupMs(int periodMs)
{
    m_timers.killTimer(AutoBackupTimer);
    m_backupTimerMs = periodMs;
    if (m_backupTimerMs)
        m_timers.setTimer(AutoBackupTimer, m_backupTimerMs);
}

void CEstTreeView::AutoBackup()
{
    // One tick of the backup. It gathers the conditions, gives up quietly where no backup is due,
    // makes the copy, and shows a box only when that failed.
    CEstTreeDoc* doc = estDoc();
    if (!doc || !doc->database())
        return;
    const settings::SysSetData& system = m_services.settings.Sys();
    files::BackupConditions conditions;
    conditions.shownPath = doc->savedPath();
    // Kept in a variable because shownPath is filled with a substitute next, after which it no
    // longer tells whether the file was ever saved.
    const bool neverSaved = conditions.shownPath.empty();
    if (neverSaved) // backed up under a name of its own in the default estimate folder
        conditions.shownPath =
            files::NeverSavedBackupPath(system.DefaultPath, doc->DisplayName(), m_filePath);
    conditions.fileBackup = system.FileBackup;
    conditions.generations = system.BackupCnt;
    conditions.readOnlyView = doc->IsReadOnly() || !doc->openContext().forEdit;
    if (files::CheckBackup(conditions) != files::BackupSkip::None)
        return;
    platform::db::Database& db = *doc->database();
    if (db.transactionDepth() > 0)
        return; // a command is running: the next tick backs up its result
    std::error_code ec;
    // The size is that of the work copy, which can differ from the saved file by changes not saved
    // yet. The overload with an error code keeps a missing file from throwing.
    const std::uintmax_t size = std::filesystem::file_size(m_filePath, ec);
    if (ec)
        return; // no work copy: nothing to back up
    // An error is not handled on the spot: without the folder the backup cannot be written, and
    // its result is dealt with below.
    if (neverSaved)
        std::filesystem::create_directories(std::filesystem::path(conditions.shownPath).parent_path(), ec);

    // Told to the document before the copy starts, so the path is already known there if the copy
    // is broken off.
    if (neverSaved)
        doc->NoteNewFileBackup(conditions.shownPath);
    m_services.panes.ShowStatusProgress(true, "ファイルを自動バックアップ中です!");
    const files::BackupResult result =
        files::MakeBackup(db, conditions.shownPath, conditions.generations, size);
    // Taken down before any message box opens, so the status does not claim a running backup while
    // the user reads.
    m_services.panes.ShowStatusProgress(false, {});
    if (result.kind == files::BackupResult::Kind::CopyFailed ||
        result.kind == files::BackupResult::Kind::RotationFailed) {
        // A folder the user may not write refuses every backup alike: said once for the file, with
        // the folder's name (not that of the staging copy it refused), and the work goes on.
        const std::filesystem::path folder = settings::ExistingFolderFor(conditions.shownPath);
        // Looks for the cause behind the failure. If the folder exists and can be written, the
        // trouble lies elsewhere and the switch below reports it on every tick.
        if (!folder.empty() && !settings::CanWriteInFolder(folder)) {
            // Compares with the path last refused, so a backup that goes to another path is
            // reported anew.
            if (m_backupRefusedFor != conditions.shownPath) {
                m_backupRefusedFor = conditions.shownPath;
                m_services.prompter.MessageBox(std::string("ファイルのバックアップができませんでした\n") +
                                                   settings::FolderNotWritableText(folder),
                                               kBackupCaption, framework::MB_OK | framework::MB_ICONWARNING);
            }
            return;
        }
    }
    switch (result.kind) {
    case files::BackupResult::Kind::Made:
        m_backupRefusedFor.clear(); // a later refusal is news again
        break;
    case files::BackupResult::Kind::NoSpace:
        m_services.prompter.MessageBox("ﾃﾞｨｽｸの残量不足のためﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作成できませんでした。",
                                       kBackupCaption, framework::MB_OK | framework::MB_ICONWARNING);
        break;
    case files::BackupResult::Kind::CopyFailed:
        // The line break is added only together with a reason, so a message without one does not
        // end in an empty line.
        m_services.prompter.MessageBox(std::string("ファイルのバックアップができませんでした") +
                                           (result.reason.empty() ? std::string() : "\n" + result.reason),
                                       kBackupCaption, framework::MB_OK | framework::MB_ICONWARNING);
        break;
    case files::BackupResult::Kind::RotationFailed:
        // Names the file that stopped the rotation and treats the error code's value as an errno
        // to find the text. The temporary string behind c_str() lives until the whole call has
        // ended, which is long enough for Format.
        m_services.prompter.MessageBox(
            platform::Format("原因ﾌｧｲﾙ[%s]\n%s", result.file.c_str(),
                             settings::FileErrorCauseText(
                                 static_cast<int>(settings::FileErrorCauseFromErrno(result.ec.value())))
                                 .c_str()),
            kBackupCaption, framework::MB_OK | framework::MB_ICONWARNING);
        break;
    }
}
