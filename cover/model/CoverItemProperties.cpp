// The rules of the item property dialogs.
#include "cover/model/CoverItemProperties.h"

#include "platform/text/Cp932.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cover {

// The numbers are out of order and have gaps (71 stands second, 16 between 10 and 11), so a
// position must come from LinkItemIndex, not from the number itself. The header fixes the size at
// 65: removing a row without lowering it would leave an entry with a null caption, from which
// LinkItemCaption cannot build a string.
const std::array<LinkItem, 65> kLinkItems{{
    {0, "無し"},
    {71, "表紙入力項目"},
    {1, "見積金額(値引､税別)"},
    {18, "見積金額(値引､税込)"},
    {19, "消費税"},
    {20, "消費税文字1"},
    {21, "消費税文字2"},
    {2, "原価金額"},
    {3, "概要(見積書ｺｰﾄﾞ)"},
    {4, "概要(見積書名)"},
    {5, "概要(作成日付)"},
    {6, "概要(工事場所)"},
    {7, "概要(工事概要)"},
    {8, "概要(備考)"},
    {9, "表紙社名-ｷｬｯﾁﾌﾚｰｽﾞ"},
    {10, "表紙社名-住所1"},
    {16, "表紙社名-住所2"},
    {11, "表紙社名-会社名"},
    {12, "表紙社名-代表者名"},
    {13, "表紙社名-TEL"},
    {14, "表紙社名-FAX"},
    {17, "表紙社名-メモ"},
    {15, "年号"},
    {48, "工種記号"},
    {49, "工種名ｺｰﾄﾞ"},
    {50, "工種名"},
    {51, "ｺｰﾄﾞ"},
    {80, "特殊ﾌﾗｸﾞ"},
    {53, "No."},
    {54, "名称(上)"},
    {55, "名称(下)"},
    {72, "名称(上)連続用紙右側用"},
    {73, "名称(下)連続用紙右側用"},
    {56, "摘要(上)"},
    {57, "摘要(下)"},
    {58, "数量(上)"},
    {59, "数量(下)"},
    {60, "単位(上)"},
    {61, "単位(下)"},
    {62, "単価(上)"},
    {63, "単価(下)"},
    {64, "金額(上)"},
    {65, "金額(下)"},
    {66, "備考(上)"},
    {67, "備考(下)"},
    {81, "掛率ﾌﾗｸﾞ(上)"},
    {82, "掛率ﾌﾗｸﾞ(下)"},
    {91, "行の粗利金額"},
    {92, "行の粗利率"},
    {93, "合計の粗利金額"},
    {94, "合計の粗利率"},
    {95, "総合計の粗利金額"},
    {96, "総合計の粗利率"},
    {97, "工種別行通し番号(未対応)"},
    {68, "ﾍﾟｰｼﾞ数"},
    {69, "社名"},
    {70, "合計"},
    {105, "No.ヘッダー文字列"},
    {106, "名称ヘッダー文字列"},
    {107, "摘要ヘッダー文字列"},
    {108, "数量ヘッダー文字列"},
    {109, "単位ヘッダー文字列"},
    {110, "単価ヘッダー文字列"},
    {111, "金額ヘッダー文字列"},
    {112, "備考ヘッダー文字列"},
}};

// kUserLineStyleIndex (6) must stay the position of the ﾕｰｻﾞｰ設定 entry, because both style
// conversions below test or return that index.
const std::array<StyleEntry, 7> kLineStyles{{
    {"実線", 0},
    {"破線", 1},
    {"点線", 2},
    {"一点破線", 3},
    {"二点破線", 4},
    {"細点線", kFineDottedLineStyle},
    {"ﾕｰｻﾞｰ設定", kUserLineStyle},
}};

// 無し and 円 share the value 0, so a stored style cannot tell them apart: either one writes 0x10007,
// which reads back as 無し.
const std::array<StyleEntry, 4> kEndCaps{{
    {"無し", 0},
    {"円", 0},
    {"四角形", 0x100},
    {"面", 0x200},
}};

std::string LinkItemCaption(int number)
{
    const int i = LinkItemIndex(number);
    return i < 0 ? std::string() : std::string(kLinkItems[static_cast<std::size_t>(i)].caption);
}

int LinkItemIndex(int number)
{
    for (std::size_t i = 0; i < kLinkItems.size(); ++i)
        if (kLinkItems[i].number == number)
            return static_cast<int>(i);
    return -1;
}

TextPlacement TextPlacementOf(long flag)
{
    TextPlacement p;
    // Centre wins when both bits of a pair are set. For example 0x825 (0x800 + 0x20 + 0x4 + 0x1)
    // gives centred both ways, single line and no prefix handling.
    p.horizontal = (flag & kFlagCentre) ? 1 : (flag & kFlagRight) ? 2 : 0;
    p.vertical = (flag & kFlagVCentre) ? 1 : (flag & kFlagBottom) ? 2 : 0;
    p.noClip = (flag & kFlagNoClip) != 0;
    p.prefix = (flag & kFlagNoPrefix) == 0;
    p.singleLine = (flag & kFlagSingleLine) != 0;
    p.wordBreak = (flag & kFlagWordBreak) != 0;
    return p;
}

long FlagOf(const TextPlacement& p)
{
    // A horizontal or vertical value other than 1 or 2 sets no bit and so means left or top. The
    // prefix test is inverted: a default TextPlacement, with prefix false, gives 0x800 and not 0.
    long flag = 0;
    if (p.horizontal == 1)
        flag |= kFlagCentre;
    else if (p.horizontal == 2)
        flag |= kFlagRight;
    if (p.vertical == 1)
        flag |= kFlagVCentre;
    else if (p.vertical == 2)
        flag |= kFlagBottom;
    if (p.noClip)
        flag |= kFlagNoClip;
    if (!p.prefix)
        flag |= kFlagNoPrefix;
    if (p.singleLine)
        flag |= kFlagSingleLine;
    if (p.wordBreak)
        flag |= kFlagWordBreak;
    return flag;
}

LineStyleChoice LineStyleChoiceOf(long lineStyle)
{
    // Whole values are compared first, so a plain 0x10007 already returns here with cap 0.
    for (std::size_t i = 0; i < kLineStyles.size(); ++i)
        if (kLineStyles[i].value == lineStyle)
            return {static_cast<int>(i), 0};
    LineStyleChoice choice{kUserLineStyleIndex, 0};
    // The two caps of value 0 can never match the bit test. 0x10207 gives index 3 (面), and with
    // both cap bits set the lower index, 2, wins.
    for (std::size_t i = 0; i < kEndCaps.size(); ++i)
        if ((kEndCaps[i].value & lineStyle) != 0) {
            choice.cap = static_cast<int>(i);
            break;
        }
    return choice;
}

long LineStyleOf(const LineStyleChoice& choice)
{
    // A style index outside the list, such as -1 for no selection, is written as 0, the solid
    // line.
    if (choice.style < 0 || choice.style >= static_cast<int>(kLineStyles.size()))
        return 0;
    if (choice.style != kUserLineStyleIndex)
        return kLineStyles[static_cast<std::size_t>(choice.style)].value;
    const long cap = choice.cap >= 0 && choice.cap < static_cast<int>(kEndCaps.size())
                         ? kEndCaps[static_cast<std::size_t>(choice.cap)].value
                         : 0;
    return kUserLineStyle | cap;
}

std::string FontPointsText(int lfHeight)
{
    const long twips = std::labs(lfHeight);
    std::string text = std::to_string(twips / 20);
    // Each twentieth is 0.05 point, so rest * 5 is the two-digit fraction: -210 gives 10 and rest
    // 10, "50", cut to "10.5"; -201 gives "05" and "10.05". As rest is not 0, a non-zero digit
    // remains and stops the loop that strips zeros.
    const long rest = twips % 20; // twentieths of a point
    if (rest != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02ld", rest * 5);
        std::string fraction = buf;
        while (fraction.back() == '0')
            fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

std::optional<int> HeightFromPointsText(std::string_view text)
{
    std::string s(text);
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (s.empty() || s.size() > 12)
        return std::nullopt;
    char* end = nullptr;
    const double points = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so "10pt" fails, and isfinite refuses the "inf" and "nan"
    // that strtod accepts. The upper limit keeps points * 20 within 2,000,000, which fits an int.
    // "10.5" gives -210.
    if (end != s.c_str() + s.size() || !std::isfinite(points) || points < 0 || points > 100000)
        return std::nullopt;
    return -static_cast<int>(std::lround(points * 20));
}

std::string FaceNameCut(std::string_view faceName)
{
    // 31 bytes leave room for the terminating null in the 32-character face name of a Windows
    // LOGFONT.
    return platform::cp932::left(faceName, 31);
}

platform::LogFont ApplyChosenFont(const platform::LogFont& base, const ChosenFont& chosen)
{
    platform::LogFont lf = base;
    // Starting from a copy of base keeps the members not set here. 10.5 points give height -210
    // and width 105; the width is taken from the new height, so it must be set after it.
    lf.height = -static_cast<std::int32_t>(std::lround(chosen.points * 20));
    lf.width = std::abs(lf.height) / 2;
    lf.weight = chosen.weight;
    lf.italic = chosen.italic ? 1 : 0;
    lf.underline = chosen.underline ? 1 : 0;
    lf.strikeOut = chosen.strikeOut ? 1 : 0;
    lf.faceName = FaceNameCut(chosen.family);
    return lf;
}

std::string HexColourText(long colour)
{
    char buf[24];
    // The mask keeps the text at eight digits at most where long has 64 bits: -1 becomes
    // 0xffffffff, which ParseHexColour can read again.
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(colour) & 0xFFFFFFFFul);
    return buf;
}

std::optional<long> ParseHexColour(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // The length is checked after the prefix is removed, so "0x" alone is refused. Eight digits
    // are at most 0xFFFFFFFF, so the sum below cannot overflow 32 bits.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    unsigned long value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return static_cast<long>(value);
}

long CorrectedStrCol(long strCol)
{
    return strCol > 0xFFFFFF ? 0 : strCol;
}

long CorrectedFillCol(long fillCol)
{
    // Values from 0x10000000 up, 0xFF000000 among them, pass unchanged, so correcting a colour
    // twice gives the same result as once.
    return fillCol > 0xFFFFFF && fillCol < 0x10000000 ? 0xFF000000L : fillCol;
}

int InputTypeOf(int kind, bool readOnly, int linkMode)
{
    // The bit is only ever added: a kind that already carries it keeps it, even with readOnly
    // false.
    return kind | (readOnly || linkMode == kLinkModeAlways ? HCtrlData::kReadOnlyBit : 0);
}

void ApplyContinuousSetting(const HCtrlData& templ, const ContinuousChoices& choices, HCtrlData& target,
                            const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    // These positions index choices, so their order must match the order in which
    // ContinuousChoices is filled.
    enum {
        kFont,
        kHorizontal,
        kVertical,
        kClipping,
        kPrefix,
        kSingleLine,
        kWordBreak,
        kUnderline,
        kLinkItem,
        kLinkMode,
        kLinePosition,
        kItemSize,
        kDetailRow,
        kText
    };
    if (choices[kFont]) {
        target.m_font = templ.m_font;
        target.m_FontSpace = templ.m_FontSpace;
    }
    constexpr std::array<std::pair<int, long>, 6> bits{{{kHorizontal, kFlagHorizontal},
                                                        {kVertical, kFlagVertical},
                                                        {kClipping, kFlagNoClip},
                                                        {kPrefix, kFlagNoPrefix},
                                                        {kSingleLine, kFlagSingleLine},
                                                        {kWordBreak, kFlagWordBreak}}};
    // The mask clears the target's bits before the template's are put in. With mask 0x3, a centred
    // target (0x1) and a right-aligned template (0x2) give 0x2; a plain OR would give 0x3, which
    // reads as centred.
    for (const auto& [choice, mask] : bits)
        if (choices[static_cast<std::size_t>(choice)])
            target.m_Flag = (target.m_Flag & ~mask) | (templ.m_Flag & mask);
    // The font choice already brings the underline along with the whole LOGFONT, but m_LineDouble
    // is copied here alone.
    if (choices[kUnderline]) {
        target.m_font.underline = templ.m_font.underline;
        target.m_LineDouble = templ.m_LineDouble;
    }
    if (choices[kLinkItem])
        target.m_LinkItemNo = templ.m_LinkItemNo;
    if (choices[kLinkMode])
        target.m_LinkMode = templ.m_LinkMode;
    if (choices[kLinePosition])
        target.m_EstLinePos = templ.m_EstLinePos;
    if (choices[kDetailRow])
        target.m_EstLineY = templ.m_EstLineY;
    if (choices[kText])
        target.m_Str = templ.m_Str;
    if (choices[kItemSize]) {
        // Both rectangles are normalised, so height() is zero or negative and adding it to top
        // goes down the page: a template from -1000 to -1500 has height -500, and a target with
        // top -2000 gets bottom -2500. PlaceItemAt then turns the absolute rectangle into the
        // target's own stored numbers.
        const LayoutRect size = ResolveRect(templ, items, frame).normalized();
        const LayoutRect place = ResolveRect(target, items, frame).normalized();
        const LayoutRect sized{place.left, place.top, place.left + size.width(), place.top + size.height()};
        PlaceItemAt(target, sized, items, frame);
    }
}

} // namespace cover
