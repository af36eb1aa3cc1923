// The table of open estimates shared by every running instance of the program: which user files
// each instance holds open, the work copy it edits, and where to reach the instance.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// One file held open by one instance. Paths are UTF-8 in the user's spelling; identity compares
// use canonical forms (weakly canonical for paths that no longer exist).
struct OpenFileEntry
{
    pid_t pid = 0;                  // the owning process
    unsigned long long started = 0; // its start time (clock ticks after boot; 0 when unknown)
    std::string endpoint;           // its InstanceChannel endpoint (empty: cannot be reached)
    std::string path;               // the user's file
    std::string workPath;           // the work copy being edited (the file itself when opened directly)
};

// The table is a text file (default: $XDG_RUNTIME_DIR/Norvane-Qvx5L/open-estimates) with a lock
// file beside it; every operation takes an exclusive flock on the lock file, reads the table, and
// when it changes something writes a temporary file and renames it over the table, so a reader
// never sees half a table. An entry whose owner process has gone or ended (a zombie included), or
// whose PID now belongs to a process started at another time, is free: it is never reported and is dropped at
// the next write. At most kMaxEntries entries are in use. Paths of any length are stored. An entry without
// its owner's start time is refused (never reported, dropped at the next write): without it a reused PID
// would keep the entry alive for ever.
//
// I/O errors: a table that cannot be read counts as empty; a table that cannot be written makes
// registerFile fail with Unwritable (the caller refuses the open). Nothing throws.
class OpenFileTable
{
public:
    static constexpr int kMaxEntries = 32;

    // tableFile's folder is created (mode 0700) when missing. ownEndpoint is stored with this
    // process's entries so that other instances can reach it.
    explicit OpenFileTable(std::filesystem::path tableFile, std::string ownEndpoint = {});

    // $XDG_RUNTIME_DIR/Norvane-Qvx5L/open-estimates. Without a usable XDG_RUNTIME_DIR, the folder
    // Norvane-Qvx5L-<uid> in the shared temporary folder ($TMPDIR, else /tmp), made 0700 when
    // missing; anyone can make that name first, so it is used only when it is a real folder of this
    // user that nobody else could write into, and otherwise privateFolder/open-estimates (a folder
    // under the user's data folder, made 0700). The instance sockets live beside the table.
    static std::filesystem::path defaultFile(const std::filesystem::path& privateFolder);

    const std::filesystem::path& file() const { return m_file; }
    const std::string& ownEndpoint() const { return m_endpoint; }
    void setOwnEndpoint(std::string endpoint) { m_endpoint = std::move(endpoint); }

    // Number of live entries (all instances).
    int count() const;
    std::vector<OpenFileEntry> entries() const;

    enum class RegisterResult {
        Registered,    // added (an empty path adds nothing and also reports Registered)
        HeldElsewhere, // another live instance holds path (or has it as its work copy): not added
        Full,          // kMaxEntries live entries: not added
        Unwritable,    // the table could not be written: not added
    };
    // Adds an entry of this process for path with its work copy, in one locked step with the
    // check that no other live instance holds the file.
    RegisterResult registerFile(const std::string& path, const std::string& workPath);
    // The first live entry whose path or work path is the same file as path; nullopt when none.
    std::optional<OpenFileEntry> findOpenFile(const std::string& path) const;
    // Frees the first entry of this process whose user path is the same file as path (the work
    // path is not compared). False when there was none.
    bool unregisterFile(const std::string& path);
    // Frees every entry of this process (ending after a fatal error).
    void unregisterAll();
    // The endpoints of the live owners of entries, each once, in table order.
    std::vector<std::string> ownerEndpoints() const;

    // Whether the process pid, started at `started` (0: do not check), is still running: not gone, not
    // ended and waiting for its parent to reap it (a zombie still answers kill(pid, 0)), and not a
    // reused PID (a process started at another time).
    static bool isAlive(pid_t pid, unsigned long long started);
    // The start time of pid from /proc (0 when unknown).
    static unsigned long long startTimeOf(pid_t pid);
    // The canonical form used for identity comparisons.
    static std::string identity(const std::string& path);

private:
    std::filesystem::path m_file;
    std::filesystem::path m_lockFile;
    std::string m_endpoint;
    pid_t m_pid;
    unsigned long long m_started;
};

} // namespace platform
