// The texts of the rate and rounding tools: the category set (計算区分) between its stored and shown
// forms, the rounding-digit list (丸め桁) and the rounding modes (処理).
#pragma once

#include <array>
#include <string>

namespace tools {

// The stored form's marker for "every line, whatever its category".
inline constexpr const char* kKubunAll = "\x01";
inline constexpr const char* kKubunAllText = "全部";
inline constexpr const char* kKubunBlankText = "空白行";

// Shown text to stored form: "" gives " " (the lines without a category); a text holding "全部"
// anywhere gives the all marker; otherwise each "空白行" becomes one blank and every other character
// stays.
std::string KubunFromDisplay(std::string shown);
// Stored form to shown text: the all marker anywhere gives "全部"; otherwise the first blank becomes
// "空白行" in place and every further blank is dropped.
std::string KubunToDisplay(std::string stored);

struct MarumeKetaEntry
{
    int value;         // the digit position the engine reads (KakeCalcParam::m_Digit)
    const char* label; // the list's text
};
// The nine entries of the rounding-digit list, in list order.
inline constexpr std::array<MarumeKetaEntry, 9> kMarumeKetaList{{
    {1, "1桁目"},
    {2, "2桁目"},
    {3, "3桁目"},
    {4, "4桁目"},
    {5, "5桁目"},
    {-1, "小数1桁目"},
    {-2, "小数2桁目"},
    {-3, "小数3桁目"},
    {-4, "小数4桁目"},
}};
// The list index of a digit value; a value not in the list (0 included) gives 8, "小数4桁目".
int FindMarumeKetaIndex(int digit);
// A stored list index clamped into the list (0 to 8): a damaged profile never leaves the list without
// a selection.
int ClampMarumeKetaIndex(int index);

// The rounding modes, index = KakeCalcParam::m_Mode.
inline constexpr std::array<const char*, 3> kMarumeSyoriList{{"切り捨て", "四捨五入", "切り上げ"}};
// A stored mode clamped into 0 to 2.
int ClampMarumeSyori(int mode);

} // namespace tools
