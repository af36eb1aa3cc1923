// Editor texts and help texts of the grid's cells.
#include "detail/model/CellText.h"

#include "data/CurrencyHelpers.h"
#include "detail/model/EstColumnData.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"

namespace detail {

namespace {

// Only a Null or Invalid value gives an empty text. A zero is valid and goes through
// CurrencyToText, whereas ShownNumber leaves the same zero blank in the grid.
std::string figure(const platform::Currency& value)
{
    return value.isValid() ? CurrencyToText(value) : std::string();
}

// Only printable single-byte ASCII, 0x20 to 0x7E, is shown: 0x2A gives "*", while 0 and bytes from
// 0x7F up give an empty text, so no control character or lone half of a double-byte character
// reaches the editor.
std::string category(std::uint8_t flag)
{
    return flag >= 0x20 && flag < 0x7F ? std::string(1, static_cast<char>(flag)) : std::string();
}

// A text cell with nothing in it but blanks (a new line's name is one blank) shows empty: the
// placeholder never becomes part of what is typed.
std::string text(const std::string& stored)
{
    // The search also returns npos for an empty string. One other character is enough to keep the
    // stored text whole, outer blanks included: " A" stays " A".
    return stored.find_first_not_of(' ') == std::string::npos ? std::string() : stored;
}

constexpr const char* kMoveKeys = "[Enter].[↑].[↓].[Tab]キー／[Ctrl]+[↑].[↓].[←].[→].[Tab]キーで移動できます";

} // namespace

// Only sub 1 selects the lower sub-row; any other value reads the upper one. The code and No
// columns ignore sub.
CellEditText CellEditTextOf(const CEstItemData& line, int columnId, int sub)
{
    const bool lower = sub == 1;
    switch (columnId) {
    case kColCode: {
        // The length is compared before subtracting because it is unsigned: a 4-byte code would
        // otherwise wrap to a huge offset. A 10-byte code is cut at offset 4.
        const std::size_t bytes = platform::cp932::byteLength(line.m_Code);
        return {bytes > 6 ? platform::cp932::mid(line.m_Code, bytes - 6) : line.m_Code, kImeCode};
    }
    case kColNo:
        // The cut to 6 bytes comes before the blank test, so six blanks followed by other
        // characters also show as empty.
        return {text(LeftMbcs(line.m_Kigou, 6)), kImeText};
    case kColName:
        return {text(lower ? line.m_Name2 : line.m_Name1), kImeText};
    case kColSpec:
        return {text(lower ? line.m_Type2 : line.m_Type1), kImeText};
    case kColQuantity:
        return {figure(lower ? line.m_Suryo2 : line.m_Suryo1), kImeNumber};
    case kColUnit:
        return {text(lower ? line.m_Tani2 : line.m_Tani1), kImeText};
    case kColUnitPrice:
        return {figure(lower ? line.m_Tanka2 : line.m_Tanka1), kImeNumber};
    case kColAmount:
        return {figure(lower ? line.m_Kingaku2 : line.m_Kingaku1), kImeNumber};
    case kColRemarks:
        return {text(lower ? line.m_Bikou2 : line.m_Bikou1), kImeUnchanged};
    case kColCalcClass:
        return {category(lower ? line.m_KakeFlag2 : line.m_KakeFlag1), kImeText};
    default:
        // The member initialisers supply the result here: an empty text and kImeUnchanged.
        return {};
    }
}

// The pointers refer to literals or to function-local statics, so callers may keep them while the
// program runs and must not free them. A plain local string would be destroyed on return and leave
// c_str() dangling.
const char* CellHelpText(int columnId, int sub)
{
    static const std::string name = std::string("名称入力欄\n上下各12文字(全角)入力できます\n") + kMoveKeys;
    static const std::string spec = std::string("摘要入力欄\n上下各10文字(全角)入力できます\n") + kMoveKeys;
    static const std::string quantity1 = std::string("数量入力欄(見積用)\n") + kMoveKeys;
    // The upper sub-row belongs to the estimate and the lower to the cost; this text tells the
    // user to fill the lower one only where the two quantities differ.
    static const std::string quantity2 =
        std::string("数量入力欄(原価用)\n※見積の数量と原価の数量が違う時に入力し"
                    "ます、見積と同じ時は入力は不要です\n") +
        kMoveKeys;
    static const std::string unit1 = std::string("単位入力欄(見積用)\n") + kMoveKeys;
    static const std::string unit2 = std::string("単位入力欄(原価用)\n※見積の単位と原価の単位が違う時に入力し"
                                                 "ます、見積と同じ時は入力は不要です\n") +
                                     kMoveKeys;
    static const std::string price1 = std::string("見積単価入力欄\n") + kMoveKeys;
    static const std::string price2 = std::string("原価単価入力欄\n") + kMoveKeys;
    static const std::string amount1 =
        std::string("見積金額表示(入力)欄\n直接金額を入力できます\n") + kMoveKeys;
    static const std::string amount2 =
        std::string("原価金額表示(入力)欄\n直接金額を入力できます\n") + kMoveKeys;
    static const std::string remarks = std::string("備考入力欄\n") + kMoveKeys;
    static const std::string calc1 =
        std::string("掛率計算フラグ入力欄(見積用)\n掛率計算時に計算対象にするすか"
                    "しないかのマークを入力します\n") +
        kMoveKeys;
    static const std::string calc2 =
        std::string("掛率計算フラグ入力欄(原価用)\n掛率計算時に計算対象にするすか"
                    "しないかのマークを入力します\n") +
        kMoveKeys;
    const bool lower = sub == 1;
    switch (columnId) {
    case kColClick:
        return "行選択用クリック欄\n行を選択するときは、この欄でドラッグして選択する\n("
               "ほかの欄では左ボタンを長押し"
               "して、ドラッグする)\n[Shift]+[↑].[↓]キーでも行選択ができます";
    case kColFlag:
        return "特殊行設定表示欄\n各種特殊行の設定が表示されます";
    case kColCode:
        return "行コード欄";
    case kColNo:
        return "行番号欄\n行の番号を入力します(半角６文字以内)";
    case kColName:
        return name.c_str();
    case kColSpec:
        return spec.c_str();
    case kColQuantity:
        return (lower ? quantity2 : quantity1).c_str();
    case kColUnit:
        return (lower ? unit2 : unit1).c_str();
    case kColUnitPrice:
        return (lower ? price2 : price1).c_str();
    case kColAmount:
        return (lower ? amount2 : amount1).c_str();
    case kColRemarks:
        return remarks.c_str();
    case kColCalcClass:
        return (lower ? calc2 : calc1).c_str();
    default:
        // An empty string rather than null, so a caller can use the result as text without a
        // check.
        return "";
    }
}

} // namespace detail
