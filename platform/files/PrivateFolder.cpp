// Private folders and files: mkdir 0700, lstat checks of owner and type, chmod.
#include "platform/files/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

// Creates the folder and its missing parents, each with mode 0700 (existing ones are left alone).
bool createMissing(const std::filesystem::path& folder)
{
    // EEXIST counts as success even if the name belongs to a file, so callers check the type
    // themselves.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    // Only ENOENT points to a missing parent. The comparison with parent_path() ends the recursion
    // at the root, which is its own parent.
    if (errno != ENOENT || !folder.has_parent_path() || folder.parent_path() == folder)
        return false;
    // For /a/b/c with only /a present, the recursion makes /a/b, then the second mkdir makes c.
    // EEXIST is accepted again because another process may create it in between.
    return createMissing(folder.parent_path()) && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

} // namespace

bool makePrivateFolder(const std::filesystem::path& folder, LooseFolder loose)
{
    if (folder.empty() || !createMissing(folder))
        return false;
    struct stat st
    {
    };
    // lstat doesn't follow a symbolic link in the last component, so a link to a folder is refused
    // here.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const mode_t mode = st.st_mode & 07777;
    if ((mode & 077) == 0)
        return true;
    // Mode 0775 & 022 gives 020 and is refused under this option; 0755 gives 0 and is tightened to
    // 0700 below.
    if (loose == LooseFolder::RefuseIfOthersWrote && (mode & 022) != 0)
        return false;
    return ::chmod(folder.c_str(), 0700) == 0;
}

bool makeUserFolders(const std::filesystem::path& folder)
{
    std::error_code ec;
    // is_directory follows links, so unlike makePrivateFolder this accepts a link to a folder, and
    // any owner or mode.
    return !folder.empty() && createMissing(folder) && std::filesystem::is_directory(folder, ec);
}

bool makeFolderIn(const std::filesystem::path& home, const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::filesystem::path base = home.lexically_normal();
    if (!base.has_filename() && base.has_relative_path())
        base = base.parent_path(); // "/home/u/.local/share/" as "/home/u/.local/share"
    const std::filesystem::path below = folder.lexically_normal().lexically_relative(base);
    // With home /home/u/data, the folder /home/u/data/app gives "app", so home is created first
    // with mode 0700. /tmp/x gives a path starting with "..", and home is left alone.
    if (!base.empty() && !below.empty() && *below.begin() != ".." && !makeUserFolders(base))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // This check alone decides the result, as it overwrites the error from create_directories.
    return std::filesystem::is_directory(folder, ec);
}

bool makePrivateFile(const std::filesystem::path& file)
{
    // O_NOFOLLOW refuses a link and O_NONBLOCK avoids waiting on a FIFO. Checks and chmod share
    // this descriptor, so replacing the path meanwhile can't redirect them.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // The owner's bits stay as they are: 0644 becomes 0600, 0755 becomes 0700.
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

int makeFilesPrivate(const std::filesystem::path& folder)
{
    int changed = 0;
    std::error_code ec;
    // A folder that can't be opened yields an empty range and a result of 0. Subfolders aren't
    // entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        struct stat st
        {
        };
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 &&
            makePrivateFile(entry.path()))
            ++changed;
    }
    return changed;
}

bool isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat st
    {
    };
    // An empty path means the current directory. Links are followed and the owner isn't checked.
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_mode & 077) == 0;
}

} // namespace platform::files
