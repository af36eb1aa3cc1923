// CoverItemProperties: the rules behind the designer's item property dialogs, apart from any window:
// the link-item list, the text placement bits, line styles and end caps, the font and colour fields,
// the read-only rule of an input item and the continuous text setting.
#pragma once

#include "cover/model/CoverDesign.h"
#include "cover/model/CoverGeometry.h"
#include "cover/model/HCtrlData.h"
#include "platform/window/LogFont.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cover {

// The fields an item can be filled from (LinkItemNo), in the order the designer lists them.
struct LinkItem
{
    int number;
    const char* caption; // UTF-8
};
extern const std::array<LinkItem, 65> kLinkItems;

// The caption of a link number, empty when the list has none.
std::string LinkItemCaption(int number);
// The position of a link number in kLinkItems, -1 when the list has none.
int LinkItemIndex(int number);

// Text placement: the Flag bits of a text item, as the text-box drawer reads them.
constexpr long kFlagCentre = 0x1;
constexpr long kFlagRight = 0x2;
constexpr long kFlagVCentre = 0x4;
constexpr long kFlagBottom = 0x8;
constexpr long kFlagHorizontal = 0x3;
constexpr long kFlagVertical = 0xC;
constexpr long kFlagWordBreak = 0x10;
constexpr long kFlagSingleLine = 0x20;
constexpr long kFlagNoClip = 0x100;
constexpr long kFlagNoPrefix = 0x800;

// The text dialog's placement fields.
struct TextPlacement
{
    int horizontal = 0; // 0 左揃え, 1 中央揃え, 2 右揃え
    int vertical = 0;   // 0 上揃え, 1 中央揃え, 2 下揃え
    bool noClip = false;
    bool prefix = false; // ﾌﾟﾚﾌｨｯｸｽ処理: '&' marks an access key (the bit 0x800 is clear)
    bool singleLine = false;
    bool wordBreak = false;

    bool operator==(const TextPlacement&) const = default;
};

TextPlacement TextPlacementOf(long flag);
// The Flag of the fields alone: every other bit is clear.
long FlagOf(const TextPlacement& placement);

// Line styles and end caps of the line dialog (the pen styles of the drawing).
struct StyleEntry
{
    const char* caption; // UTF-8
    long value;
};
constexpr long kUserLineStyle = 0x10007; // a geometric pen with a user style
constexpr long kFineDottedLineStyle = 16;
extern const std::array<StyleEntry, 7> kLineStyles; // 実線 ... 細点線, ﾕｰｻﾞｰ設定
extern const std::array<StyleEntry, 4> kEndCaps;    // 無し, 円, 四角形, 面
constexpr int kUserLineStyleIndex = 6;

struct LineStyleChoice
{
    int style = 0; // index into kLineStyles
    int cap = 0;   // index into kEndCaps; used with ﾕｰｻﾞｰ設定 only

    bool operator==(const LineStyleChoice&) const = default;
};

// The style whose value equals lineStyle, else ﾕｰｻﾞｰ設定 with the first end cap whose bit is set
// (無し when none is).
LineStyleChoice LineStyleChoiceOf(long lineStyle);
// The style's value; ﾕｰｻﾞｰ設定 combined with the end cap's value.
long LineStyleOf(const LineStyleChoice& choice);

// Font fields. The height is twips, negative as the character height: it is shown as points
// (|lfHeight| / 20, with the fraction of a half point such as "10.5") and written back as -20 times
// the points, so that loading and writing an item changes nothing.
std::string FontPointsText(int lfHeight);
// lfHeight of a points text; nothing for a text that is no number or is negative.
std::optional<int> HeightFromPointsText(std::string_view text);
// The face name as an item stores it: at most 31 CP932 bytes.
std::string FaceNameCut(std::string_view faceName);

// What the font dialog gives back: applied to a LOGFONT, every member it does not name stays.
struct ChosenFont
{
    std::string family;
    double points = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
// The item's LOGFONT with the chosen font: height -20 x points, width half the absolute height (the
// font dialog chooses no width), weight, italic, underline, strike-out and the face name cut.
platform::LogFont ApplyChosenFont(const platform::LogFont& base, const ChosenFont& chosen);

// Colours as the dialogs show them ("0x%x") and read them (hexadecimal, "0x" allowed); nothing for a
// text that is no hexadecimal number of at most eight digits.
std::string HexColourText(long colour);
std::optional<long> ParseHexColour(std::string_view text);
// The corrections the text dialog makes when it loads an item: a text colour beyond RGB becomes black,
// a fill colour beyond RGB (but below 0x10000000) becomes the "no fill" value 0xFF000000.
long CorrectedStrCol(long strCol);
long CorrectedFillCol(long fillCol);

// An input item's InputType: the input kind, plus the read-only bit when the box is set or the link
// mode is 3 (常に: the field is always filled, so it cannot be typed into).
constexpr int kLinkModeAlways = 3;
int InputTypeOf(int kind, bool readOnly, int linkMode);

// The continuous text setting: copies the chosen properties of the template (with the text dialog's
// template font) to the target.
//   font: the LOGFONT and FontSpace; horizontal ... word break: the matching Flag bits; underline:
//   lfUnderline and LineDouble; link item, link mode, line position, detail row, text: as they are;
//   item size: the target keeps the top-left corner of its place on the page and takes the width and
//   height the template has on the page, expressed in the target's own position mode.
// items and frame resolve both places (the template need not be in items).
void ApplyContinuousSetting(const HCtrlData& templ, const ContinuousChoices& choices, HCtrlData& target,
                            const std::vector<HCtrlData>& items, const LayoutRect& frame);

} // namespace cover
