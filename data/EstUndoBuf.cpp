// CEstUndoBuf: the undo database of the run, undo steps per file and the whole-file snapshot.
#include "data/EstUndoBuf.h"

#include "data/BoundRecordset.h"
#include "data/SeedFiles.h"
#include "data/UndoDataSet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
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
        const std::filesystem::path path = settings::ReserveWorkCopyPath(GetWorkFolder(), "UnDoDt.$$$", ec);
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
    m_pSet->SaveStep(*file, path, key, kind);
    startChangeLog(file, static_cast<int>(m_pSet->LastSavedStep()));
    return undoPath;
}

void CEstUndoBuf::startChangeLog(const std::shared_ptr<Database>& file, int step)
{
    // A connection keeps one log: that of an older step whose edit never reported is ended by this.
    for (auto it = m_logged.begin(); it != m_logged.end();)
        it = it->second.file.lock() == file || it->second.file.expired() ? m_logged.erase(it) : std::next(it);
    try {
        m_logged[step] = Logged{file, file->startChangeLog(), file->dataVersion()};
    } catch (const DbException&) {
        m_logged.erase(step);
        // No log: the step's image will be a whole copy.
    }
}

void CEstUndoBuf::endChangeLog(int step, Database* file, int kind,
                               std::optional<estdata::UndoChangedRows>* written)
{
    const auto found = m_logged.find(step);
    if (found == m_logged.end())
        return;
    const Logged logged = found->second;
    m_logged.erase(found);
    const std::shared_ptr<Database> connection = logged.file.lock();
    if (!connection)
        return;
    if (written && connection.get() == file && connection->dataVersion() == logged.dataVersion) {
        estdata::UndoChangedRows rows;
        bool complete = true;
        const int mask = estdata::UndoTableMask(kind);
        for (int i = 0; i < estdata::kUndoTableCount && complete; ++i) {
            if (!(mask & (1 << i)))
                continue;
            auto noted = connection->changeLogRows(logged.log, estdata::kUndoTables[i]);
            complete = noted.has_value();
            if (noted)
                rows[estdata::kUndoTables[i]] = std::move(*noted);
        }
        if (complete)
            *written = std::move(rows);
    }
    connection->endChangeLog(logged.log);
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
    CloseWindowsMissingFromStep(path, kind, step);
    endChangeLog(step);
    m_pSet->RestoreStep(*fileDatabase(target, path), path, key, kind, step);
    m_edited.erase(step);
    m_records.markModified(path);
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
    if (dropped) {
        m_edited.erase(step);
        endChangeLog(step);
    }
    return dropped;
}

void CEstUndoBuf::StepEdited(estdata::BoundRecordset* source, const std::string& path, int kind, int step)
{
    m_edited.erase(step);
    if (!m_pSet || !m_pSet->IsOpen()) {
        endChangeLog(step);
        return;
    }
    try {
        const std::shared_ptr<Database> file = fileDatabase(source, path);
        std::optional<estdata::UndoChangedRows> written;
        endChangeLog(step, file.get(), kind, &written);
        m_pSet->KeepEditedImage(*file, kind, step, written ? &*written : nullptr);
        m_edited[step] = Edited{file, file->changeCounter()};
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
        if (edited->second.file.lock() == file && file->changeCounter() == edited->second.changes)
            return false; // nothing written since the image
        return m_pSet->ChangedSinceImage(*file, kind, step);
    } catch (const DbException&) {
        return false;
    }
}

std::string CEstUndoBuf::SaveFileSnapshot(const std::string& path)
{
    OpenUndoDb();
    m_pSet->SaveStep(*estdata::BoundRecordset::openDatabase(path), path, "0", estdata::kUndoFileSnapshot);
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
    m_pSet->RestoreStep(*estdata::BoundRecordset::openDatabase(path), path, "0", estdata::kUndoFileSnapshot,
                        step);
    return 1;
}

void CEstUndoBuf::CloseWindowsMissingFromStep(const std::string& path, int kind, long step)
{
    if (!m_pWindows || !m_pSet || !m_pSet->IsOpen())
        return;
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
                m_pWindows->refreshCoverWindow(window.id);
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
}
