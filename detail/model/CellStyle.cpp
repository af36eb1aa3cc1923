// The content and colours of the grid's cells.
#include "detail/model/CellStyle.h"

#include "data/CurrencyHelpers.h"
#include "data/LineMarkTable.h"
#include "detail/model/EstColumnData.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Utf8.h"
#include "settings/ColorTable.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"

#include <algorithm>

namespace detail {

namespace {

// Builds what the detail grid paints: a colour set read once from the colour table, then for one
// cell at a time its two texts, their colours and its icons. Load supplies the DetailColors that
// CellContentOf picks from, while the caller passes in the cell's state and base text colour.
// Nothing here is kept between calls or written back to the line. This mask strips the table's
// default bit, so what remains can be used as a plain colour value.
constexpr std::uint32_t kColorMask = ~settings::ColorTable::kDefaultBit;

// A flag outside printable ASCII (0x20 to 0x7E) gives an empty text, so a zero byte never reaches
// the cell.
std::string categoryText(std::uint8_t flag)
{
    return flag >= 0x20 && flag < 0x7F ? std::string(1, static_cast<char>(flag)) : std::string();
}

} // namespace

DetailColors DetailColors::Load(const settings::ColorTable& colors, int colorSet)
{
    // Any set other than 5 and 7 falls back to the estimate group.
    const char* group = colorSet == 5   ? "原本細目ｳｲﾝﾄﾞｳ"
                        : colorSet == 7 ? "原本台帳細目ｳｲﾝﾄﾞｳ"
                                        : "見積細目ｳｲﾝﾄﾞｳ";
    const auto c = [&](const char* g, const char* item) { return colors.Color(g, item) & kColorMask; };
    DetailColors d;
    d.background = c(group, "ﾊﾞｯｸ");
    d.grid = c(group, "罫線");
    d.text = c(group, "文字");
    d.selBackground = c(group, "ﾊﾞｯｸ(選択時)");
    d.selGrid = c(group, "罫線(選択時)");
    d.selText = c(group, "文字(選択時)");
    d.editorBack = colorSet == 7 ? c(group, "ﾊﾞｯｸ(ｶｰｿﾙ位置)") : c(group, "ﾊﾞｯｸ(入力位置)");
    d.editorText = colorSet == 7 ? c(group, "文字(ｶｰｿﾙ位置)") : c(group, "文字(入力位置)");
    d.margin = c(group, "余白");
    // From here on the groups are fixed, so all colour sets share these number colours.
    d.notesNumber = c("計算対象外数値", "文字色");
    // The order matters: CellContentOf indexes each pair with 0 for positive and 1 for negative.
    d.quantity = {c("数量", "正数"), c("数量", "負数")};
    d.unitPrice = {c("単価", "正数"), c("単価", "負数")};
    d.amount = {c("金額", "正数"), c("金額", "負数")};
    return d;
}

// A zero is shown as an empty cell, not as "0".
std::string ShownNumber(const platform::Currency& value, const settings::DigitSpec& digits)
{
    if (CurrencySign(value) == 0)
        return {};
    return FormatNumber(CurrencyToText(value), -1, digits.MKeta, settings::RoundingThreshold(digits.Marume),
                        kFormatSeparators);
}

bool IsLineSelected(int selectionMode, long line, bool marked, long first, long last)
{
    if (selectionMode != 0 && marked)
        return true;
    return selectionMode == 1 && line >= std::min(first, last) && line <= std::max(first, last);
}

CellContent CellContentOf(const CEstItemData& line, int columnId, CellState state,
                          const settings::EstSetData& est, const DetailColors& colors, std::uint32_t baseText)
{
    CellContent cell;
    cell.upperColor = cell.lowerColor = baseText;
    const auto numbers = [&](const platform::Currency& upper, const platform::Currency& lower,
                             const settings::DigitSpec& digits,
                             const std::array<std::uint32_t, 2>& signColors) {
        cell.upper = ShownNumber(upper, digits);
        cell.lower = ShownNumber(lower, digits);
        cell.rightAligned = true;
        // States other than Normal and Notes keep baseText, so a negative figure gets no sign
        // colour there.
        if (state == CellState::Normal) {
            // The sign is taken from the stored value, not from the rounded text.
            cell.upperColor = signColors[CurrencySign(upper) < 0 ? 1 : 0];
            cell.lowerColor = signColors[CurrencySign(lower) < 0 ? 1 : 0];
        } else if (state == CellState::Notes) {
            cell.upperColor = cell.lowerColor = colors.notesNumber;
        }
    };
    switch (columnId) {
    case kColFlag: {
        const long mark1 = line.m_LineFlag1;
        // Dividing by 256 drops the low eight bits: 0x400, the upper amount-input bit, gives icon
        // 4, and 0x400 with 0x800 gives 12.
        const long mark3 = line.m_LineFlag3 / 256;
        // A mark outside 0 to 15 falls back to icon 0.
        cell.flagIcon = mark1 >= 0 && mark1 < 16 ? static_cast<int>(mark1) : 0;
        cell.detailIcon = mark3 >= 0 && mark3 < 16 ? static_cast<int>(mark3) : 0;
        break;
    }
    case kColCode:
        cell.upper = std::string(platform::utf8::tail(line.m_Code, 6));
        break;
    case kColNo:
        cell.upper = line.m_Kigou;
        break;
    case kColName:
        cell.upper = line.m_Name1;
        cell.lower = line.m_Name2;
        break;
    case kColSpec:
        cell.upper = line.m_Type1;
        cell.lower = line.m_Type2;
        break;
    case kColUnit:
        cell.upper = line.m_Tani1;
        cell.lower = line.m_Tani2;
        break;
    case kColRemarks:
        cell.upper = line.m_Bikou1;
        cell.lower = line.m_Bikou2;
        break;
    case kColCalcClass:
        cell.upper = categoryText(line.m_KakeFlag1);
        cell.lower = categoryText(line.m_KakeFlag2);
        break;
    case kColQuantity:
        numbers(line.m_Suryo1, line.m_Suryo2, est.Suryo, colors.quantity);
        break;
    case kColUnitPrice:
        numbers(line.m_Tanka1, line.m_Tanka2, est.Tanka, colors.unitPrice);
        break;
    case kColAmount:
        numbers(line.m_Kingaku1, line.m_Kingaku2, est.Kingaku, colors.amount);
        // On a discount line -1,500 appears as △1,500. An amount still held positive has no minus
        // and stays as it is, and the unit price column keeps its minus.
        if (line.m_LineFlag1 == kMarkDiscount) {
            for (std::string* text : {&cell.upper, &cell.lower})
                if (text->find('-') != std::string::npos)
                    text->replace(0, 1, "△");
        }
        break;
    default:
        break;
    }
    return cell;
}

} // namespace detail
