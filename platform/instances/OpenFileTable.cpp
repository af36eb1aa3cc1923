// The shared table of open estimates: a small text file guarded by flock, rewritten atomically.
#include "platform/instances/OpenFileTable.h"

#include "platform/files/PrivateFolder.h"
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Keeps a list of which running process holds which file, one tab-separated line per entry below a
// fixed header line. Operations take TableLock, then pass the file through readAll and liveOnly,
// so entries of ended processes drop out before anything is decided. Changes are made to that
// filtered list and go back through writeAll, which is also what clears dead lines from disk.
// Paths are compared through identity, not as raw text. Code that holds a TableLock must not call
// entries(), count() or findOpenFile(): each opens the lock file anew, and flock would make the
// process wait for itself.
constexpr const char* kHeader = "QVX-OPEN-ESTIMATES 1";

// Holds an exclusive flock on the lock file for its lifetime (no lock when the file cannot be opened).
class TableLock
{
public:
    // The lock has a file of its own because writeAll replaces the table by rename. A lock on the
    // table itself would stay with the old file, while the next process locked the new one.
    explicit TableLock(const std::filesystem::path& lockFile)
    {
        // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited copy would
        // hold the lock past the close in the destructor.
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            // A signal can interrupt the wait; without the retry the operation would go on
            // unlocked.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~TableLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    int m_fd = -1;
};

// Tab and line break are the table's separators, so they must not appear raw in a field. The
// backslash is doubled to keep the result unambiguous: a real tab becomes \t, while a backslash
// followed by the letter t becomes \\t.
std::string escapeField(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescapeField(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Taking two characters at a time makes \\t read back as a backslash and a t, not as a
        // tab. A lone backslash at the end has no partner and is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Empty fields are kept: n tabs give n + 1 fields, so an entry with an empty endpoint still splits
// into five.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string current;
    for (char c : line) {
        if (c == '\t') {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.push_back(current);
    return fields;
}

// All entries of the file, live or not; malformed lines are skipped.
std::vector<OpenFileEntry> readAll(const std::filesystem::path& file)
{
    std::vector<OpenFileEntry> entries;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A missing or empty file, or one with another header, counts as an empty table; the next
    // successful write replaces it.
    if (!in || !std::getline(in, line) || line != kHeader)
        return entries;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = splitTabs(line);
        if (f.size() != 5)
            continue;
        OpenFileEntry e;
        char* end = nullptr;
        const long pid = std::strtol(f[0].c_str(), &end, 10);
        // The end pointer rejects an empty field and trailing text such as "12x". Zero and
        // negative numbers are not single processes for kill, so they are no owners either.
        if (end == f[0].c_str() || *end != '\0' || pid <= 0)
            continue;
        e.pid = static_cast<pid_t>(pid);
        e.started = std::strtoull(f[1].c_str(), nullptr, 10);
        // strtoull gives 0 for text without digits, so this refuses an unreadable start time as
        // well as a stored 0.
        if (e.started == 0)
            continue;
        e.endpoint = unescapeField(f[2]);
        e.path = unescapeField(f[3]);
        e.workPath = unescapeField(f[4]);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Keeps the table's order, on which "first entry" in findOpenFile and unregisterFile relies.
std::vector<OpenFileEntry> liveOnly(std::vector<OpenFileEntry> all)
{
    std::vector<OpenFileEntry> live;
    for (OpenFileEntry& e : all)
        if (OpenFileTable::isAlive(e.pid, e.started))
            live.push_back(std::move(e));
    return live;
}

// Writes a temporary file beside the table and renames it over the table.
bool writeAll(const std::filesystem::path& file, const std::vector<OpenFileEntry>& entries)
{
    std::ostringstream text;
    text << kHeader << '\n';
    for (const OpenFileEntry& e : entries)
        text << e.pid << '\t' << e.started << '\t' << escapeField(e.endpoint) << '\t' << escapeField(e.path)
             << '\t' << escapeField(e.workPath) << '\n';
    const std::string data = text.str();

    // The temporary file lies in the table's folder because rename replaces a file atomically only
    // within one file system. mkstemp puts the real name into tmp, which rename and unlink then
    // use.
    std::string tmp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        // write may take fewer bytes than asked: if 60 of 100 go out, the next round sends the
        // remaining 40 from offset 60.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close comes first in the condition so that the descriptor is closed even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

// id must already have come from identity(); only the entry's own paths are converted here.
bool samePathAs(const OpenFileEntry& e, const std::string& id, bool alsoWork)
{
    if (OpenFileTable::identity(e.path) == id)
        return true;
    return alsoWork && OpenFileTable::identity(e.workPath) == id;
}

} // namespace

// m_lockFile is built from m_file and m_started from m_pid, so the header must keep declaring
// these members in this order.
OpenFileTable::OpenFileTable(std::filesystem::path tableFile, std::string ownEndpoint)
    : m_file(std::move(tableFile)), m_lockFile(m_file.string() + ".lock"), m_endpoint(std::move(ownEndpoint)),
      m_pid(::getpid()), m_started(startTimeOf(m_pid))
{
    std::error_code ec;
    if (m_file.has_parent_path() && !std::filesystem::exists(m_file.parent_path(), ec))
        files::makePrivateFolder(m_file.parent_path());
}

std::filesystem::path OpenFileTable::defaultFile(const std::filesystem::path& privateFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty or relative value is passed over: a relative one would depend on each process's
    // working directory, and instances could end up with different tables.
    if (runtime && runtime[0] == '/')
        return std::filesystem::path(runtime) / "Norvane-Qvx5L" / "open-estimates";
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path shared = std::filesystem::path(tmp && tmp[0] == '/' ? tmp : "/tmp") /
                                         ("Norvane-Qvx5L-" + std::to_string(::getuid()));
    if (files::makePrivateFolder(shared, files::LooseFolder::RefuseIfOthersWrote))
        return shared / "open-estimates";
    files::makePrivateFolder(privateFolder);
    return privateFolder / "open-estimates";
}

int OpenFileTable::count() const
{
    return static_cast<int>(entries().size());
}

// The result is a snapshot: the lock is released on return, and other instances may change the
// table right after.
std::vector<OpenFileEntry> OpenFileTable::entries() const
{
    TableLock lock(m_lockFile);
    return liveOnly(readAll(m_file));
}

OpenFileTable::RegisterResult OpenFileTable::registerFile(const std::string& path,
                                                          const std::string& workPath)
{
    if (path.empty())
        return RegisterResult::Registered;
    // The lock is held from the read to the write, so two instances registering the same file
    // cannot both find it free.
    TableLock lock(m_lockFile);
    std::vector<OpenFileEntry> live = liveOnly(readAll(m_file));
    const std::string id = identity(path);
    for (const OpenFileEntry& e : live)
        if (e.pid != m_pid && samePathAs(e, id, true))
            return RegisterResult::HeldElsewhere;
    // Dead entries are already gone, so they take up no room: with 31 live entries one more fits,
    // with 32 the table is full.
    if (static_cast<int>(live.size()) >= kMaxEntries)
        return RegisterResult::Full;
    live.push_back({m_pid, m_started, m_endpoint, path, workPath});
    return writeAll(m_file, live) ? RegisterResult::Registered : RegisterResult::Unwritable;
}

std::optional<OpenFileEntry> OpenFileTable::findOpenFile(const std::string& path) const
{
    if (path.empty())
        return std::nullopt;
    const std::string id = identity(path);
    // The loop keeps the list returned by entries() alive until it ends, so the match can be moved
    // out of it.
    for (OpenFileEntry& e : entries())
        if (samePathAs(e, id, true))
            return std::move(e);
    return std::nullopt;
}

bool OpenFileTable::unregisterFile(const std::string& path)
{
    if (path.empty())
        return false;
    TableLock lock(m_lockFile);
    std::vector<OpenFileEntry> live = liveOnly(readAll(m_file));
    const std::string id = identity(path);
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (it->pid == m_pid && samePathAs(*it, id, false)) {
            live.erase(it);
            // Also false when the write fails; the entry then stays in the table.
            return writeAll(m_file, live);
        }
    }
    return false;
}

void OpenFileTable::unregisterAll()
{
    TableLock lock(m_lockFile);
    std::vector<OpenFileEntry> live = liveOnly(readAll(m_file));
    // The PID alone is enough here, because liveOnly has already dropped entries that an earlier
    // process with the same PID left behind.
    std::erase_if(live, [this](const OpenFileEntry& e) { return e.pid == m_pid; });
    writeAll(m_file, live);
}

std::vector<std::string> OpenFileTable::ownerEndpoints() const
{
    std::vector<std::string> out;
    // This process's own endpoint is included when it has entries; a caller that wants only the
    // others must leave it out.
    for (const OpenFileEntry& e : entries()) {
        if (e.endpoint.empty())
            continue;
        bool seen = false;
        for (const std::string& s : out)
            seen = seen || s == e.endpoint;
        if (!seen)
            out.push_back(e.endpoint);
    }
    return out;
}

bool OpenFileTable::isAlive(pid_t pid, unsigned long long started)
{
    // A process that ended and that its parent has not reaped yet still answers the signal, but
    // nothing of it runs any more: it holds no file (files::processRunning). A reused PID belongs to
    // a process started at another time (files::writerRunning).
    return pid > 0 && files::writerRunning(pid, started);
}

unsigned long long OpenFileTable::startTimeOf(pid_t pid)
{
    return files::processStartTime(pid);
}

std::string OpenFileTable::identity(const std::string& path)
{
    std::error_code ec;
    // Resolves links and dots in the part of the path that exists and tidies the rest as text, so
    // /d/run/../A.QV1 becomes /d/A.QV1 when no links are involved.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    if (ec)
        p = std::filesystem::absolute(std::filesystem::path(path), ec).lexically_normal();
    return p.string();
}

} // namespace platform
