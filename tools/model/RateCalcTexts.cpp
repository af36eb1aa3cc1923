/*
 * Converts the category set between its stored and shown text, and turns rounding digits and modes
 * into indexes that fit their lists. The profile code relies on the index functions when it loads
 * and saves settings.
 */
#include "tools/model/RateCalcTexts.h"

#include <algorithm>
#include <string_view>

namespace tools {

std::string KubunFromDisplay(std::string shown)
{
    if (shown.empty())
        return " ";
    if (shown.find(kKubunAllText) != std::string::npos)
        return kKubunAll;
    const std::string_view blank = kKubunBlankText;
    std::string stored;
    for (std::size_t i = 0; i < shown.size();) {
        // i is below the size here, so substr cannot throw; near the end it returns a shorter
        // piece, which compares unequal. "空白行A" gives " A".
        if (std::string_view(shown).substr(i, blank.size()) == blank) {
            stored += ' ';
            i += blank.size();
        } else {
            stored += shown[i++];
        }
    }
    return stored;
}

std::string KubunToDisplay(std::string stored)
{
    if (stored.find(kKubunAll) != std::string::npos)
        return kKubunAllText;
    std::string shown;
    bool blankSeen = false;
    for (const char c : stored) {
        // The first blank's position survives, but not the number of blanks: " A " is shown as
        // "空白行A", which KubunFromDisplay turns into " A".
        if (c != ' ') {
            shown += c;
        } else if (!blankSeen) {
            shown += kKubunBlankText;
            blankSeen = true;
        }
    }
    return shown;
}

int FindMarumeKetaIndex(int digit)
{
    for (std::size_t i = 0; i < kMarumeKetaList.size(); ++i)
        if (kMarumeKetaList[i].value == digit)
            return static_cast<int>(i);
    return static_cast<int>(kMarumeKetaList.size()) - 1;
}

int ClampMarumeKetaIndex(int index)
{
    return std::clamp(index, 0, static_cast<int>(kMarumeKetaList.size()) - 1);
}

int ClampMarumeSyori(int mode)
{
    return std::clamp(mode, 0, static_cast<int>(kMarumeSyoriList.size()) - 1);
}

} // namespace tools
