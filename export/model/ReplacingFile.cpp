// ReplacingFile: temporary file, sync, rename.
#include "export/model/ReplacingFile.h"

#include "platform/files/Temporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace estexport {

namespace {

// Collects output in a temporary file that takes the target's name only in Commit, by a rename
// within the same folder. Open creates the file under a random name, Write or an outside writer
// fills it, and Commit syncs it before renaming. m_temporary says whether there is a file to
// remove, m_fd whether this object still has it open, and m_failed blocks a Commit after a failed
// step. Discard undoes whatever is left and also runs from the destructor and at the start of
// Open.
std::string randomSuffix()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    // The bounds are inclusive and sizeof counts the terminating null: 62 characters give sizeof
    // 63 and indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += kChars[pick(device)];
    return s;
}

bool syncPath(const std::filesystem::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::fail(int error)
{
    // An error of 0 becomes EIO, so error() is never 0 after a failure.
    m_error = error != 0 ? error : EIO;
    m_failed = true;
    return false;
}

bool ReplacingFile::Open(const std::filesystem::path& target)
{
    Discard();
    m_target = target;
    m_error = 0;
    m_failed = false;
    // What a killed export or list save left beside this target goes first.
    platform::files::removeDeadTemporaries(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = platform::files::temporaryPath(target, randomSuffix());
        // 0666: the new file gets the permissions the user's umask gives any new file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            return true;
        }
        // O_EXCL makes an existing name fail with EEXIST, the one error another random name can
        // cure.
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool ReplacingFile::Write(std::string_view data)
{
    // Keeps the first error, so a later Write does not hide the cause.
    if (m_fd < 0 || m_failed)
        return fail(m_error != 0 ? m_error : EBADF);
    while (!data.empty()) {
        const ssize_t n = ::write(m_fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // write may take fewer bytes than asked; the rest goes in the next round.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReplacingFile::CloseForOutsideWriter()
{
    if (m_fd < 0)
        return fail(EBADF);
    const int fd = m_fd;
    // Cleared before close, so that Discard cannot close the same descriptor number again.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    return true;
}

bool ReplacingFile::Commit()
{
    if (m_temporary.empty() || m_failed)
        return fail(m_error != 0 ? m_error : EBADF);
    if (m_fd >= 0) {
        if (::fsync(m_fd) != 0) {
            // Saved first because the close and unlink in Discard may change errno.
            const int e = errno;
            Discard();
            return fail(e);
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            const int e = errno;
            Discard();
            return fail(e);
        }
    } else if (!syncPath(m_temporary, O_RDONLY)) {
        const int e = errno;
        Discard();
        return fail(e);
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int e = errno;
        Discard();
        return fail(e);
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
    // that path.
    m_temporary.clear();
    // A bare file name such as "out.csv" has no parent path, so the current folder is synced.
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    syncPath(folder, O_RDONLY | O_DIRECTORY); // the rename itself on the disk; best effort
    return true;
}

void ReplacingFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace estexport
