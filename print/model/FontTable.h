// FontTable: the one table that maps the Windows faces of the forms to the installed IPA families,
// and the character metrics the page layout uses in place of measuring glyphs.
#pragma once

#include "platform/window/LogFont.h"
#include "print/model/Canvas.h"

#include <string_view>

namespace print {

struct FontFace
{
    std::string_view windowsFace; // as the forms store it ("ＭＳ 明朝")
    std::string_view family;      // the IPA family drawn with
    bool fixedPitch;              // laid out on the character grid
};

class FontTable
{
public:
    // ＭＳ ゴシック -> IPAGothic, ＭＳ Ｐゴシック -> IPAPGothic, ＭＳ 明朝 -> IPAMincho,
    // ＭＳ Ｐ明朝 -> IPAPMincho; any other face -> IPAMincho (fixed pitch).
    static const FontFace& Lookup(std::string_view windowsFace);
    // The canvas font of a cell's LOGFONT; withUnderline false drops the underline attribute (the text
    // box draws the underlines of string cells itself).
    static Font FromLogFont(const platform::LogFont& font, bool withUnderline);
    // Character height (twips): |lfHeight|.
    static int CharHeight(const platform::LogFont& font);
    // Average character width (twips), the grid pitch of a half-width character: |lfWidth|, or half the
    // character height when the width is left to the font (lfWidth 0), as the fixed-pitch Japanese
    // faces are half as wide as high.
    static int AverageWidth(const platform::LogFont& font);
};

} // namespace print
