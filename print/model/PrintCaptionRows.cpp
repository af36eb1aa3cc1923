// The rows of the print-caption lists.
#include "print/model/PrintCaptionRows.h"

namespace print {

namespace {

// Tests only the name-column bit, so a flag without it reads 摘要欄 whatever its other bits are.
std::string columnOf(std::uint8_t flag)
{
    return (flag & kCaptionNameColumn) ? "名称欄" : "摘要欄";
}

} // namespace

// Rows count from 0 but labels from 1: row 0 gives "1階層".
std::string UchiwakeLabel(int row)
{
    return std::to_string(row + 1) + "階層";
}

std::string TotalLabel(int row)
{
    // The sign test comes before the cast to size_t; a row outside kTotalDefaults gets an empty
    // label.
    return row >= 0 && row < static_cast<int>(settings::kTotalDefaults.size())
               ? settings::kTotalDefaults[static_cast<std::size_t>(row)].Label
               : std::string();
}

std::vector<std::array<std::string, 5>> UchiwakeStrRows(const settings::EstSetData& s)
{
    std::vector<std::array<std::string, 5>> rows;
    for (std::size_t i = 0; i < s.UchiwakeStr.size(); ++i) {
        const settings::PrintTextRow& r = s.UchiwakeStr[i];
        // The last cell is inverted: kCaptionNotLowest set shows なし, clear shows 印刷.
        rows.push_back({UchiwakeLabel(static_cast<int>(i)), r.Text.str(), columnOf(r.Flag),
                        (r.Flag & kCaptionPrint) ? "する" : "しない",
                        (r.Flag & kCaptionNotLowest) ? "なし" : "印刷"});
    }
    return rows;
}

std::vector<std::array<std::string, 3>> TotalStrRows(const settings::EstSetData& s, bool customEdition)
{
    std::vector<std::array<std::string, 3>> rows;
    // Without customEdition the last TotalStr row is left out; the subtraction is unsigned, so
    // TotalStr must not be empty.
    const std::size_t count = customEdition ? s.TotalStr.size() : s.TotalStr.size() - 1;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back(
            {TotalLabel(static_cast<int>(i)), s.TotalStr[i].Text.str(), columnOf(s.TotalStr[i].Flag)});
    return rows;
}

} // namespace print
