// Addresses a key of the registry store: a predefined root plus a backslash-separated path below it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The predefined roots, numbered as the registry numbers them. Only CurrentUser and LocalMachine are
// backed by a store file; the others exist so that names from registry text resolve, but they cannot
// be opened (reads find nothing, writes fail).
enum class RegRoot : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    PerformanceData = 0x80000004u,
    CurrentConfig = 0x80000005u,
    DynData = 0x80000006u,
};

// Value types as the registry numbers them. The store keeps any other number as given.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// A key named by root and path. The path is relative to the root; key names are separated by one
// backslash, and empty components (a leading, trailing or doubled backslash) name the key itself.
// A RegKey is a plain value: it does not hold the key open and may name a key that does not exist.
struct RegKey
{
    RegRoot root = RegRoot::CurrentUser;
    std::string path;

    RegKey(RegRoot r) : root(r) {} // NOLINT: a predefined root converts to its key, like an HKEY
    RegKey(RegRoot r, std::string p) : root(r), path(std::move(p)) {}

    // The key `relative` below this one (relative may itself be a backslash path).
    RegKey subKey(std::string_view relative) const
    {
        if (path.empty())
            return RegKey(root, std::string(relative));
        if (relative.empty())
            return *this;
        return RegKey(root, path + "\\" + std::string(relative));
    }
};

} // namespace platform
