/*
 * Converts between QFont and the stored LogFont record. One direction writes over a base record so
 * that the fields it does not set survive; the other builds a fresh QFont from the record alone.
 */
#include "ledgers/AppFontChoice.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ledgers {

platform::LogFont LogFontFromQFont(const QFont& font, const platform::LogFont& base)
{
    platform::LogFont lf = base;
    // Qt reports -1 for the size unit not in use. 12 points give 12 * 96 / 72 = 16, stored as -16;
    // with neither size, base's height stays.
    if (font.pixelSize() > 0)
        lf.height = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        lf.height = -static_cast<std::int32_t>(std::lround(font.pointSizeF() * kLogFontDpi / 72.0));
    lf.width = 0;
    lf.escapement = 0;
    lf.orientation = 0;
    lf.weight = std::clamp(static_cast<int>(font.weight()), 1, 1000);
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.faceName = platform::cp932::left(font.family().toStdString(), kFaceNameBytes);
    return lf;
}

QFont QFontFromLogFont(const platform::LogFont& logFont)
{
    QFont font(QString::fromStdString(logFont.faceName));
    if (logFont.height != 0)
        font.setPixelSize(std::abs(static_cast<int>(logFont.height)));
    // A stored weight of 0 becomes 400, the normal weight.
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(logFont.weight == 0 ? 400 : logFont.weight, 1, 1000)));
    font.setItalic(logFont.italic != 0);
    font.setUnderline(logFont.underline != 0);
    font.setStrikeOut(logFont.strikeOut != 0);
    return font;
}

} // namespace ledgers
