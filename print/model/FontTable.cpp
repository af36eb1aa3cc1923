// FontTable: Windows faces to IPA families.
#include "print/model/FontTable.h"

#include <array>
#include <cstdlib>

namespace print {

namespace {

constexpr std::array<FontFace, 4> kFaces{{
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
    {"ＭＳ 明朝", "IPAMincho", true},
    {"ＭＳ Ｐ明朝", "IPAPMincho", false},
}};
constexpr FontFace kFallback{"", "IPAMincho", true};

} // namespace

const FontFace& FontTable::Lookup(std::string_view windowsFace)
{
    for (const FontFace& face : kFaces)
        if (face.windowsFace == windowsFace)
            return face;
    return kFallback;
}

int FontTable::CharHeight(const platform::LogFont& font)
{
    return std::abs(font.height);
}

int FontTable::AverageWidth(const platform::LogFont& font)
{
    return font.width != 0 ? std::abs(font.width) : CharHeight(font) / 2;
}

Font FontTable::FromLogFont(const platform::LogFont& font, bool withUnderline)
{
    const FontFace& face = Lookup(font.faceName);
    Font f;
    f.family = std::string(face.family);
    f.height = CharHeight(font);
    f.width = AverageWidth(font);
    f.weight = font.weight == 0 ? 400 : font.weight;
    f.italic = font.italic != 0;
    f.underline = withUnderline && font.underline != 0;
    f.strikeOut = font.strikeOut != 0;
    f.fixedPitch = face.fixedPitch;
    return f;
}

} // namespace print
