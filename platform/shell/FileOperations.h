// File operations the program asks of the desktop shell: checked copies, deletion into the trash,
// free space.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::shell {

enum class CopyResult {
    Failed = 0, // the copy itself failed (target left as it was)
    Copied = 1,
    NoSpace = 2, // the target's file system has no more free bytes than the source's size
    SourceMissing = 3,
};

// Copies src to dst. The data goes into a temporary file in dst's folder first
// (".<name>.tmp-<writer>-XXXXXX"), which is synced and then renamed over dst (or, with failIfExists,
// linked to dst, which fails when dst exists), so dst is never half written. Temporaries of dst that killed
// processes left are removed first. The free space (bytes available to the user) of dst's folder must
// be larger than src's size. The copy takes src's permissions, only the owner's in a folder only its
// owner may reach (platform::files::isPrivateFolder).
CopyResult copyFileChecked(const std::filesystem::path& src, const std::filesystem::path& dst,
                           bool failIfExists);

// As copyFileChecked(src, dst, false), except that an existing dst goes into the trash once the copy
// is complete: a second link to it (or a copy of it) is put there (copyToTrash), then the copy is
// renamed over dst, so that a file is under dst's name at every instant, also when the process is
// killed. When the trash cannot take it (or dst is a folder), the copy is discarded, dst stays as it
// was, and the result is Failed.
CopyResult copyFileReplacingIntoTrash(const std::filesystem::path& src, const std::filesystem::path& dst);

// Puts path into the user's trash ($XDG_DATA_HOME/Trash, the freedesktop.org layout: the file under
// files/, its original path and the time under info/) as a second link to the same file where the
// trash is on path's file system, else as a copy; path itself stays where it is. Returns the trash's
// entry (files/<name>) or nothing when it could not be made (nothing is left in the trash then).
std::optional<std::filesystem::path> copyToTrash(const std::filesystem::path& path);

// Bytes available to the user on the file system holding path (or its nearest existing parent);
// nullopt when it cannot be asked.
std::optional<std::uint64_t> freeSpace(const std::filesystem::path& path);

// Moves path into the desktop trash (freedesktop.org trash of the user's data folder, or the trash
// folder of the file system that holds path). False when path is empty, missing or cannot be moved,
// also when no trash folder can be had; the file then stays where it is.
bool moveToTrash(const std::filesystem::path& path);

} // namespace platform::shell
