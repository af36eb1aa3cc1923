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
// (".<name>.tmp-<pid>-XXXXXX"), which is synced and then renamed over dst (or, with failIfExists, linked to
// dst, which fails when dst exists), so dst is never half written. Temporaries of dst that killed
// processes left are removed first. The free space (bytes available to the user) of dst's folder must
// be larger than src's size. The copy takes src's permissions, only the owner's in a folder only its
// owner may reach (platform::files::isPrivateFolder).
CopyResult copyFileChecked(const std::filesystem::path& src, const std::filesystem::path& dst,
                           bool failIfExists);

// As copyFileChecked(src, dst, false), except that an existing dst is moved into the trash
// (moveToTrash) once the copy is complete, just before the copy takes its place. When it cannot be
// (or dst is a folder), the copy is discarded, dst stays as it was, and the result is Failed.
CopyResult copyFileReplacingIntoTrash(const std::filesystem::path& src, const std::filesystem::path& dst);

// Bytes available to the user on the file system holding path (or its nearest existing parent);
// nullopt when it cannot be asked.
std::optional<std::uint64_t> freeSpace(const std::filesystem::path& path);

// Moves path into the desktop trash (freedesktop.org trash of the user's data folder, or the trash
// folder of the file system that holds path). False when path is empty, missing or cannot be moved,
// also when no trash folder can be had; the file then stays where it is.
bool moveToTrash(const std::filesystem::path& path);

} // namespace platform::shell
