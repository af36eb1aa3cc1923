// Temporary files written beside a target and renamed over it when complete. Each carries its
// writer's process id and that process's start time in its name, so that the next operation on the
// target can tell the leftovers of a killed process from the files of one that is still writing, and
// remove them, even once the id belongs to another process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// ".<file name of target>.tmp-": the start of the names of target's temporaries.
std::string temporaryPrefix(const std::filesystem::path& target);

// "<pid>.<start time>" of this process: what its temporaries carry after their prefix.
std::string writerTag();

// A temporary of this process for target, in target's folder: ".<name>.tmp-<writerTag>-<tag>". The
// tag tells this process's temporaries apart (a random part, or "XXXXXX" for mkstemp). Nothing is
// created.
std::filesystem::path temporaryPath(const std::filesystem::path& target, std::string_view tag);

// What /proc/<pid>/stat says of a process: its state (field 3: 'Z' for one that ended and that its
// parent has not reaped yet) and its start time (field 22, clock ticks after boot).
struct ProcessStat
{
    char state = 0;
    unsigned long long started = 0;
};

// nullopt when the file cannot be read (no such process, or no /proc).
std::optional<ProcessStat> processStat(long pid);

// The start time of process pid (processStat); 0 when unknown.
unsigned long long processStartTime(long pid);

// Whether process pid may still be running: true for a running process (also of another user) and
// for a pid that is not positive (an unknown writer's file is left alone); false for a process that
// ended, reaped or not (a killed process answers the signal until its parent reaps it).
bool processRunning(long pid);

// Whether the writer of a temporary may still be running: processRunning(pid), and when its start
// time is known (started not 0) and can be read now, the process of that id started then. A process
// that got the id of a dead writer is no writer of its files.
bool writerRunning(long pid, unsigned long long started);

// The writer a temporary's name carries: "<pid>" or "<pid>.<start time>".
struct Writer
{
    long pid = 0;
    unsigned long long started = 0; // 0: the name carries none
    std::size_t end = 0;            // where the writer ends in the name
};

// The writer in name right after prefix ("<prefix><pid>" or "<prefix><pid>.<start>", followed by the
// end of the name, '-' or '.'); nullopt when name does not start so.
std::optional<Writer> writerAfter(std::string_view name, std::string_view prefix);

// Whether the writer of a name no longer runs (writerRunning), so that its files may go.
bool writerGone(const Writer& writer);

// Removes the files of folder whose names are one of prefixes followed by a writer that no longer
// runs: its id, optionally "." and its start time, then the end of the name, '-' or '.'
// ("<prefix><pid>", "<prefix><pid>-…", "<prefix><pid>.<start>-…", "<prefix><pid>.…"). Other names,
// and files of running writers, are left alone; errors are ignored (a file that cannot be removed
// stays for the next time). Returns how many were removed.
int removeDeadWritersFiles(const std::filesystem::path& folder, const std::vector<std::string>& prefixes);

// Removes target's temporaries (temporaryPath) that processes no longer running left beside it,
// with their SQLite journals. Returns how many were removed.
int removeDeadTemporaries(const std::filesystem::path& target);

// Syncs a folder, so that the renames and removals in it so far are on the disk. False when it could
// not be opened or synced.
bool syncFolder(const std::filesystem::path& folder);

} // namespace platform::files
