// Checked copies, trash and free space on Linux.
#include "platform/shell/FileOperations.h"

#include "platform/files/PrivateFolder.h"
#include "platform/files/Temporaries.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::shell {
namespace {

bool copyInto(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

} // namespace

std::optional<std::uint64_t> freeSpace(const std::filesystem::path& path)
{
    std::filesystem::path p = path.empty() ? std::filesystem::path(".") : path;
    std::error_code ec;
    while (!std::filesystem::exists(p, ec) && p.has_parent_path() && p.parent_path() != p)
        p = p.parent_path();
    struct statvfs fs
    {
    };
    if (::statvfs(p.c_str(), &fs) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

namespace {

enum class Existing { Replace, Fail, Trash };

CopyResult copyFile(const std::filesystem::path& src, const std::filesystem::path& dst, Existing existing)
{
    const bool failIfExists = existing == Existing::Fail;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(src, ec))
        return CopyResult::SourceMissing;
    const std::uintmax_t size = std::filesystem::file_size(src, ec);
    if (ec)
        return CopyResult::Failed;
    const std::filesystem::path folder =
        dst.has_parent_path() ? dst.parent_path() : std::filesystem::path(".");
    const std::optional<std::uint64_t> free = freeSpace(folder);
    if (free && *free <= size)
        return CopyResult::NoSpace;
    if (failIfExists && std::filesystem::exists(dst, ec))
        return CopyResult::Failed;

    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return CopyResult::Failed;
    // The writer's PID in the name lets a later copy remove it when a crash left it behind.
    files::removeDeadTemporaries(dst);
    std::string tmp = files::temporaryPath(dst, "XXXXXX").string();
    const int out = ::mkstemp(tmp.data());
    if (out < 0) {
        ::close(in);
        return CopyResult::Failed;
    }
    bool ok = copyInto(in, out) && ::fsync(out) == 0;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (ok) {
        struct stat st
        {
        };
        // The source's permissions; only the owner's in a folder only its owner may reach.
        if (::stat(src.c_str(), &st) == 0)
            ::chmod(tmp.c_str(), st.st_mode & (files::isPrivateFolder(folder) ? 07700 : 07777));
    }
    // Only now that the copy is complete does the old file go to the trash, as a second link (or a
    // copy): dst keeps its name until the copy is renamed over it.
    std::optional<std::filesystem::path> trashed;
    if (ok && existing == Existing::Trash) {
        const std::filesystem::file_status old = std::filesystem::symlink_status(dst, ec);
        if (std::filesystem::exists(old)) {
            ok = !std::filesystem::is_directory(old) && (trashed = copyToTrash(dst)).has_value();
        }
    }
    if (ok) {
        if (failIfExists)
            ok = ::link(tmp.c_str(), dst.c_str()) == 0;
        else
            ok = ::rename(tmp.c_str(), dst.c_str()) == 0;
    }
    if (!ok && trashed) { // dst is still the old file: its trash entry goes again
        std::filesystem::remove(*trashed, ec);
        std::filesystem::remove(trashed->parent_path().parent_path() / "info" /
                                    (trashed->filename().string() + ".trashinfo"),
                                ec);
    }
    if (failIfExists || !ok)
        ::unlink(tmp.c_str());
    if (ok)
        files::syncFolder(folder); // the new name on the disk; best effort
    return ok ? CopyResult::Copied : CopyResult::Failed;
}

} // namespace

CopyResult copyFileChecked(const std::filesystem::path& src, const std::filesystem::path& dst,
                           bool failIfExists)
{
    return copyFile(src, dst, failIfExists ? Existing::Fail : Existing::Replace);
}

CopyResult copyFileReplacingIntoTrash(const std::filesystem::path& src, const std::filesystem::path& dst)
{
    return copyFile(src, dst, Existing::Trash);
}

namespace {

// The user's trash ($XDG_DATA_HOME/Trash) with its files/ and info/. A new account may not have the
// data folder yet: every missing folder down to files/ and info/ is made (0700, as the trash and the
// XDG layouts ask). Nothing when they cannot be had.
std::optional<std::filesystem::path> userTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    const std::filesystem::path trash = std::filesystem::path(data.toStdString()) / "Trash";
    for (const char* folder : {"files", "info"})
        if (!files::makeUserFolders(trash / folder))
            return std::nullopt;
    return trash;
}

} // namespace

std::optional<std::filesystem::path> copyToTrash(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (path.empty() || ec || !std::filesystem::is_regular_file(absolute, ec))
        return std::nullopt;
    const std::optional<std::filesystem::path> trash = userTrash();
    if (!trash)
        return std::nullopt;
    const std::filesystem::path filesFolder = *trash / "files";
    const std::filesystem::path infoFolder = *trash / "info";
    const QByteArray info =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QString::fromStdString(absolute.string()), "/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8() + "\n";
    // The entry's name: the file's own, or with " 2", " 3"... before its extension when taken. The
    // info file is made first and exclusively: it claims the name.
    const std::string stem = absolute.stem().string();
    const std::string extension = absolute.extension().string();
    for (int n = 1; n < 10000; ++n) {
        const std::string name =
            n == 1 ? absolute.filename().string() : stem + " " + std::to_string(n) + extension;
        const std::filesystem::path infoFile = infoFolder / (name + ".trashinfo");
        const std::filesystem::path entry = filesFolder / name;
        if (std::filesystem::exists(std::filesystem::symlink_status(entry, ec)))
            continue;
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const bool written =
            ::write(fd, info.constData(), static_cast<std::size_t>(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        bool placed = written && closed;
        if (placed && ::link(absolute.c_str(), entry.c_str()) != 0)
            placed = copyFileChecked(absolute, entry, true) == CopyResult::Copied;
        if (!placed) {
            ::unlink(infoFile.c_str());
            return std::nullopt;
        }
        return entry;
    }
    return std::nullopt;
}

bool moveToTrash(const std::filesystem::path& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return false;
    // Qt makes the trash folder itself but not a data folder a new account lacks; a file on another
    // file system goes to that file system's own trash, and the user's is then left empty.
    userTrash();
    QFile file(QString::fromStdString(path.string()));
    if (!file.moveToTrash())
        return false;
    // When Qt finds no trash folder it can use (the user's cannot be made, say), it takes the current
    // folder for one: the file lands in "files/" there, under a relative name, and the move is reported
    // as done. Such a move is undone: the file goes back where it was, and is not in any trash.
    const QString moved = file.fileName();
    if (QFileInfo(moved).isAbsolute())
        return true;
    const std::filesystem::path misplaced(moved.toStdString());
    std::filesystem::rename(misplaced, path, ec);
    if (!ec) {
        const std::filesystem::path filesFolder = misplaced.parent_path();
        const std::filesystem::path infoFolder = filesFolder.parent_path() / "info";
        std::filesystem::remove(infoFolder / (misplaced.filename().string() + ".trashinfo"), ec);
        ::rmdir(filesFolder.c_str()); // only when empty: the folders may have been there before
        ::rmdir(infoFolder.c_str());
    }
    return false;
}

} // namespace platform::shell
