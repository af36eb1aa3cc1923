// A font description with the fields of the Windows LOGFONT record, as the profile stores it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Heights and widths in logical units (negative height = character height, as on Windows);
// escapement and orientation in tenths of a degree. `faceName` is UTF-8 and is kept to at most
// 31 code page 932 bytes by whoever fills it from outside (the profile load does).
struct LogFont
{
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;

    bool operator==(const LogFont&) const = default;
};

} // namespace platform
