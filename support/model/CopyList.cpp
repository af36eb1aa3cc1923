// Parsing CopyFile.Lst.
#include "support/model/CopyList.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace support {

// Each part between slashes is compared whole, so "a/../b" is refused at its second part while
// "a/..b/c" passes.
bool IsSafeListPath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // When no further '/' is found, end becomes the path's length; start then moves one past
        // it, which ends the loop after the last part.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    // A trailing '/' names a folder, not a file; empty parts in between ("a//b") are harmless.
    return path.back() != '/';
}

namespace {

// The text is converted before the backslashes are turned round: in CP932 the second byte of a
// two-byte character can be 0x5C, the code of '\', and replacing it in the raw bytes would break
// that character.
std::string listPath(std::string_view raw)
{
    std::string path = platform::cp932::toUtf8(raw);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

CopyList ParseCopyList(std::string_view bytes)
{
    CopyList list;
    bool firstDisc = true;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '*')
            continue;
        if (line.front() == '-')
            break;
        CopyListLine entry;
        if (line.front() == '#') {
            const std::size_t comma = line.find(',');
            // In "#Disc 2,DATA" the comma is at 7, so the label is the comma - 1 = 6 characters
            // from position 1.
            const std::string_view label =
                line.substr(1, comma == std::string_view::npos ? line.npos : comma - 1);
            entry.kind = firstDisc ? CopyListLine::Kind::FirstDisc : CopyListLine::Kind::DiscChange;
            entry.label = platform::cp932::toUtf8(label);
            entry.path = comma == std::string_view::npos ? std::string() : listPath(line.substr(comma + 1));
            firstDisc = false;
        } else {
            entry.path = listPath(line);
            ++list.fileCount;
        }
        // An unsafe line stays in the list, so the run can report it as a failed copy and the
        // progress count still matches.
        entry.safe = IsSafeListPath(entry.path);
        list.lines.push_back(std::move(entry));
    }
    return list;
}

} // namespace support
