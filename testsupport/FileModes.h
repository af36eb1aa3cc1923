// A file's permission bits as tests compare them: a failed comparison prints both sides in octal
// ("0700"), as chmod and ls name them.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace testsupport {

struct FileMode
{
    unsigned bits = 0;
    friend bool operator==(FileMode, FileMode) = default;
};

inline void PrintTo(FileMode mode, std::ostream* os)
{
    *os << '0' << std::oct << mode.bits << std::dec;
}

// The permission bits of a file or folder (not of the file a link names); a path that cannot be read
// fails the test and gives no bits.
inline FileMode ModeOf(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0) {
        ADD_FAILURE() << "cannot read the mode of " << path;
        return {};
    }
    return {static_cast<unsigned>(st.st_mode & 07777)};
}

} // namespace testsupport
