// CFileEx: path helpers on '/' paths, directory-entry search with wildcards, free space by statvfs.
#include "cfgkit/FileEx.h"

#include "platform/text/Utf8.h"

#include <cctype>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Splits and joins '/' paths, finds directory entries by name or wildcard, and measures free
// space. The path getters all go through PathFnameEdit and so share one split, at the last '/' and
// then the last '.' after it. FindFileChk lists a folder only when the last component has a
// wildcard; either way matches decides, taking type, size and attributes from stat.
struct SplitPath
{
    std::string folder; // with its trailing '/', or empty
    std::string name;   // without extension
    std::string ext;    // with its dot, or empty
};

// The dot is looked for only after the folder is cut off, so "/a.d/b" has no extension.
// "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz"; ".profile" gives an empty name and the extension
// ".profile".
SplitPath splitPath(std::string_view path)
{
    SplitPath parts;
    const auto slash = path.rfind('/');
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        parts.folder = std::string(path.substr(0, slash + 1));
        file = path.substr(slash + 1);
    }
    const auto dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.ext = std::string(file.substr(dot));
    }
    return parts;
}

std::string makePath(const std::string& folder, const std::string& name, std::string_view ext)
{
    std::string out = folder;
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    if (!ext.empty()) {
        if (ext.front() != '.')
            out += '.';
        out += ext;
    }
    return out;
}

// '*' matches any run of characters, '?' any one character (as platform::utf8::next reads it);
// case-sensitive as the file system is.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    // Greedy match that remembers only the latest '*' and, on a mismatch, lets it take one
    // character more. "a*b" on "abcb": the first 'b' matches but the pattern ends too early, so
    // the star grows over "b", then "bc", and the last 'b' fits.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, or a '*' in the name itself would use up the
        // pattern's '*' as a plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += platform::utf8::next(name, n).len;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            // Grows by a whole UTF-8 character, so a later '?' never starts reading in the middle
            // of one.
            starN += platform::utf8::next(name, starN).len;
            n = starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may remain: "ab*" matches "ab", "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::uint32_t attributesOf(const std::string& path, std::string_view name, const struct stat& st)
{
    // Returns before the write and dot tests, so a mask of only the read-only and hidden bits
    // never finds a folder.
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    std::uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (::access(path.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name.front() == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

bool matches(const std::string& path, std::string_view name, std::uint32_t mask, long* size)
{
    struct stat st
    {
    };
    // stat follows symbolic links: type and size are those of the target, and a link that leads
    // nowhere counts as not found.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (mask != 0 && (attributesOf(path, name, st) & mask) == 0)
        return false;
    if (size != nullptr)
        *size = S_ISDIR(st.st_mode) ? 0L : static_cast<long>(st.st_size);
    return true;
}

} // namespace

CFileEx::CFileEx() = default;
CFileEx::~CFileEx() = default;

int CFileEx::FindFileChk(std::string path, std::uint32_t attrMask, long* size)
{
    if (path.empty())
        return 0;
    const auto slash = path.rfind('/');
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last component is searched for wildcards; in the folder part they are ordinary
    // characters. A path ending in '/' has an empty last component and is tested as it stands.
    if (pattern.find_first_of("*?") == std::string::npos)
        return matches(path, pattern, attrMask, size) ? 1 : 0;

    // Keeps its '/' so that entry names can be appended directly; it is empty for a bare pattern,
    // which searches the current folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return 0;
    int found = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !wildcardMatch(pattern, name))
            continue;
        if (matches(folder + std::string(name), name, attrMask, size)) {
            // The first hit in readdir order, which is not sorted, decides the size when several
            // entries match. Leaving by break lets closedir run.
            found = 1;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string CFileEx::PathFnameEdit(std::string path, int part)
{
    const SplitPath parts = splitPath(path);
    switch (part) {
    case 1:
        return parts.folder;
    case 2:
        return parts.name + parts.ext;
    case 3:
        return parts.name;
    case 4:
        return parts.ext;
    default:
        return {};
    }
}

std::string CFileEx::PathRemoveFname(std::string path)
{
    return PathFnameEdit(std::move(path), 1);
}
std::string CFileEx::PathGetFnameExt(std::string path)
{
    return PathFnameEdit(std::move(path), 2);
}
std::string CFileEx::PathGetFname(std::string path)
{
    return PathFnameEdit(std::move(path), 3);
}
std::string CFileEx::PathGetExt(std::string path)
{
    return PathFnameEdit(std::move(path), 4);
}

std::string CFileEx::PathReplaceExt(std::string path, std::string ext)
{
    // Only the last extension is replaced: "a.tar.gz" with "zip" becomes "a.tar.zip".
    const SplitPath parts = splitPath(path);
    return makePath(parts.folder, parts.name, ext);
}

std::string CFileEx::SetPathFname(std::string folder, std::string name)
{
    // Must come before back(), which is undefined on an empty string.
    if (folder.empty())
        return {};
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

std::uint64_t CFileEx::GetDiskFree(char drive)
{
    if (std::isalpha(static_cast<unsigned char>(drive)) == 0)
        return ~std::uint64_t{0};
    struct statvfs st
    {
    };
    if (::statvfs("/", &st) != 0)
        return ~std::uint64_t{0};
    // f_bfree includes blocks reserved for the superuser. The cast comes first so that the product
    // is formed in 64 bits.
    return static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
}

std::uint64_t CFileEx::GetDiskFree(std::string path)
{
    struct statvfs st
    {
    };
    if (path.empty() || ::statvfs(path.c_str(), &st) != 0)
        return ~std::uint64_t{0};
    const std::uint64_t available = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    if (available != 0)
        return available;
    return static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
}

std::string CFileEx::EditENMarke(std::string text) const
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Compares with the last character kept, so three backslashes in a row also end as one.
        // Working by bytes is enough, as a UTF-8 multi-byte character never contains this byte.
        if (c == '\\' && !out.empty() && out.back() == '\\')
            continue;
        out += c;
    }
    return out;
}
