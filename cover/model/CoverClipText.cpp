// The cover clipboard format.
#include "cover/model/CoverClipText.h"

#include <algorithm>

namespace cover {

// Packs a cover's path and name into one block of bytes and unpacks it again. Serialize refuses
// whatever Parse would not accept, so every block it makes can be read back. Path "a.db" and name
// "X" give 7 bytes: 4, the four path bytes, X and 0.
std::optional<std::vector<std::uint8_t>> CoverClipText::Serialize() const
{
    if (path.empty() || path.size() > kMaxPathBytes || name.empty())
        return std::nullopt;
    if (path.find('\0') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(path.size() + name.size() + 2);
    // The limit of 255 tested above is what lets the length fit in one byte.
    bytes.push_back(static_cast<std::uint8_t>(path.size()));
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

std::optional<CoverClipText> CoverClipText::Parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 3)
        return std::nullopt;
    const std::size_t n = bytes[0];
    // length byte, path, at least one byte of name, the NUL
    if (n == 0 || bytes.size() < n + 3 || bytes.back() != 0)
        return std::nullopt;
    const auto path = bytes.subspan(1, n);
    // The test above leaves at least n + 3 bytes, so this length is 1 or more and cannot wrap
    // below zero.
    const auto name = bytes.subspan(1 + n, bytes.size() - n - 2);
    const auto hasNul = [](std::span<const std::uint8_t> s) {
        return std::find(s.begin(), s.end(), 0) != s.end();
    };
    if (hasNul(path) || hasNul(name))
        return std::nullopt;
    CoverClipText text;
    text.path.assign(path.begin(), path.end());
    text.name.assign(name.begin(), name.end());
    return text;
}

} // namespace cover
