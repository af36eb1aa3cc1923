// Writing an open estimate's work copy to the user's file and making the automatic backups, so that
// no failure or crash at any moment leaves a half-written file: every copy goes to a temporary file
// in the target's folder (through the SQLite backup API, so it is the last committed state), is
// synced, and only then renamed over the target.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace platform::db {
class Database;
}

namespace files {

struct SaveOutcome
{
    bool ok = false;
    // Why it failed, for the user (the target's name and the cause); empty on success.
    std::string reason;
};

// Writes db to target. An estimate or master file first gets its totals' copies (EstData.MKin/GKin,
// TreeData.Kingaku1/2) brought in step with its lines (estdata::StoreFileTotals), so that every saved
// file carries them right for whatever reads those columns; that write raises no modified flag and
// records no undo step. On failure target is exactly as it was. Temporaries that earlier runs of the
// program left beside target when they were killed (".<name>.tmp-<writer>-…" of a process that no longer
// runs) are removed first. A target this user may not write (IsReadOnlyFile) is never replaced: the outcome
// says so, and nothing is written.
SaveOutcome SaveDatabaseCopy(platform::db::Database& db, const std::filesystem::path& target);

// Removes what killed saves, backups, conversions and repairs of target left beside it:
// ".<file name of target>.tmp-<writer>-…" with its journal, the backup staging file and its
// temporaries, each only when its writer (platform::files::writerGone) is gone. A backup killed after
// it had moved the generations up left no ".Bak1" and its copy staged: that copy (the newest of a dead
// writer, when it is a whole database) becomes ".Bak1", which is all the backup had left to do.
// Returns how many files were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// --- Automatic backup ---

// Why a backup was not made.
enum class BackupSkip {
    None,
    NoShownPath,   // nothing to name the backup after
    Disabled,      // bit 0 of "FileBackup" is off
    ReadOnlyView,  // the estimate is open read-only, or only for reference
    ReadOnlyMedia, // the user's file's file system is mounted read-only (a CD-ROM, a read-only share)
    NoGenerations, // "BackupCnt" is 0
};

struct BackupConditions
{
    std::string shownPath; // the user's file, or the name a never-saved estimate is backed up under
    int fileBackup = 1;    // "FileBackup"
    int generations = 5;   // "BackupCnt"
    bool readOnlyView = false;
};

// The first reason that stops a backup, else None. Media are asked through readOnlyMedia (default:
// whether the file system of the shownPath's folder is mounted read-only).
BackupSkip CheckBackup(const BackupConditions& conditions,
                       const std::function<bool(const std::string& folder)>& readOnlyMedia = {});
bool IsOnReadOnlyMedia(const std::string& folder);

struct BackupResult
{
    enum class Kind { Made, RotationFailed, NoSpace, CopyFailed };
    Kind kind = Kind::Made;
    std::string file;   // the file a failed step was about
    std::error_code ec; // the cause of a failed rotation step
    std::string reason; // the cause of a failed copy
};

// A step of a backup that changes the user's folder. Tests stop a backup just before one of them, as
// a kill would.
enum class BackupStep { Remove, Rename, SyncFolder };
using BackupStepHook = std::function<void(BackupStep, const std::filesystem::path&)>;

// Frees generation 1 of shownPath's backups for a new one, never losing a generation it does not mean
// to drop: the generations from 1 up to the first one missing move up by one (".Bak<n>" becomes
// ".Bak<n+1>", the highest first). When 1 to generations are all there, the oldest is replaced by the
// one before it: that rename goes over it, replacing it in one step; a ".Bak<generations+1>" (what a
// larger count kept before, or an interrupted rotation of an earlier version left) goes first. Nothing
// else is removed and nothing beyond is touched. At every step each generation is at its number or the
// next one's, and the oldest leaves only as the one before it takes its number; a rotation stopped at
// any step leaves at most a gap, which the next rotation closes instead of deleting a generation. The
// folder is synced after the last change. Stops at the first failure and says which file it was about.
std::optional<BackupResult> RotateBackups(const std::string& shownPath, int generations,
                                          const BackupStepHook& beforeStep = {});

// Deletes every generation of shownPath's backups: the files "<shownPath>.Bak<n>" (n a number), and
// nothing else (".Bak" followed by anything but digits stays). Missing files and failures are ignored.
void RemoveBackups(const std::string& shownPath);

// One backup of db into "<shownPath>.Bak1": the copy is first written complete under a staging name
// beside the user's file; only then are the generations rotated and the copy renamed into generation 1
// (over the oldest, when that is generation 1), and the folder synced. A failed copy or a full disk leaves
// every generation as it was; a crash at any moment leaves each generation either the old or the new file.
// freeSpace (default: the file system's) decides whether a copy of workSize bytes fits; beforeStep is called
// before each change of the folder after the copy.
BackupResult
MakeBackup(platform::db::Database& db, const std::string& shownPath, int generations, std::uintmax_t workSize,
           const std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>& freeSpace = {},
           const BackupStepHook& beforeStep = {});

// The staging name of a backup of shownPath (hidden, beside the user's file, named with its writer:
// ".<name>.Bak-new-<writer>", platform::files::writerTag).
std::filesystem::path BackupStagingPath(const std::string& shownPath);

} // namespace files
