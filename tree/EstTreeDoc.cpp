// The estimate document's open, save and close.
#include "tree/EstTreeDoc.h"

#include "data/BoundRecordset.h"
#include "data/EstSettingsFile.h"
#include "data/EstUpdateData.h"
#include "data/KosyuWinDt.h"
#include "data/ModifiedFlags.h"
#include "files/model/FileNameRules.h"
#include "files/model/OpenFileRegistry.h"
#include "files/model/OpenRoad.h"
#include "files/model/ReadOnlyFile.h"
#include "files/model/RecentFiles.h"
#include "files/model/SafeSave.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Statement.h"
#include "platform/text/Format.h"
#include "print/model/CaptionSetFile.h"
#include "services/PaneHostedView.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "tree/EstTreeView.h"
#include "tree/model/ClosePrompt.h"
#include "tree/model/TreeFileState.h"
#include "tree/model/TreeLoader.h"

#include <QPointer>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

CEstTreeDoc::CEstTreeDoc(services::WindowServices& services) : m_services(services)
{
}

std::string CEstTreeDoc::OpenFailureCause(const std::string& workPath, framework::FileKind kind,
                                          const platform::db::DbException& error)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(workPath, ec) && std::filesystem::file_size(workPath, ec) == 0 &&
        !ec)
        return "空のファイルです。";
    if (error.number() != platform::db::DbError::NotADatabase)
        return error.what();
    // A database file that cannot be read is damaged; anything else is no file of ours.
    static constexpr char kDatabaseHeader[] = "SQLite format 3";
    char header[sizeof kDatabaseHeader] = {};
    std::ifstream(workPath, std::ios::binary).read(header, sizeof header);
    if (std::memcmp(header, kDatabaseHeader, sizeof kDatabaseHeader) == 0)
        return "ファイルが壊れています。";
    return files::NotOurFileText(kind);
}

CEstTreeDoc::~CEstTreeDoc()
{
    removeNewFileBackups();
    unlockUserFile();
    if (m_inCrashList)
        m_services.openFiles.RemoveCrashRecoveryEntry(m_workPath);
}

bool CEstTreeDoc::askReadOnly(const std::string& shownPath)
{
    const int answer =
        m_services.prompter.MessageBox(platform::Format(kReadOnlyQuestion, shownPath.c_str()),
                                       kReadOnlyCaption, framework::MB_YESNO | framework::MB_ICONQUESTION);
    if (answer != framework::IDYES)
        return false;
    // Only the work copy becomes writable; the user's file keeps its attribute.
    std::error_code ec;
    std::filesystem::permissions(m_workPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    m_readOnly = true;
    openContext().readOnly = true;
    return true;
}

bool CEstTreeDoc::loadSettings(const std::string& shownPath)
{
    m_settings = m_services.settings.Sys().Est;
    print::CaptionSetFile captions(m_services.records);
    int loaded = 0;
    try {
        loaded = estdata::LoadEstSettings(m_services.records, m_workPath, &m_settings, captions, nullptr);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_ICONWARNING);
    }
    if (!loaded) {
        m_services.prompter.MessageBox(files::OpenRoad::CannotOpenText(shownPath));
        return false;
    }
    try {
        // The header's own fields: code, name and creation date (the header dialog shows them and
        // writes them back).
        auto st = m_db->prepare("SELECT Code, Name, Date FROM EstData LIMIT 1");
        if (st.step()) {
            m_settings.Code = st.columnText(0);
            settings::TrimString(m_settings.Code);
            m_settings.Name = st.columnText(1);
            m_settings.Date = estdata::BoundRecordset::DateOf(st.column(2));
        }
    } catch (const platform::db::DbException&) {
    }
    m_settings.WorkPath = m_workPath;
    m_settings.RealPath = m_shownPath; // the record's name for the user's file
    m_settings.NewFileState = m_direct && !openContext().recovered ? 1 : 0; // 1: made in this run
    m_settings.CanOverwrite = m_readOnly ? 0 : 1;
    m_settings.ReadOnly = m_readOnly ? 1 : 0;
    return true;
}

bool CEstTreeDoc::OnOpenDocument(const std::string& workPath)
{
    const framework::OpenContext& context = openContext();
    m_workPath = workPath;
    m_direct = context.direct;
    m_shownPath = context.shownPath.empty() && m_direct ? workPath : context.shownPath;
    m_readOnly = context.readOnly;
    m_fileKind = context.kind;
    // The file as the messages name it: a context without a shownPath stands for the opened file.
    const std::string& shownPath = m_shownPath.empty() ? workPath : m_shownPath;
    // The message names the file and, on a second line, why it cannot be opened.
    const auto fail = [&](const std::string& cause) {
        m_services.prompter.MessageBox(files::OpenRoad::CannotOpenText(shownPath) + "\n" + cause, {},
                                       framework::MB_ICONWARNING);
        return false;
    };
    const auto databaseFailed = [&](const platform::db::DbException& e) {
        if (e.number() != platform::db::DbError::FileNotFound)
            return fail(OpenFailureCause(workPath, m_fileKind, e));
        m_services.prompter.MessageBox(platform::Format(kFileGoneText, workPath.c_str()), {},
                                       framework::MB_ICONWARNING);
        return false;
    };
    // A user's file this user may not write is shown only when the user agrees, read-only; the
    // question comes before anything of the file is opened. No is the user's own answer: nothing more
    // to tell.
    if (files::IsReadOnlyFile(m_direct ? workPath : shownPath) && !askReadOnly(shownPath))
        return false;
    try {
        m_db = platform::db::Database::open(workPath);
        if (!m_db->tableExists("EstItem") || !m_db->tableExists("TreeData") || !m_db->tableExists("EstData"))
            return fail(files::NotOurFileText(m_fileKind));
        if (m_db->queryValue("SELECT COUNT(*) FROM EstData")->toInt64() == 0)
            return fail("ファイルが壊れています。"); // no header row: nothing of the file can be shown
        // The tree is read here, once, for the window; the walk of its rows finds rows in a circle,
        // which neither the tree nor a recalculation reaches.
        bool looped = false;
        try {
            tree::TreeSnapshot read = tree::LoadTree(*m_db, m_fileKind, tree::LoopCheck::Check);
            looped = read.looped;
            if (!looped) {
                m_openedTree = std::move(read);
                m_openedTreeAt = m_db->changeCounter();
            }
        } catch (const platform::db::DbException&) {
            // A tree that cannot be read is reported by the window that reads it; the links are
            // checked all the same.
            looped = tree::HasLoopedRows(*m_db);
        }
        if (looped)
            return fail("ファイルが壊れています。"); // rows the tree and a recalculation cannot reach
    } catch (const platform::db::DbException& e) {
        m_db.reset();
        return databaseFailed(e);
    }

    try {
        if (tree::EnsureTopRow(*m_db))
            m_services.modifiedFlags.raise(m_workPath);
    } catch (const platform::db::DbException& e) {
        return databaseFailed(e);
    }
    if (!loadSettings(shownPath))
        return false;

    // The entries the open road made are the document's from here on.
    m_registered = context.forEdit;
    m_inCrashList = context.normal;
    Document::OnOpenDocument(workPath);
    if (context.forEdit && !m_direct)
        lockUserFile();
    if (context.recovered || m_services.modifiedFlags.isModified(m_workPath))
        SetModifiedFlag(true); // a recovered work copy holds changes nobody saved
    return true;
}

std::optional<tree::TreeSnapshot> CEstTreeDoc::takeOpenedTree()
{
    std::optional<tree::TreeSnapshot> taken = std::move(m_openedTree);
    m_openedTree.reset();
    if (taken && (!m_db || m_db->changeCounter() != m_openedTreeAt))
        taken.reset();
    return taken;
}

void CEstTreeDoc::unregister()
{
    if (m_registered) {
        m_registered = false;
        m_services.openFiles.UnregisterOpenFile(m_shownPath.empty() ? m_workPath : m_shownPath);
    }
}

bool CEstTreeDoc::OnSaveDocument(const std::string& path)
{
    if (!m_db)
        return false;
    const bool toWorkPath = path == m_workPath;
    const std::string target = toWorkPath ? savedPath() : path;
    if (!target.empty()) {
        const files::SaveOutcome outcome = WriteCopy(target);
        if (!outcome.ok) {
            m_services.prompter.MessageBox(outcome.reason, {}, framework::MB_ICONWARNING);
            return false;
        }
    }
    if (!Document::OnSaveDocument(path))
        return false;
    if (toWorkPath && m_lockFd >= 0)
        lockUserFile(); // the save put a new file in the old one's place
    m_services.modifiedFlags.clear(m_workPath);
    return true;
}

bool CEstTreeDoc::DoFileSave()
{
    if (m_saveCommand)
        return m_saveCommand(*this);
    return Document::DoFileSave();
}

bool CEstTreeDoc::PrepareSave(const platform::WindowPlacement& mainWindow)
{
    // A cell of the file's detail windows that is being typed into is stored, so the save takes it.
    EstUpdateData keep;
    keep.m_filePath = m_workPath;
    keep.m_flags = EstUpdateData::KeepCursor;
    m_services.windowMap.SendUpdateToWindows(keep, 0);
    try {
        CKosyuWinDt set(m_services.records);
        set.SetDefaultDBName(m_workPath);
        set.Open();
        const double ratio = m_treeWidthPercent / 100.0;
        set.SavePlacement(0, &mainWindow, &ratio, "");
        set.Close();
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_ICONWARNING);
        return false;
    }
    for (framework::View* v : views())
        if (auto* tree = dynamic_cast<CEstTreeView*>(v))
            if (!tree->SaveTreeState())
                return false;
    return true;
}

files::SaveOutcome CEstTreeDoc::WriteCopy(const std::string& target)
{
    if (!m_db)
        return {false, "ファイルが開かれていません。"};
    return files::SaveDatabaseCopy(*m_db, target);
}

void CEstTreeDoc::Saved(const std::string& target)
{
    const bool newName = m_direct || settings::PathIdentity(target) != settings::PathIdentity(m_shownPath);
    if (newName) {
        // The file now lives under the new name: the table of open estimates, the lock, the lists.
        files::OpenFileRegistry& openFiles = m_services.openFiles;
        if (m_registered) {
            unregister();
            if (openFiles.RegisterOpenFile(target, m_workPath) ==
                platform::OpenFileTable::RegisterResult::Registered)
                m_registered = true;
        }
        m_shownPath = target;
        m_direct = false;
        removeNewFileBackups();          // its backups are made beside the saved file from now on
        openContext().recovered = false; // what was recovered is saved now
        m_settings.RealPath = target;
        if (m_settings.NewFileState == 1)
            m_settings.NewFileState = 2;
        m_settings.CanOverwrite = 1;
        if (m_fileKind == framework::FileKind::Estimate)
            m_services.recentFiles.AddRecentFile(target);
        SetTitle(GetTitle());
        if (m_readOnly)
            SetReadOnly(false);
    }
    if (openContext().forEdit)
        lockUserFile(); // a new file took the old one's place
    ClearFileModified();
    // Every window of the file learns that its state changed (title, read-only).
    for (framework::View* v : views())
        if (auto* tree = dynamic_cast<CEstTreeView*>(v))
            tree->UpdateTitle(false);
}

void CEstTreeDoc::lockUserFile()
{
    unlockUserFile();
    if (m_shownPath.empty())
        return;
    const int fd = ::open(m_shownPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        ::close(fd); // another program holds a write lock: the file opens all the same
        return;
    }
    m_lockFd = fd;
}

void CEstTreeDoc::unlockUserFile()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd); // closing releases the lock
        m_lockFd = -1;
    }
}

void CEstTreeDoc::removeNewFileBackups()
{
    for (const std::string& backup : m_newFileBackups)
        files::RemoveBackups(backup);
    m_newFileBackups.clear();
}

void CEstTreeDoc::OnCloseDocument()
{
    unlockUserFile();
    unregister();
    Document::OnCloseDocument();
}

void CEstTreeDoc::SetPathName(const std::string& path)
{
    Document::SetPathName(path);
    if (!m_shownPath.empty())
        SetTitle(std::filesystem::path(m_shownPath).filename().string());
}

void CEstTreeDoc::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_settings.ReadOnly = readOnly ? 1 : 0;
    for (framework::View* view : views())
        if (auto* tree = dynamic_cast<CEstTreeView*>(view))
            tree->UpdateTitle(false);
}

bool CEstTreeDoc::IsFileModified() const
{
    return IsModified() || m_services.modifiedFlags.isModified(m_workPath);
}

void CEstTreeDoc::ClearFileModified()
{
    SetModifiedFlag(false);
    m_services.modifiedFlags.clear(m_workPath);
}

std::string CEstTreeDoc::DisplayName() const
{
    return m_settings.Name.empty() ? GetTitle() : m_settings.Name;
}

bool CEstTreeDoc::CanCloseFrame(framework::ChildFrame* frame)
{
    return closeQuestion(frame, true);
}

bool CEstTreeDoc::closeQuestion(framework::ChildFrame* frame, bool hostedHides)
{
    CEstTreeView* view = nullptr;
    for (framework::View* v : views())
        if (auto* tree = dynamic_cast<CEstTreeView*>(v))
            view = tree;
    // What is typed into a cell of the file's detail windows but not yet left is stored first, so
    // that the question sees it and the save takes it.
    EstUpdateData keep;
    keep.m_filePath = m_workPath;
    keep.m_flags = EstUpdateData::KeepCursor;
    m_services.windowMap.SendUpdateToWindows(keep, 0);
    tree::CloseState state;
    state.hosted = hostedHides && view && view->isInPane();
    state.modified = IsFileModified();
    state.readOnly = m_readOnly;
    state.previewRunning = m_previewRunning;
    state.estimateName = DisplayName();
    if (state.hosted) {
        if (frame)
            frame->hide();
        return false;
    }
    const tree::CloseOutcome outcome = tree::RunClosePrompt(m_services.prompter, state, [&] {
        if (view)
            view->SaveTreeState();
        return DoFileSave();
    });
    if (!tree::ClosesWindow(outcome))
        return false;
    // No: the changes stay in the work copy, which is dropped; the user's file keeps its last save.
    ClearFileModified();
    closeOtherWindows();
    return true;
}

bool CEstTreeDoc::SaveModified()
{
    // The framework's save-all path (the program ends) asks even for a window in the pane.
    return closeQuestion(nullptr, false);
}

void CEstTreeDoc::closeOtherWindows()
{
    std::vector<QPointer<framework::ChildFrame>> frames;
    for (const services::CWindowMap* e : m_services.windowMap.WindowsOfFile(m_workPath))
        if (e->key.kind != services::WindowKind::EstimateTree && e->frame)
            frames.push_back(e->frame);
    for (const QPointer<framework::ChildFrame>& f : frames)
        if (f)
            f->close();
}
