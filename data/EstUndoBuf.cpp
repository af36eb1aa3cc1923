// CEstUndoBuf: the undo database of the run, undo steps per file and the whole-file snapshot.
#include "data/EstUndoBuf.h"

#include "data/BoundRecordset.h"
#include "data/SeedFiles.h"
#include "data/UndoDataSet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "platform/files/Temporaries.h"
#include "settings/AppPaths.h"
#include "settings/WorkCopyName.h"

#include <filesystem>

using platform::db::Database;
using platform::db::DbException;
using platform::db::Value;

namespace {

constexpr const char* kUndoCopyFailed = "アンドゥファイル(UnDoDt)のコピーができませんでした。\n"
                                        "ディスクの残量不足の可能性が有ります。\nQuovexを終了します。";

} // namespace

CEstUndoBuf::CEstUndoBuf(estdata::RecordsetHost& records, estdata::FileWindows* windows)
    : m_records(records), m_pWindows(windows)
{
}

CEstUndoBuf::~CEstUndoBuf()
{
    if (!m_pSet)
        return;
    m_pSet->Close();
    m_pSet.reset();
    std::error_code ec;
    std::filesystem::remove(m_strUndoPath, ec);
}

std::string CEstUndoBuf::GetWorkFolder()
{
    const std::filesystem::path folder =
        settings::AppPaths::WorkFolderOf(m_records.dataFolder(), settings::AppPaths::SafeUserName());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

std::string CEstUndoBuf::OpenUndoDb()
{
    if (!m_pSet) {
        std::error_code ec;
        // The host in the name keeps the start-up clean-up of another computer or namespace sharing the
        // folder from taking the database of an instance it cannot see.
        const std::filesystem::path path =
            settings::ReserveWorkCopyPath(GetWorkFolder(), platform::files::hostTag() + "_UnDoDt.$$$", ec);
        try {
            if (ec)
                throw DbException(platform::db::DbError::CannotOpen, ec.message());
            estdata::CreateFromSeed(path, "EstData.sql", true);
        } catch (const DbException&) {
            if (!path.empty())
                std::filesystem::remove(path, ec);
            m_records.fatalExit(kUndoCopyFailed);
            throw;
        }
        m_strUndoPath = path.string();
        m_pSet = std::make_unique<CUndoDataSet>(m_records);
    }
    if (!m_pSet->IsOpen()) {
        m_pSet->SetDefaultDBName(m_strUndoPath);
        m_pSet->Open();
        // A scratch file of the run, deleted at exit: a crash loses nothing in it, so it need not
        // wait for the disk, and its rollback journal can stay in memory.
        m_pSet->database()->execute("PRAGMA synchronous = OFF");
        m_pSet->database()->execute("PRAGMA journal_mode = MEMORY");
    }
    return m_strUndoPath;
}

std::shared_ptr<Database> CEstUndoBuf::fileDatabase(estdata::BoundRecordset* set, const std::string& path)
{
    if (set && set->IsOpen())
        return set->database();
    return estdata::BoundRecordset::openDatabase(path);
}

std::string CEstUndoBuf::SaveUndoStep(estdata::BoundRecordset* source, const std::string& path,
                                      const std::string& key, int kind)
{
    const std::string undoPath = OpenUndoDb();
    const std::shared_ptr<Database> file = fileDatabase(source, path);
    {
        // The copies write the undo database alone: no watch need look at their rows.
        platform::db::PausedRowWatches paused(*file);
        m_pSet->SaveStep(*file, path, key, kind);
    }
    // Undoing the new step puts its tables back as they are now: from here until it is undone or
    // dropped, nothing written to them counts for the steps below, whose watches are set aside.
    const int step = static_cast<int>(m_pSet->LastSavedStep());
    const int mask = estdata::UndoTableMask(kind);
    for (auto& [older, edited] : m_edited)
        if (older != step && edited.watch && edited.watch->enabled() && (edited.watch->mask() & mask) &&
            edited.file.lock() == file) {
            edited.watch->setEnabled(false);
            m_setAside[step].push_back(older);
        }
    return undoPath;
}

std::string CEstUndoBuf::SaveUndoStepById(estdata::BoundRecordset* source, const std::string& path, long key,
                                          int kind)
{
    return SaveUndoStep(source, path, std::to_string(key), kind);
}

int CEstUndoBuf::LastSavedStep() const
{
    return m_pSet && m_pSet->LastSavedStep() > 0 ? static_cast<int>(m_pSet->LastSavedStep()) : -1;
}

int CEstUndoBuf::GetLastUndoStep(const std::string& path, const std::string& key, int* kind, int* step)
{
    if (!m_pSet || !m_pSet->IsOpen())
        return 0;
    long k = 0;
    long n = 0;
    if (!m_pSet->FindLastStep(path, key, &k, &n))
        return 0;
    *kind = static_cast<int>(k);
    *step = static_cast<int>(n);
    return 1;
}

int CEstUndoBuf::GetLastUndoStepById(const std::string& path, long key, int* kind, int* step)
{
    return GetLastUndoStep(path, std::to_string(key), kind, step);
}

int CEstUndoBuf::Undo(estdata::BoundRecordset* target, const std::string& path, const std::string& key)
{
    int kind = 0;
    int step = 0;
    if (!GetLastUndoStep(path, key, &kind, &step))
        return 1;
    const std::vector<std::uintptr_t> kept = CloseWindowsMissingFromStep(path, kind, step);
    {
        const std::shared_ptr<Database> file = fileDatabase(target, path);
        // The restore puts back rows as they were when the step was saved: no watch notes them.
        platform::db::PausedRowWatches paused(*file);
        m_pSet->RestoreStep(*file, path, key, kind, step);
    }
    stepGone(step);
    m_records.markModified(path);
    // The covers kept read their rows as the step left them.
    for (const std::uintptr_t window : kept)
        m_pWindows->refreshCoverWindow(window);
    return 1;
}

int CEstUndoBuf::UndoById(estdata::BoundRecordset* target, const std::string& path, long key)
{
    return Undo(target, path, std::to_string(key));
}

int CEstUndoBuf::DropUndoStep(const std::string& path, const std::string& key, int kind, int step)
{
    if (!m_pSet || !m_pSet->IsOpen())
        return 0;
    const int dropped = m_pSet->DropStep(path, key, kind, step);
    if (dropped)
        stepGone(step);
    return dropped;
}

void CEstUndoBuf::stepGone(int step)
{
    m_edited.erase(step);
    const auto aside = m_setAside.find(step);
    if (aside == m_setAside.end())
        return;
    for (const int older : aside->second)
        if (const auto edited = m_edited.find(older); edited != m_edited.end() && edited->second.watch)
            edited->second.watch->setEnabled(true);
    m_setAside.erase(aside);
}

void CEstUndoBuf::StepEdited(estdata::BoundRecordset* source, const std::string& path, int kind, int step)
{
    m_edited.erase(step);
    if (!m_pSet || !m_pSet->IsOpen())
        return;
    try {
        const std::shared_ptr<Database> file = fileDatabase(source, path);
        Edited edited{file, 0, nullptr};
        if (file.use_count() > 1) {
            // A connection others hold on to, which later writes go through: watched from here.
            edited.watch = std::make_unique<estdata::UndoEditWatch>(*file, kind);
        } else {
            // Opened for this call alone: nothing would watch the file after it, so the image is a
            // copy.
            m_pSet->KeepEditedImage(*file, kind, step);
        }
        edited.changes = file->changeCounter();
        m_edited[step] = std::move(edited);
    } catch (const DbException&) {
        // No image: the undo of this step asks nothing.
    }
}

bool CEstUndoBuf::ChangedSinceStep(estdata::BoundRecordset* target, const std::string& path,
                                   const std::string& key)
{
    int kind = 0;
    int step = 0;
    if (!GetLastUndoStep(path, key, &kind, &step))
        return false;
    const auto edited = m_edited.find(step);
    if (edited == m_edited.end())
        return false;
    try {
        const std::shared_ptr<Database> file = fileDatabase(target, path);
        const bool sameConnection = edited->second.file.lock() == file;
        const bool nothingWritten = sameConnection && file->changeCounter() == edited->second.changes;
        if (const auto& watch = edited->second.watch) {
            // Told by the watch on the connection the edit was made on; where it cannot tell (the
            // file was closed in between, another connection wrote it), the undo asks.
            if (!sameConnection || !watch->sawEveryWrite(*file))
                return true;
            return !nothingWritten && watch->changedIn(*file);
        }
        if (nothingWritten)
            return false; // nothing written since the image
        return m_pSet->ChangedSinceImage(*file, kind, step);
    } catch (const DbException&) {
        return false;
    }
}

std::string CEstUndoBuf::SaveFileSnapshot(const std::string& path)
{
    OpenUndoDb();
    const std::shared_ptr<Database> file = estdata::BoundRecordset::openDatabase(path);
    platform::db::PausedRowWatches paused(*file);
    m_pSet->SaveStep(*file, path, "0", estdata::kUndoFileSnapshot);
    return path;
}

int CEstUndoBuf::RestoreFileSnapshot(const std::string& path)
{
    if (!m_pSet || !m_pSet->IsOpen())
        return 0;
    long kind = 0;
    long step = 0;
    if (!m_pSet->FindStepByOrder(path, estdata::kUndoSnapshotOrder, &kind, &step))
        return 0;
    const std::shared_ptr<Database> file = estdata::BoundRecordset::openDatabase(path);
    // Back to the rows as they were at the snapshot: no watch notes them.
    platform::db::PausedRowWatches paused(*file);
    m_pSet->RestoreStep(*file, path, "0", estdata::kUndoFileSnapshot, step);
    return 1;
}

std::vector<std::uintptr_t> CEstUndoBuf::CloseWindowsMissingFromStep(const std::string& path, int kind,
                                                                     long step)
{
    std::vector<std::uintptr_t> kept;
    if (!m_pWindows || !m_pSet || !m_pSet->IsOpen())
        return kept;
    Database& undo = *m_pSet->database();
    const bool covers = (estdata::UndoTableMask(kind) & estdata::kUndoCoverMask) != 0;
    const std::string suffix = "_" + std::to_string(step);
    for (const estdata::FileWindow& window : m_pWindows->fileWindows(path)) {
        if (covers && window.kind == estdata::FileWindow::Kind::Cover) {
            const std::string snapshot = platform::db::quotedName("HyosiTable" + suffix);
            bool present =
                undo.queryValue("SELECT 1 FROM " + snapshot + " WHERE HyosiName = ?1 COLLATE NOCASE",
                                {Value(window.coverName)})
                    .has_value();
            if (!present) {
                // Renamed since the step: the sheet of the same TableID is still there.
                auto file = estdata::BoundRecordset::openDatabase(path, true);
                const auto id = file->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = ?1",
                                                 {Value(window.coverName)});
                present =
                    id &&
                    undo.queryValue("SELECT 1 FROM " + snapshot + " WHERE TableID = ?1", {*id}).has_value();
            }
            if (present)
                kept.push_back(window.id);
            else
                m_pWindows->closeWindow(window.id);
        } else if (!covers && window.kind == estdata::FileWindow::Kind::Detail) {
            const bool present =
                undo.queryValue("SELECT 1 FROM " + platform::db::quotedName("TreeData" + suffix) +
                                    " WHERE KosyuID = ?1",
                                {Value(static_cast<std::int64_t>(window.nodeId))})
                    .has_value();
            if (!present)
                m_pWindows->closeWindow(window.id);
        }
    }
    return kept;
}
