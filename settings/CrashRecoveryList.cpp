// The crash-recovery list file, read and rewritten under a lock.
#include "settings/CrashRecoveryList.h"

#include "platform/text/Format.h"
#include "settings/HelperFunctions.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace settings {

namespace {

// Keeps a small text file of paths that several processes share. Each operation takes a ListLock,
// reads the whole file with readList and edits the entries in memory; a change goes back through
// writeList, which replaces the file by a rename. The lock has to be held from the read to the
// rename, or another process's change in between would be lost. It is taken on a separate file
// because the rename puts a new file in place of the list, and a lock on the old one would no
// longer keep others out.
class ListLock
{
public:
    explicit ListLock(const std::filesystem::path& lockFile)
    {
        // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and could
        // keep the lock after this object is gone.
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = std::error_code(errno, std::generic_category());
            return;
        }
        // Waits without a time limit; a signal that interrupts the wait only starts it again.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = std::error_code(errno, std::generic_category());
                break;
            }
        }
    }
    ~ListLock()
    {
        // Closing the descriptor also releases the lock.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    const std::error_code& error() const { return m_error; }

private:
    int m_fd = -1;
    std::error_code m_error;
};

// Sets ec on failure but does not clear it on success, so callers pass it in clear.
std::vector<std::string> readList(const std::filesystem::path& file, std::error_code& ec)
{
    std::vector<std::string> entries;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A list that does not exist yet counts as empty, not as an error.
        if (errno != ENOENT && std::filesystem::exists(file))
            ec = std::error_code(errno ? errno : EIO, std::generic_category());
        return entries;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the LF, so the CR CR before it is still on the line.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty())
        return entries;
    char* end = nullptr;
    const long count = std::strtol(lines[0].c_str(), &end, 10);
    // With a readable count, reading stops after that many entries: " 2" followed by three paths
    // yields two. Without one, each non-empty line after the first is taken.
    const bool countRead = end != lines[0].c_str();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (countRead && static_cast<long>(entries.size()) >= count)
            break;
        if (!lines[i].empty())
            entries.push_back(lines[i]);
    }
    return entries;
}

std::error_code writeList(const std::filesystem::path& file, const std::vector<std::string>& entries)
{
    std::string text = platform::Format("%2d\r\r\n", static_cast<int>(entries.size()));
    for (const std::string& e : entries)
        text += e + "\r\r\n";
    // The same folder means the same file system, which rename needs. mkstemp replaces the six X
    // in place, giving the names that RemoveLeftoverTemporaries looks for.
    std::string tmp = file.string() + "$XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return std::error_code(errno, std::generic_category());
    std::size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a power loss could leave the new name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tmp.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return std::error_code(error, std::generic_category());
    }
    return {};
}

} // namespace

CrashRecoveryList::CrashRecoveryList(std::filesystem::path workFolder) : m_folder(std::move(workFolder))
{
}

std::error_code CrashRecoveryList::Add(const std::string& workPath)
{
    std::error_code ec;
    // The lock file lies in this folder, so the folder has to exist before the lock is taken.
    std::filesystem::create_directories(m_folder, ec);
    if (ec)
        return ec;
    ListLock lock(file().string() + ".lock");
    if (lock.error())
        return lock.error();
    std::vector<std::string> entries = readList(file(), ec);
    if (ec)
        return ec;
    entries.push_back(workPath);
    return writeList(file(), entries);
}

std::error_code CrashRecoveryList::Remove(const std::string& workPath)
{
    std::error_code ec;
    if (!std::filesystem::exists(file(), ec))
        return ec;
    ListLock lock(file().string() + ".lock");
    if (lock.error())
        return lock.error();
    std::vector<std::string> entries = readList(file(), ec);
    if (ec)
        return ec;
    const std::string id = PathIdentity(workPath);
    const std::size_t before = entries.size();
    std::erase_if(entries, [&](const std::string& e) { return PathIdentity(e) == id; });
    // When nothing matched, the file is not rewritten.
    return entries.size() == before ? std::error_code() : writeList(file(), entries);
}

// isHeld runs while the lock is held, so it must not call this list's operations: their second
// flock would wait for this one forever. An empty isHeld accepts the first entry.
std::string CrashRecoveryList::GetEntry(bool peek, const std::function<bool(const std::string&)>& isHeld,
                                        std::error_code& ec)
{
    ec.clear();
    if (!std::filesystem::exists(file(), ec))
        return {};
    ListLock lock(file().string() + ".lock");
    if (lock.error()) {
        ec = lock.error();
        return {};
    }
    std::vector<std::string> entries = readList(file(), ec);
    if (ec)
        return {};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isHeld && isHeld(entries[i]))
            continue;
        std::string found = entries[i];
        if (!peek) {
            const std::string id = PathIdentity(found);
            // Duplicates naming the same file go too, or a later call would return the same work
            // copy again.
            std::erase_if(entries, [&](const std::string& e) { return PathIdentity(e) == id; });
            ec = writeList(file(), entries);
            if (ec)
                return {};
        }
        return found;
    }
    return {};
}

std::vector<std::string> CrashRecoveryList::Entries(std::error_code& ec) const
{
    ec.clear();
    ListLock lock(file().string() + ".lock");
    return readList(file(), ec);
}

int CrashRecoveryList::RemoveLeftoverTemporaries(std::error_code& ec)
{
    ec.clear();
    if (!std::filesystem::is_directory(m_folder, ec))
        return 0;
    ListLock lock(file().string() + ".lock");
    if (lock.error()) {
        ec = lock.error();
        return 0;
    }
    const std::string prefix = std::string(kFileName) + "$";
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        // Exactly six characters must follow the "$", 20 in all, so the list itself and its
        // ".lock" file never match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(ignored) && std::filesystem::remove(entry.path(), ignored))
            ++removed;
    }
    return removed;
}

} // namespace settings
