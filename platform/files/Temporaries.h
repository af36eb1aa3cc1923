// Temporary files written beside a target and renamed over it when complete. Each carries its
// writer in its name: the process id, that process's start time and the host it ran on, so that the
// next operation on the target can tell the leftovers of a killed process from the files of one that
// is still writing, and remove them, even once the id belongs to another process, and never the files
// of a process it cannot see (another computer on a shared folder, another process-id namespace).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// What tells one host from another: the machine's id (/etc/machine-id, else /var/lib/dbus/machine-id),
// the id of its boot (/proc/sys/kernel/random/boot_id) and the process's process-id namespace
// (/proc/self/ns/pid, "pid:[<inode>]"). A process id and start time name one process only within one
// boot of one machine and one namespace. Empty where it cannot be read.
struct HostIds
{
    std::string machine;
    std::string boot;
    std::string pidNamespace;
};

// The ids of the host this process runs on (the namespace read anew each time).
HostIds thisHost();

// The host as a name carries it: three fields of kHostFieldLength characters ('0'-'9', 'a'-'v': 30
// bits of a hash of each id), machine, boot and namespace, in that order; a field whose id is empty is
// "000000". Short, and safe in a file name on any file system (also one that ignores case).
constexpr std::size_t kHostFieldLength = 6;
std::string hostTagOf(const HostIds& ids);
std::string hostTag(); // hostTagOf(thisHost())
bool isHostTag(std::string_view text);

// ".<file name of target>.tmp-": the start of the names of target's temporaries.
std::string temporaryPrefix(const std::filesystem::path& target);

// "<pid>.<start time>.<host>" of this process: what its temporaries carry after their prefix.
std::string writerTag();

// A temporary of this process for target, in target's folder: ".<name>.tmp-<writerTag>-<tag>". The
// tag tells this process's temporaries apart (a random part, or "XXXXXX" for mkstemp). Nothing is
// created.
std::filesystem::path temporaryPath(const std::filesystem::path& target, std::string_view tag);

// The writer a name carries: "<pid>.<start>.<host>" (writerTag), or as earlier versions named it,
// "<pid>.<start>" or "<pid>". The one reading of these names, for every clean-up.
struct Writer
{
    long pid = 0;
    unsigned long long started = 0; // 0: the name carries none
    std::string host;               // hostTagOf of the writer's host; empty: the name carries none
    std::size_t end = 0;            // where the writer ends in the name
};

// The writer at name[at], followed by the end of the name, '-' or '.'; nullopt when there is none.
std::optional<Writer> writerAt(std::string_view name, std::size_t at);

// The writer right after prefix ("<prefix><writer>…"); nullopt when name does not start so.
std::optional<Writer> writerAfter(std::string_view name, std::string_view prefix);

// The writer of a hidden temporary, ".<anything>.tmp-<writer>-<anything>" (the last ".tmp-" followed
// by a writer and '-'), wherever it was made: temporaryPath, or a staging name built from one.
std::optional<Writer> temporaryWriter(std::string_view name);

// Whether the writer of a name is gone, so that its files may be removed:
//   - a writer of this host (its host is ourHost) or one whose name carries no host (earlier
//     versions: judged by this host's processes, as those versions did): it no longer runs
//     (writerRunning);
//   - a writer of this machine's earlier boot (same machine id, another boot id; both known): every
//     process of that boot has ended;
//   - any other host's writer (another machine, another namespace of this one, or a host not told by
//     its ids) is never judged gone: this host cannot see its processes.
bool writerGone(const Writer& writer, std::string_view ourHost);
bool writerGone(const Writer& writer); // with ourHost = hostTag()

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

// Removes the files of folder whose names are one of prefixes followed by a writer (writerAfter) that
// is gone (writerGone). Other names, and files of writers that may still run, are left alone; errors
// are ignored (a file that cannot be removed stays for the next time). Returns how many were removed.
int removeDeadWritersFiles(const std::filesystem::path& folder, const std::vector<std::string>& prefixes);

// Removes target's temporaries (temporaryPath) that writers now gone left beside it, with their
// SQLite journals. Returns how many were removed.
int removeDeadTemporaries(const std::filesystem::path& target);

// Syncs a folder, so that the renames and removals in it so far are on the disk. False when it could
// not be opened or synced.
bool syncFolder(const std::filesystem::path& folder);

} // namespace platform::files
