// FontTable: Windows faces to IPA families.
#include "print/model/FontTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace print {

namespace {

// Lookup compares these names byte for byte, so full-width letters and spaces must stay exactly as
// the forms store them.
constexpr std::array<FontFace, 4> kFaces{{
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
    {"ＭＳ 明朝", "IPAMincho", true},
    {"ＭＳ Ｐ明朝", "IPAPMincho", false},
}};
constexpr FontFace kFallback{"", "IPAMincho", true};

} // namespace

// The reference points into constants that live as long as the program, so callers may keep it.
const FontFace& FontTable::Lookup(std::string_view windowsFace)
{
    for (const FontFace& face : kFaces)
        if (face.windowsFace == windowsFace)
            return face;
    return kFallback;
}

namespace {

// |v|, the most negative figure included (it has no positive counterpart in 32 bits).
int magnitude(std::int32_t v)
{
    // Widening to 64 bits comes before the absolute value: -2147483648 becomes 2147483648 and is
    // then capped at 2147483647.
    return static_cast<int>(std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(v)), INT32_MAX));
}

} // namespace

int FontTable::CharHeight(const platform::LogFont& font)
{
    return magnitude(font.height);
}

int FontTable::AverageWidth(const platform::LogFont& font)
{
    // Height -240 with width 0 gives 120; integer division drops a half.
    return font.width != 0 ? magnitude(font.width) : CharHeight(font) / 2;
}

Font FontTable::FromLogFont(const platform::LogFont& font, bool withUnderline)
{
    const FontFace& face = Lookup(font.faceName);
    Font f;
    f.family = std::string(face.family);
    f.height = CharHeight(font);
    f.width = AverageWidth(font);
    // A LOGFONT weight of 0 means "don't care"; 400 is normal weight.
    f.weight = font.weight == 0 ? 400 : font.weight;
    f.italic = font.italic != 0;
    f.underline = withUnderline && font.underline != 0;
    f.strikeOut = font.strikeOut != 0;
    f.fixedPitch = face.fixedPitch;
    return f;
}

} // namespace print
