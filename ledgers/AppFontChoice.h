// The application font as the settings keep it (the "LogFont_*" fields) and as the font dialog and the
// windows use it. Heights are pixels at the 96 dots per inch the stored values assume; a negative
// height is the character height, as the program has always stored it.
#pragma once

#include "platform/window/LogFont.h"

#include <QFont>

namespace ledgers {

inline constexpr int kLogFontDpi = 96;
inline constexpr std::size_t kFaceNameBytes = 31; // "LogFont_FaceName" in code page 932

// The chosen font written over base: height, weight, italic, underline, strike-out and face; width,
// escapement and orientation become 0; character set, precisions, quality and pitch are the
// program's own and stay as base has them.
platform::LogFont LogFontFromQFont(const QFont& font, const platform::LogFont& base);
// The font the stored fields describe.
QFont QFontFromLogFont(const platform::LogFont& logFont);

} // namespace ledgers
