// The rules of the item property dialogs: the link list, placement bits, line styles, font and colour
// fields, the read-only rule, the continuous text setting and a change of position mode.
#include "cover/model/CoverItemProperties.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using cover::HCtrlData;
using cover::LayoutRect;

// The list is in display order, not sorted by number: 0 comes first, 71 second and 112 last. An
// index is therefore a position and not a number, as 97 at position 53 shows, while items store
// the number.
TEST(CoverItemPropertiesTest, TheLinkListHasEachNumberOnceInTheDesignersOrder)
{
    ASSERT_EQ(cover::kLinkItems.size(), 65u);
    std::set<int> numbers;
    // The second member of insert's result is false when the number is already in the set, so a
    // duplicate is reported with its own value.
    for (const cover::LinkItem& item : cover::kLinkItems)
        EXPECT_TRUE(numbers.insert(item.number).second) << item.number;
    EXPECT_EQ(cover::kLinkItems.front().number, 0);
    EXPECT_EQ(cover::kLinkItems[1].number, 71);
    EXPECT_EQ(cover::kLinkItems.back().number, 112);
    EXPECT_EQ(cover::LinkItemCaption(18), "見積金額(値引､税込)");
    EXPECT_EQ(cover::LinkItemIndex(97), 53);
    // 52 is a number the list does not have. The index is then -1 and the caption empty, so a
    // caller has to test for -1 before it indexes the list.
    EXPECT_EQ(cover::LinkItemIndex(52), -1);
    EXPECT_EQ(cover::LinkItemCaption(52), "");
}

// Every case runs both ways, from the stored flag to the dialog fields and back. The last column
// differs from the first where reading normalises the flag, so loading and writing an item can
// change its bits, though not the fields shown.
TEST(CoverItemPropertiesTest, PlacementFieldsAndFlagAgree)
{
    struct Case
    {
        long flag;
        cover::TextPlacement fields; // horizontal, vertical, no clip, prefix, single line, word break
        long written;
    };
    // The bits are those of the Windows DrawText function. Prefix is the inverted one: it is true
    // while 0x800 is absent. 0x800, 0x20, 0x100 and 0x10 together make 0x930, which reads as no
    // clipping, no prefix, single line and word break.
    const Case cases[] = {
        {0, {0, 0, false, true, false, false}, 0},
        {9, {1, 2, false, true, false, false}, 9}, // centred, bottom
        {0x6, {2, 1, false, true, false, false}, 0x6},
        {0x800 | 0x20 | 0x100 | 0x10, {0, 0, true, false, true, true}, 0x930},
        {0x3, {1, 0, false, true, false, false}, 0x1},        // both bits: centre wins
        {0x40 | 0x400, {0, 0, false, true, false, false}, 0}, // foreign bits are cleared
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cover::TextPlacementOf(c.flag), c.fields) << std::hex << c.flag;
        EXPECT_EQ(cover::FlagOf(c.fields), c.written) << std::hex << c.flag;
    }
}

// A choice is the position in the style list and the position in the end cap list. Stored values
// are not positions: 16 is position 5, and 0x10007 with its cap bits is position 6.
TEST(CoverItemPropertiesTest, LineStylesAndEndCapsBothWays)
{
    struct Case
    {
        long lineStyle;
        cover::LineStyleChoice choice;
        long written;
    };
    // The cap is carried in the bits above the user style: 0x100 gives cap position 2 and 0x200
    // gives 3. The solid and dashed entries before it have no cap and read as 0.
    const Case cases[] = {
        {0, {0, 0}, 0},
        {4, {4, 0}, 4},
        {16, {5, 0}, 16},
        {0x10007, {6, 0}, 0x10007},
        {0x10107, {6, 2}, 0x10107},
        {0x10207, {6, 3}, 0x10207},
        {5, {6, 0}, 0x10007}, // no style of the list: a user style without cap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cover::LineStyleChoiceOf(c.lineStyle), c.choice) << std::hex << c.lineStyle;
        EXPECT_EQ(cover::LineStyleOf(c.choice), c.written) << std::hex << c.lineStyle;
    }
    // Cap positions 0 and 1 write the same value, so a chosen 1 reads back as 0. That is why this
    // choice cannot stand in the table above, which checks both directions.
    EXPECT_EQ(cover::LineStyleOf({6, 1}), 0x10007) << "円 is the round cap, value 0";
}

// Heights are twentieths of a point, so -210 shows as 10.5 and the smallest step, 1, as 0.05. The
// text needs two decimals, or a height such as 215 would not survive a round trip.
TEST(CoverItemPropertiesTest, FontFieldsKeepTheHeightExactly)
{
    EXPECT_EQ(cover::FontPointsText(-210), "10.5");
    EXPECT_EQ(cover::FontPointsText(-200), "10");
    EXPECT_EQ(cover::FontPointsText(215), "10.75");
    EXPECT_EQ(cover::FontPointsText(-1), "0.05");
    // The text drops the sign and the way back always writes a negative height. 215 shows as 10.75
    // and returns as -215, while 0 stays 0.
    for (int height : {-210, -200, -215, -1, 0, -4000})
        EXPECT_EQ(cover::HeightFromPointsText(cover::FontPointsText(height)), height <= 0 ? height : -height)
            << "loading and writing an item changes its height: " << height;
    // Blanks around the number are accepted. Letters, a negative size and an empty field give
    // nullopt instead of a height, so they can be told from a real 0.
    EXPECT_EQ(cover::HeightFromPointsText(" 12 "), -240);
    EXPECT_EQ(cover::HeightFromPointsText("abc"), std::nullopt);
    EXPECT_EQ(cover::HeightFromPointsText("-3"), std::nullopt);
    EXPECT_EQ(cover::HeightFromPointsText(""), std::nullopt);

    EXPECT_EQ(cover::FaceNameCut("ＭＳ 明朝"), "ＭＳ 明朝");
    const std::string longName = "あいうえおかきくけこさしすせそたちつてと"; // 40 bytes
    // Counted at two bytes a character, fifteen of them take 30 bytes. A sixteenth would need 32
    // and leave no room for the closing null in the 32 places of a LOGFONT face name.
    EXPECT_EQ(cover::FaceNameCut(longName), "あいうえおかきくけこさしすせそ");

    // The members the font dialog does not offer get values other than their defaults, so a result
    // built from a fresh LogFont instead of from base would fail the comparison.
    platform::LogFont base;
    base.escapement = 900;
    base.orientation = 900;
    base.charSet = 128;
    base.outPrecision = 3;
    base.clipPrecision = 2;
    base.quality = 1;
    base.pitchAndFamily = 0x34;
    base.strikeOut = 1;
    const platform::LogFont chosen =
        cover::ApplyChosenFont(base, {"ＭＳ ゴシック", 10.5, 700, true, true, false});
    platform::LogFont expected = base;
    expected.height = -210;
    // The width follows the new size: half of 210 is 105.
    expected.width = 105;
    expected.weight = 700;
    expected.italic = 1;
    expected.underline = 1;
    // base has strikeOut set and the choice has it off, so the dialog's answer must also be able
    // to clear a member, not only set it.
    expected.strikeOut = 0;
    expected.faceName = "ＭＳ ゴシック";
    EXPECT_EQ(chosen, expected) << "10.5 points is lfHeight -210; the members the dialog has not stay";
}

TEST(CoverItemPropertiesTest, ColoursAsTheDialogsShowAndReadThem)
{
    EXPECT_EQ(cover::HexColourText(0xff00), "0xff00");
    EXPECT_EQ(cover::HexColourText(0), "0x0");
    EXPECT_EQ(cover::HexColourText(0xFF000000L), "0xff000000");
    // The prefix is optional, either case is accepted and outer blanks are ignored. A prefix
    // without digits, a foreign letter or more than eight digits gives nullopt.
    EXPECT_EQ(cover::ParseHexColour("0xFF00"), 0xff00);
    EXPECT_EQ(cover::ParseHexColour("ff"), 0xff);
    EXPECT_EQ(cover::ParseHexColour(" 0X10 "), 0x10);
    EXPECT_EQ(cover::ParseHexColour("ff000000"), 0xFF000000L);
    EXPECT_EQ(cover::ParseHexColour("0x"), std::nullopt);
    EXPECT_EQ(cover::ParseHexColour("12g"), std::nullopt);
    EXPECT_EQ(cover::ParseHexColour("123456789"), std::nullopt);

    EXPECT_EQ(cover::CorrectedStrCol(0xFFFFFF), 0xFFFFFF);
    // The text and fill corrections part just above 0xFFFFFF: a text colour falls back to 0, a
    // fill colour to 0xFF000000.
    EXPECT_EQ(cover::CorrectedStrCol(0x1000000), 0);
    EXPECT_EQ(cover::CorrectedFillCol(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(cover::CorrectedFillCol(0x1000000), 0xFF000000L);
    EXPECT_EQ(cover::CorrectedFillCol(0xFFFFFFF), 0xFF000000L);
    // The fill correction covers 0x1000000 to 0xFFFFFFF only. The next value, 0x10000000, passes
    // unchanged, and so the upper bound matters as much as the lower one.
    EXPECT_EQ(cover::CorrectedFillCol(0x10000000), 0x10000000);
}

// 0x100 is the read-only bit, added to the type in the low bits. The second argument sets it
// directly, and a last argument of 3 sets it even when the second is false, so type 2 becomes
// 0x102.
TEST(CoverItemPropertiesTest, AnAlwaysFilledInputIsReadOnly)
{
    EXPECT_EQ(cover::InputTypeOf(1, false, 0), 1);
    EXPECT_EQ(cover::InputTypeOf(1, true, 0), 0x101);
    EXPECT_EQ(cover::InputTypeOf(2, false, 3), 0x102);
    EXPECT_EQ(cover::InputTypeOf(0, false, 2), 0);
}

// Holds a template whose properties differ from the target's wherever a choice copies one, so a
// copy that is left out shows. m_items[0] is a copy of the template and m_items[1] is the target.
class ContinuousSettingTest : public ::testing::Test
{
protected:
    ContinuousSettingTest()
    {
        m_templ.m_ItemNo = 1;
        m_templ.m_font.height = -300;
        m_templ.m_font.faceName = "ＭＳ ゴシック";
        m_templ.m_font.underline = 1;
        m_templ.m_FontSpace = 20;
        // Each placement bit a choice can copy is set here, while the target has only 0x2 and 0x4.
        // Choice 1 must therefore replace 0x2 by 0x1 and leave the vertical 0x4 alone.
        m_templ.m_Flag = 0x1 | 0x8 | 0x100 | 0x800 | 0x20 | 0x10;
        m_templ.m_LineDouble = 1;
        m_templ.m_Color = 0xFF;
        m_templ.m_LinkItemNo = 4;
        m_templ.m_LinkMode = 3;
        m_templ.m_EstLinePos = 1;
        m_templ.m_EstLineY = 7;
        m_templ.m_Str = "見本";
        m_templ.m_Pos_x = 100;
        m_templ.m_Pos_y = -100;
        m_templ.m_Pos_x1 = 1100;
        m_templ.m_Pos_y1 = -400;

        HCtrlData target;
        target.m_ItemNo = 2;
        target.m_font.height = -200;
        target.m_font.faceName = "ＭＳ 明朝";
        target.m_Flag = 0x2 | 0x4;
        target.m_Str = "元";
        target.m_Pos_x = 2000;
        target.m_Pos_y = -3000;
        target.m_Pos_x1 = 2500;
        target.m_Pos_y1 = -3100;
        m_items = {m_templ, target};
    }

    // The reference points into m_items and is lost if the vector grows.
    HCtrlData& target() { return m_items[1]; }

    HCtrlData m_templ;
    std::vector<HCtrlData> m_items;
    // Left, top, right, bottom. Y falls down the page, so heights are negative: this frame is
    // 10000 wide and -15700 high.
    LayoutRect m_frame{500, -300, 10500, -16000};
};

TEST_F(ContinuousSettingTest, NothingChosenChangesNothing)
{
    const HCtrlData before = target();
    cover::ApplyContinuousSetting(m_templ, {}, target(), m_items, m_frame);
    EXPECT_EQ(target(), before);
}

// Each case edits the expected item by hand and the whole item is compared, so a choice that also
// touches a neighbouring property fails.
TEST_F(ContinuousSettingTest, EachChoiceCopiesItsOwnProperties)
{
    struct Case
    {
        int choice;
        std::function<void(HCtrlData&)> expect;
    };
    const Case cases[] = {
        {0,
         [&](HCtrlData& d) {
             d.m_font = m_templ.m_font;
             d.m_FontSpace = 20;
         }},
        {1, [](HCtrlData& d) { d.m_Flag = 0x1 | 0x4; }},
        {2, [](HCtrlData& d) { d.m_Flag = 0x2 | 0x8; }},
        {3, [](HCtrlData& d) { d.m_Flag |= 0x100; }},
        {4, [](HCtrlData& d) { d.m_Flag |= 0x800; }},
        {5, [](HCtrlData& d) { d.m_Flag |= 0x20; }},
        {6, [](HCtrlData& d) { d.m_Flag |= 0x10; }},
        {7,
         [](HCtrlData& d) {
             d.m_font.underline = 1;
             d.m_LineDouble = 1;
         }},
        {8, [](HCtrlData& d) { d.m_LinkItemNo = 4; }},
        {9, [](HCtrlData& d) { d.m_LinkMode = 3; }},
        {10, [](HCtrlData& d) { d.m_EstLinePos = 1; }},
        {11,
         [](HCtrlData& d) {
             // Choice 11 copies the size and not the corners. The template is 1000 by -300, so the
             // target's corner at 2000, -3000 gives 3000 and -3300.
             d.m_Pos_x1 = 3000;
             d.m_Pos_y1 = -3300;
         }},
        {12, [](HCtrlData& d) { d.m_EstLineY = 7; }},
        {13, [](HCtrlData& d) { d.m_Str = "見本"; }},
    };
    for (const Case& c : cases) {
        HCtrlData expected = m_items[1];
        c.expect(expected);
        // Fresh copies keep one choice from building on the result of another. The target handed
        // over is the element of the same copied list.
        std::vector<HCtrlData> items = m_items;
        cover::ContinuousChoices choices{};
        choices[static_cast<std::size_t>(c.choice)] = true;
        cover::ApplyContinuousSetting(m_templ, choices, items[1], items, m_frame);
        EXPECT_EQ(items[1], expected) << "choice " << c.choice;
    }
}

TEST_F(ContinuousSettingTest, TheSizeIsTakenOnThePageWhateverTheTargetsMode)
{
    // The target per mille of the frame, anchored at its centre: its numbers are not corners.
    cover::ChangePosition(target(), 1, 1, -1, m_items, m_frame);
    // The size has to be compared through ResolveRect, since the stored numbers mean something
    // else in this mode.
    const LayoutRect before = cover::ResolveRect(target(), m_items, m_frame);
    cover::ContinuousChoices choices{};
    choices[11] = true;
    cover::ApplyContinuousSetting(m_templ, choices, target(), m_items, m_frame);
    const LayoutRect after = cover::ResolveRect(target(), m_items, m_frame);
    EXPECT_EQ(target().m_PosMode, 1);
    EXPECT_EQ(after.width(), 1000);
    EXPECT_EQ(after.height(), -300);
    // One per mille of the frame is 10 units across and 15.7 down, which gives the tolerances of
    // 10 and 20. The size has no such rounding and is compared exactly.
    EXPECT_NEAR(after.left, before.left, 10) << "the top-left corner stays (per mille rounding aside)";
    EXPECT_NEAR(after.top, before.top, 20);
}

TEST(CoverItemPropertiesTest, AChangeOfPositionModeKeepsThePlace)
{
    HCtrlData item;
    item.m_ItemNo = 3;
    item.m_Pos_x = 1000;
    item.m_Pos_y = -2000;
    item.m_Pos_x1 = 3000;
    item.m_Pos_y1 = -2500;
    std::vector<HCtrlData> items{item};
    const LayoutRect frame{500, -400, 10500, -16400};
    cover::ChangePosition(items[0], 1, 0, -1, items, frame);
    EXPECT_EQ(items[0].m_PosMode, 1);
    // The left edge lies 500 units inside a frame 10000 wide, which is 50 per mille. The top lies
    // 1600 of 16000 down, also a whole number of per mille, so the resolved rectangle below can be
    // compared exactly.
    EXPECT_EQ(items[0].m_Pos_x, 50);
    EXPECT_EQ(items[0].m_Pos_x1, 2000) << "the width";
    EXPECT_EQ(cover::ResolveRect(items[0], items, frame), (LayoutRect{1000, -2000, 3000, -2500}));
}

} // namespace
