// Saving and backing up through temporary files.
#include "files/model/SafeSave.h"

#include "data/FileTotals.h"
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

std::filesystem::path BackupStagingPath(const std::string& shownPath)
{
    const std::filesystem::path user(shownPath);
    return user.parent_path() /
           ("." + user.filename().string() + ".Bak-new-" + std::to_string(static_cast<long>(::getpid())));
}

int RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string name = target.filename().string();
    const std::string stagePrefix = "." + name + ".Bak-new-";
    // The temporaries of a staging copy: ".." + name + ".Bak-new-<pid>.tmp-<pid>-…".
    const std::string stageTempPrefix = "." + stagePrefix;
    return platform::files::removeDeadWritersFiles(
        target.has_parent_path() ? target.parent_path() : ".",
        {platform::files::temporaryPrefix(target), stagePrefix, stageTempPrefix});
}

SaveOutcome SaveDatabaseCopy(platform::db::Database& db, const std::filesystem::path& target)
{
    SaveOutcome outcome;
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

std::optional<BackupResult> RotateBackups(const std::string& shownPath, int generations)
{
    const auto failed = [](std::string file, std::error_code ec) {
        BackupResult r;
        r.kind = BackupResult::Kind::RotationFailed;
        r.file = std::move(file);
        r.ec = ec;
        return r;
    };
    std::optional<BackupResult> result;
    for (int n = generations; n >= 1; --n) {
        const std::string from = settings::BackupFileName(shownPath, n);
        const std::string to = settings::BackupFileName(shownPath, n + 1);
        std::error_code ec;
        if (std::filesystem::exists(to, ec) && !std::filesystem::remove(to, ec)) {
            result = failed(to, ec);
            break;
        }
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::rename(from, to, ec);
            if (ec) {
                result = failed(to + " or " + from, ec);
                break;
            }
        }
    }
    const std::string beyond = settings::BackupFileName(shownPath, generations + 1);
    std::error_code ec;
    if (std::filesystem::exists(beyond, ec) && !std::filesystem::remove(beyond, ec) && !result)
        result = failed(beyond, ec);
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
           const std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>& freeSpace)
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
    if (std::optional<BackupResult> rotation = RotateBackups(shownPath, generations)) {
        std::filesystem::remove(stage, ec);
        return *rotation;
    }
    std::filesystem::rename(stage, settings::BackupFileName(shownPath, 1), ec);
    if (ec) {
        std::filesystem::remove(stage, ec);
        result.kind = BackupResult::Kind::CopyFailed;
        result.file = settings::BackupFileName(shownPath, 1);
        result.reason = ec.message();
    }
    return result;
}

} // namespace files
