// The cover format ("表紙ﾃﾞｰﾀ"): one cover sheet named by the database that holds it and its name, as
// the clipboard and a drag carry it. Data from outside is checked before anything reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cover {

struct CoverClipText
{
    static constexpr const char* kMimeType = "application/x-qvx5-hyosidata";
    static constexpr std::size_t kMaxPathBytes = 255;

    std::string path; // the database holding the cover (UTF-8)
    std::string name; // HyosiName (UTF-8)

    // Byte form: one byte n (1..255), n bytes of path, the name, one NUL; exactly n + m + 2 bytes.
    // nullopt when the path is empty or longer than 255 bytes, or either text holds a NUL.
    std::optional<std::vector<std::uint8_t>> Serialize() const;
    // Accepts exactly that form: a length byte that fits the data, no NUL inside the path or the name,
    // a NUL as the last byte and nothing after it, a name that is not empty. Anything else: nullopt.
    static std::optional<CoverClipText> Parse(std::span<const std::uint8_t> bytes);
};

} // namespace cover
