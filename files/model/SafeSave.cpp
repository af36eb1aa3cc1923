// Saving and backing up through temporary files.
#include "files/model/SafeSave.h"

#include "data/FileTotals.h"
#include "files/model/ReadOnlyFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/files/Temporaries.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "settings/FileKinds.h"

#include <QStorageInfo>
#include <QString>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// ".<name>.Bak-new-": the start of the names of the staging copies of target's backups.
std::string stagingPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + ".Bak-new-";
}

// Whether the file is a whole database (it opens and passes SQLite's integrity check).
bool wholeDatabase(const std::filesystem::path& path)
{
    try {
        return platform::db::Database::open(path, platform::db::OpenMode::ReadOnly)->integrityCheck();
    } catch (const platform::db::DbException&) {
        return false;
    }
}

// A backup killed after it had moved every generation up left no generation 1, and its copy under the
// staging name, where it appears only complete: renaming that copy into generation 1 was all it had
// left to do. The newest such copy of a writer that no longer runs is taken, when it is a whole
// database; the others go with the dead writers' temporaries.
void finishKilledBackup(const std::filesystem::path& target)
{
    const std::filesystem::path first = settings::BackupFileName(target.string(), 1);
    std::error_code ec;
    if (std::filesystem::symlink_status(first, ec).type() != std::filesystem::file_type::not_found)
        return; // there, or it cannot be told
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = stagingPrefix(target);
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::optional<platform::files::Writer> writer = platform::files::writerAfter(name, prefix);
        std::error_code fileEc;
        if (!writer || writer->end != name.size() || !entry.is_regular_file(fileEc) ||
            entry.is_symlink(fileEc) || !platform::files::writerGone(*writer))
            continue;
        const std::filesystem::file_time_type time = entry.last_write_time(fileEc);
        if (!fileEc && (!newest || time > newestTime)) {
            newest = entry.path();
            newestTime = time;
        }
    }
    if (!newest || !wholeDatabase(*newest))
        return;
    std::filesystem::rename(*newest, first, ec);
    if (!ec)
        platform::files::syncFolder(folder);
}

} // namespace

std::filesystem::path BackupStagingPath(const std::string& shownPath)
{
    const std::filesystem::path user(shownPath);
    return user.parent_path() / (stagingPrefix(user) + platform::files::writerTag());
}

int RemoveStaleTemporaries(const std::filesystem::path& target)
{
    finishKilledBackup(target);
    const std::string stagePrefix = stagingPrefix(target);
    // The temporaries of a staging copy: ".." + name + ".Bak-new-<writer>.tmp-<writer>-…".
    const std::string stageTempPrefix = "." + stagePrefix;
    return platform::files::removeDeadWritersFiles(
        target.has_parent_path() ? target.parent_path() : ".",
        {platform::files::temporaryPrefix(target), stagePrefix, stageTempPrefix});
}

SaveOutcome SaveDatabaseCopy(platform::db::Database& db, const std::filesystem::path& target)
{
    SaveOutcome outcome;
    // A file this user may not write is never replaced, though the folder would let a rename over it.
    if (IsReadOnlyFile(target)) {
        outcome.reason = ReadOnlyTargetText(target.string());
        return outcome;
    }
    RemoveStaleTemporaries(target);
    try {
        // Inside a transaction the copy is refused below; nothing is written before that.
        if (db.transactionDepth() == 0 && db.tableExists("EstItem") && db.tableExists("EstData") &&
            db.tableExists("TreeData"))
            estdata::StoreFileTotals(db);
        db.copyTo(target);
        outcome.ok = true;
    } catch (const platform::db::DbException& e) {
        outcome.reason = e.description();
    }
    return outcome;
}

bool IsOnReadOnlyMedia(const std::string& folder)
{
    const QStorageInfo storage(QString::fromStdString(folder));
    return storage.isValid() && storage.isReadOnly();
}

BackupSkip CheckBackup(const BackupConditions& c,
                       const std::function<bool(const std::string&)>& readOnlyMedia)
{
    if (c.shownPath.empty())
        return BackupSkip::NoShownPath;
    if ((c.fileBackup & 1) == 0)
        return BackupSkip::Disabled;
    if (c.readOnlyView)
        return BackupSkip::ReadOnlyView;
    const std::string folder = std::filesystem::path(c.shownPath).parent_path().string();
    if (readOnlyMedia ? readOnlyMedia(folder) : IsOnReadOnlyMedia(folder))
        return BackupSkip::ReadOnlyMedia;
    if (c.generations <= 0)
        return BackupSkip::NoGenerations;
    return BackupSkip::None;
}

namespace {

BackupResult rotationFailed(std::string file, std::error_code ec)
{
    BackupResult r;
    r.kind = BackupResult::Kind::RotationFailed;
    r.file = std::move(file);
    r.ec = ec;
    return r;
}

void before(const BackupStepHook& hook, BackupStep step, const std::filesystem::path& path)
{
    if (hook)
        hook(step, path);
}

} // namespace

std::optional<BackupResult> RotateBackups(const std::string& shownPath, int generations,
                                          const BackupStepHook& beforeStep)
{
    const auto name = [&](int n) { return settings::BackupFileName(shownPath, n); };
    std::error_code ec;
    int missing = 1; // the first generation that is not there
    while (missing <= generations && std::filesystem::exists(name(missing), ec))
        ++missing;
    bool changed = false;
    std::optional<BackupResult> result;
    if (missing > generations) {
        // Every kept generation is there: one past the count goes (it is none of them), and the oldest
        // is then replaced by the one before it, by the first rename below.
        if (std::filesystem::exists(name(generations + 1), ec)) {
            before(beforeStep, BackupStep::Remove, name(generations + 1));
            if (std::filesystem::remove(name(generations + 1), ec))
                changed = true;
            else
                result = rotationFailed(name(generations + 1), ec);
        }
        missing = generations;
    }
    // Each rename replaces its target in one step (rename(2)): a generation leaves its number only
    // when it appears under the next one, and the oldest only when the one before it takes its place.
    for (int n = missing - 1; n >= 1 && !result; --n) {
        before(beforeStep, BackupStep::Rename, name(n + 1));
        std::filesystem::rename(name(n), name(n + 1), ec);
        if (ec)
            result = rotationFailed(name(n + 1) + " or " + name(n), ec);
        else
            changed = true;
    }
    if (changed) {
        const std::filesystem::path folder = std::filesystem::path(shownPath).parent_path();
        before(beforeStep, BackupStep::SyncFolder, folder);
        platform::files::syncFolder(folder);
    }
    return result;
}

void RemoveBackups(const std::string& shownPath)
{
    const std::filesystem::path path(shownPath);
    const std::string prefix = path.filename().string() + ".Bak";
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos &&
            entry.is_regular_file(ec))
            found.push_back(entry.path());
    }
    for (const std::filesystem::path& backup : found)
        std::filesystem::remove(backup, ec);
}

BackupResult
MakeBackup(platform::db::Database& db, const std::string& shownPath, int generations, std::uintmax_t workSize,
           const std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>& freeSpace,
           const BackupStepHook& beforeStep)
{
    BackupResult result;
    const std::filesystem::path folder = std::filesystem::path(shownPath).parent_path();
    const std::optional<std::uintmax_t> space =
        freeSpace ? freeSpace(folder) : std::optional<std::uintmax_t>(platform::shell::freeSpace(folder));
    if (space && *space <= workSize) {
        result.kind = BackupResult::Kind::NoSpace;
        result.file = settings::BackupFileName(shownPath, 1);
        return result;
    }
    const std::filesystem::path stage = BackupStagingPath(shownPath);
    RemoveStaleTemporaries(shownPath);
    try {
        db.copyTo(stage);
    } catch (const platform::db::DbException& e) {
        result.kind = BackupResult::Kind::CopyFailed;
        result.file = settings::BackupFileName(shownPath, 1);
        result.reason = e.description();
        return result;
    }
    std::error_code ec;
    if (std::optional<BackupResult> rotation = RotateBackups(shownPath, generations, beforeStep)) {
        std::filesystem::remove(stage, ec);
        return *rotation;
    }
    const std::string newest = settings::BackupFileName(shownPath, 1);
    before(beforeStep, BackupStep::Rename, newest);
    std::filesystem::rename(stage, newest, ec);
    if (ec) {
        std::filesystem::remove(stage, ec);
        result.kind = BackupResult::Kind::CopyFailed;
        result.file = newest;
        result.reason = ec.message();
        return result;
    }
    before(beforeStep, BackupStep::SyncFolder, folder);
    platform::files::syncFolder(folder);
    return result;
}

} // namespace files
