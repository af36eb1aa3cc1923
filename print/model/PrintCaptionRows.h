// The rows of the two print-caption lists (breakdown captions 内訳文字, total captions 合計文字) as the
// caption editors and the settings sheet show them, and the flag bits of a caption row.
#pragma once

#include "settings/SysSetData.h"

#include <array>
#include <string>
#include <vector>

namespace print {

// Flag bits of a caption row (PrintTextRow::Flag).
inline constexpr std::uint8_t kCaptionPrint = 0x1;      // print the caption
inline constexpr std::uint8_t kCaptionNotLowest = 0x2;  // not on a work type of the lowest level
inline constexpr std::uint8_t kCaptionNameColumn = 0x4; // in the name column
inline constexpr std::uint8_t kCaptionSpecColumn = 0x8; // in the 摘要 column

// The fixed labels: "1階層".."3階層"; "1階層".."9階層", "最下階層", "値引き", "値引後計", "消費税",
// "全合計", "全合計(最終頁)".
std::string UchiwakeLabel(int row);
std::string TotalLabel(int row);

// "階層", "内訳文字", "印刷欄" ("名称欄" with bit 0x4, else "摘要欄"), "印刷" ("する"/"しない" by bit
// 0x1), "最下階層" ("なし" with bit 0x2, else "印刷"): one row per breakdown caption.
std::vector<std::array<std::string, 5>> UchiwakeStrRows(const settings::EstSetData& settings);
// "階層", "合計文字", "印刷欄": the 15 total captions, the last ("全合計(最終頁)") only in the firm
// edition (customEdition), so 14 rows otherwise. The row index is the caption's order.
std::vector<std::array<std::string, 3>> TotalStrRows(const settings::EstSetData& settings,
                                                     bool customEdition);

} // namespace print
