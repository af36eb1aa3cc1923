// ReplacingFile: a file written beside its target and put in the target's place only when complete,
// so that an export or a list save that fails (full disk, a cancel, a crash) never leaves a
// half-written file and never destroys the file that was there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace estexport {

// Life: Open removes the temporaries that killed processes left beside the target, then creates a
// new temporary file in the target's folder (".<target's name>.tmp-<writer>-<random>", mode 0666 less
// the umask); Write appends bytes; Commit flushes the data to the disk
// and renames the temporary file over the target; the destructor (and Discard) removes a temporary
// file that was not committed. Every member reports failure by its result and keeps the errno of the
// failure in error(); nothing throws. Not copyable.
class ReplacingFile
{
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(const std::filesystem::path& target);
    // All of data, or false (the file is then unusable: Commit fails).
    bool Write(std::string_view data);
    // Closes the temporary file and leaves it for an outside writer (libharu writes the PDF by its
    // path), then Commit syncs it by path.
    bool CloseForOutsideWriter();
    bool Commit();
    void Discard();

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    bool fail(int error);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    int m_error = 0;
    bool m_failed = false;
};

} // namespace estexport
