// The designer's rules: item numbers, new items and copies, deleting a base, the series paste, the
// item list's lines and name checks, the tab order of input items and the scroll that shows an item.
#include "cover/model/CoverDesign.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

using cover::HCtrlData;
using cover::LayoutPoint;
using cover::LayoutRect;

const LayoutRect kFrame = cover::PageFrame({});

HCtrlData item(int itemNo, int type, LayoutRect r = {1000, -1000, 2000, -1200}, std::string name = {})
{
    HCtrlData i;
    i.m_ItemNo = itemNo;
    i.m_Type = type;
    i.m_Pos_x = r.left;
    i.m_Pos_y = r.top;
    i.m_Pos_x1 = r.right;
    i.m_Pos_y1 = r.bottom;
    i.m_Pos_BaseCtrlNo = -1;
    i.m_Name = std::move(name);
    return i;
}

LayoutRect storedOf(const HCtrlData& i)
{
    return {i.m_Pos_x, i.m_Pos_y, i.m_Pos_x1, i.m_Pos_y1};
}

TEST(CoverDesignTest, NumbersAreNeverGivenTwice)
{
    std::vector<HCtrlData> items;
    EXPECT_EQ(cover::NextItemNo(items), 0);
    for (int n : {0, 1, 2, 3})
        items.push_back(item(n, 0));
    EXPECT_EQ(cover::NextItemNo(items), 4);
    // Deleting the last and a middle item: the next is still past every number seen in the list, not
    // the gap at 1.
    ASSERT_TRUE(cover::DeleteItem(items, 1, kFrame));
    EXPECT_EQ(cover::NextItemNo(items), 4);
    items.push_back(item(cover::NextItemNo(items), 0));
    EXPECT_EQ(items.back().m_ItemNo, 4);
    items.push_back(item(40, 1));
    EXPECT_EQ(cover::NextItemNo(items), 41);
    EXPECT_FALSE(cover::DeleteItem(items, 1, kFrame));
}

TEST(CoverDesignTest, DeletingABaseLeavesItsItemsWhereTheyStand)
{
    std::vector<HCtrlData> items = {item(1, 0, {1000, -1000, 3000, -1500}),
                                    item(2, 0, {100, -600, 500, -200}), item(3, 0, {10, -20, 300, -100}),
                                    item(4, 3, {4000, -4000, 4100, -4100})};
    items[1].m_PosMode = 2; // on item 1
    items[1].m_Pos_BaseCtrlNo = 1;
    items[2].m_PosMode = 2; // on item 2
    items[2].m_Pos_BaseCtrlNo = 2;
    const LayoutRect second = cover::ResolveRect(items[1], items, kFrame);
    const LayoutRect third = cover::ResolveRect(items[2], items, kFrame);

    ASSERT_TRUE(cover::DeleteItem(items, 1, kFrame));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].m_ItemNo, 2);
    EXPECT_EQ(items[0].m_PosMode, 0);
    EXPECT_EQ(items[0].m_Pos_BaseCtrlNo, -1);
    EXPECT_EQ(storedOf(items[0]), second);
    EXPECT_EQ(cover::ResolveRect(items[0], items, kFrame), second);
    // The item on the converted one stays on it and so in place.
    EXPECT_EQ(items[1].m_PosMode, 2);
    EXPECT_EQ(cover::ResolveRect(items[1], items, kFrame), third);

    // A new item may take no number the deleted base had, so nothing lands on it by accident.
    EXPECT_EQ(cover::NextItemNo(items), 5);
}

TEST(CoverDesignTest, ANewItemHasTheToolsDefaults)
{
    const HCtrlData text = cover::NewItem(cover::kItemText, {1440, -2880});
    EXPECT_EQ(text.m_font.height, -200);
    EXPECT_EQ(text.m_font.width, 100);
    EXPECT_EQ(text.m_font.weight, 400);
    EXPECT_EQ(text.m_font.charSet, 128);
    EXPECT_EQ(text.m_font.outPrecision, 3);
    EXPECT_EQ(text.m_font.quality, 1);
    EXPECT_EQ(text.m_font.pitchAndFamily, 0x34);
    EXPECT_EQ(text.m_font.faceName, "ＭＳ 明朝");
    EXPECT_EQ(text.m_Str, "文字");
    EXPECT_EQ(text.m_Type, cover::kItemText);
    EXPECT_EQ(storedOf(text), (LayoutRect{1440, -2880, 1640, -2980}));
    EXPECT_EQ(text.m_StrLength, 10);
    EXPECT_EQ(text.m_LineWidth, 1);
    EXPECT_EQ(text.m_PosMode, 0);
    EXPECT_EQ(text.m_Pos_BaseCtrlNo, -1);
    EXPECT_EQ(text.m_EstLinePos, 2);
    EXPECT_EQ(text.m_Order, -1);
    EXPECT_EQ(text.m_FillCol, 0xFFFFFF);
    EXPECT_TRUE(text.m_Name.empty());
    EXPECT_TRUE(text.m_new);

    EXPECT_EQ(storedOf(cover::NewItem(cover::kItemLine, {100, -200})), (LayoutRect{100, -200, 200, -200}));
    EXPECT_EQ(storedOf(cover::NewItem(cover::kItemRect, {100, -200})), (LayoutRect{100, -200, 300, -300}));
    const HCtrlData input = cover::NewItem(cover::kItemInput, {100, -200});
    EXPECT_EQ(input.m_Order, -1); // out of the tab order until the user gives it one
}

TEST(CoverDesignTest, ACopyTakesEverythingButItsIdentityAndOrder)
{
    HCtrlData source = item(7, cover::kItemInput, {10, -20, 30, -40}, "宛名");
    source.m_CtrlID = 55;
    source.m_new = false;
    source.m_Order = 3;
    source.m_Str = "様";
    source.m_Mask = "????";
    source.m_LinkItemNo = 4;
    source.m_EstLineY = 2;
    source.m_FillCol = 0x123456;
    const HCtrlData copy = cover::TemplateCopy(source, 12);
    EXPECT_EQ(copy.m_Order, 12);
    EXPECT_TRUE(copy.m_new);
    EXPECT_EQ(copy.m_CtrlID, 0);
    HCtrlData expected = source;
    expected.m_CtrlID = copy.m_CtrlID;
    expected.m_ItemNo = copy.m_ItemNo;
    expected.m_new = copy.m_new;
    expected.m_Order = copy.m_Order;
    EXPECT_EQ(copy, expected);

    for (int type : {cover::kItemText, cover::kItemLine, cover::kItemRect})
        EXPECT_EQ(cover::TemplateCopy(item(1, type), 12).m_Order, -1) << type;
}

TEST(CoverDesignTest, TheSeriesPasteStepsDownByTheGridAndTheDetailLine)
{
    HCtrlData source = item(3, cover::kItemInput, {1000, -1000, 2000, -1200});
    source.m_EstLineY = 5;
    const std::vector<HCtrlData> items = {source};
    const std::vector<HCtrlData> copies = cover::PasteSeries(source, 3, 2, 1, 120, items, kFrame);
    ASSERT_EQ(copies.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        const HCtrlData& copy = copies[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(storedOf(copy), storedOf(source).moved(0, -240 * k)) << k;
        EXPECT_EQ(copy.m_EstLineY, 5 + k);
    }
    EXPECT_TRUE(cover::PasteSeries(source, 0, 2, 1, 120, items, kFrame).empty());

    // A relative item's copies keep its mode and land as far below its place.
    std::vector<HCtrlData> layout = {item(1, 0, {500, -500, 900, -700}), item(2, 0, {100, -100, 300, -80})};
    layout[1].m_PosMode = 2;
    layout[1].m_Pos_BaseCtrlNo = 1;
    const LayoutRect place = cover::ResolveRect(layout[1], layout, kFrame);
    const std::vector<HCtrlData> relative = cover::PasteSeries(layout[1], 2, 1, 0, 120, layout, kFrame);
    ASSERT_EQ(relative.size(), 2u);
    EXPECT_EQ(relative[1].m_PosMode, 2);
    EXPECT_EQ(cover::ResolveRect(relative[1], layout, kFrame), place.moved(0, -240));
}

// Snapping puts every item's corners on the grid in its own position mode, as Ctrl+double-click does:
// an absolute item's numbers, a centred item's place (it stays centred, near its 500 per mille), and an
// item placed on another one where that one ends up.
TEST(CoverDesignTest, SnappingKeepsEveryItemInItsOwnMode)
{
    std::vector<HCtrlData> items = {item(1, 0, {215, -215, 217, -217}), item(2, 1, {500, 100, 2000, -300}),
                                    item(3, 0, {100, -130, 300, -80})};
    items[1].m_PosMode = 1;
    items[1].m_Pos_Base = 1; // centred on its per-mille anchor
    items[2].m_PosMode = 2;
    items[2].m_Pos_BaseCtrlNo = 2;
    // The same item snapped alone, as Ctrl+double-click places it.
    const auto snappedAlone = [&](const HCtrlData& alone) {
        HCtrlData copy = alone;
        const LayoutRect r = cover::ResolveRect(alone, items, kFrame);
        const cover::LayoutPoint a = cover::SnapToGrid({r.left, r.top}, 144, 120);
        const cover::LayoutPoint b = cover::SnapToGrid({r.right, r.bottom}, 144, 120);
        cover::PlaceItemAt(copy, {a.x, a.y, b.x, b.y}, items, kFrame);
        return storedOf(copy);
    };
    const LayoutRect centred = snappedAlone(items[1]);

    cover::SnapAllItems(items, 144, 120, kFrame);
    EXPECT_EQ(storedOf(items[0]), (LayoutRect{144, -240, 288, -240}));
    EXPECT_EQ(storedOf(items[1]), centred);
    EXPECT_NEAR(items[1].m_Pos_x, 500, 10) << "still centred where it was";
    EXPECT_EQ(items[1].m_Pos_x1 % 144, 0) << "its width on the grid";
    EXPECT_EQ(items[1].m_Pos_y1 % 120, 0);
    EXPECT_EQ(items[1].m_PosMode, 1);
    EXPECT_EQ(items[2].m_PosMode, 2);
    const LayoutRect attached = cover::ResolveRect(items[2], items, kFrame);
    for (const int x : {attached.left, attached.right})
        EXPECT_EQ(x % 144, 0) << x;
    for (const int y : {attached.top, attached.bottom})
        EXPECT_EQ(y % 120, 0) << y;
}

TEST(CoverDesignTest, ListLinesShowTheLastFourDigitsThePaddedNameAndTheKind)
{
    struct Case
    {
        int itemNo;
        int type;
        std::string name;
        std::string line;
    };
    const Case cases[] = {
        {7, cover::kItemText, "", "0007:                    :文字列"},
        {12345, cover::kItemInput, "宛名", "2345:宛名                :入力  "},
        {42, cover::kItemLine, "ｶﾅ", "0042:ｶﾅ                  :直線  "}, // half-width kana: one byte each
        {5, cover::kItemRect, "abcdefghij0123456789", "0005:abcdefghij0123456789:矩形  "},
        // Longer than 20 bytes: in full, pushing the kind word to the right.
        {6, cover::kItemText, "見積金額の合計欄その一二", "0006:見積金額の合計欄その一二:文字列"},
    };
    for (const Case& c : cases) {
        const std::string line = cover::ItemListLine(item(c.itemNo, c.type, {}, c.name));
        EXPECT_EQ(line, c.line) << c.itemNo;
    }
    for (int type = 0; type <= 3; ++type)
        EXPECT_EQ(platform::cp932::byteLength(cover::KindWord(type)), 6u) << type;
}

TEST(CoverDesignTest, NamesClashOnlyInFull)
{
    const std::string twenty = "見積金額合計欄見積金"; // 20 bytes
    const std::vector<HCtrlData> items = {
        item(3, cover::kItemText, {}, "見積金額"),
        item(4, cover::kItemInput, {}, twenty + "A"),
        item(5, cover::kItemLine, {}, "線"),
        item(6, cover::kItemText, {}, ""),
    };
    struct Case
    {
        HCtrlData candidate;
        int clashWith; // -1: none
    };
    const Case cases[] = {
        {item(8, cover::kItemText, {}, "見積金額"), 3},
        {item(8, cover::kItemInput, {}, " 見積金額 "), 3}, // blanks around the name do not count
        {item(8, cover::kItemText, {}, twenty + "B"), -1}, // the same first 20 bytes only
        {item(8, cover::kItemText, {}, twenty + "A"), 4},
        {item(8, cover::kItemText, {}, "見積金額２"), -1},
        {item(8, cover::kItemText, {}, "線"), -1}, // lines and rectangles are not checked
        {item(8, cover::kItemLine, {}, "見積金額"), -1},
        {item(8, cover::kItemText, {}, "  "), -1},       // blank names never clash
        {item(3, cover::kItemText, {}, "見積金額"), -1}, // the item itself
        {item(8, cover::kItemText, {}, "見積金額 X"), -1},
    };
    for (const Case& c : cases) {
        const HCtrlData* clash = cover::NameClash(c.candidate, items);
        EXPECT_EQ(clash ? clash->m_ItemNo : -1, c.clashWith) << c.candidate.m_Name;
    }
}

TEST(CoverDesignTest, DuplicatePairsCoverEveryKindButBlankNames)
{
    const std::string twenty = "abcdefghij0123456789";
    const std::vector<HCtrlData> items = {
        item(1, cover::kItemText, {}, "A"),          item(2, cover::kItemLine, {}, ""),
        item(3, cover::kItemRect, {}, ""),           item(4, cover::kItemLine, {}, "A"),
        item(5, cover::kItemText, {}, twenty + "x"), item(6, cover::kItemInput, {}, twenty + "y"),
        item(7, cover::kItemInput, {}, "A "),
    };
    EXPECT_EQ(cover::DuplicateNamePairs(items), (std::vector<std::pair<int, int>>{{0, 3}, {0, 6}, {3, 6}}));
}

TEST(CoverDesignTest, TabKeysFollowTheOrderAndWrap)
{
    // Orders 1, 2 and 4 in the list order 4, 1, 2; a text item and a tool's new input item (-1).
    std::vector<HCtrlData> items = {item(10, cover::kItemInput), item(11, cover::kItemInput),
                                    item(12, cover::kItemText), item(13, cover::kItemInput),
                                    item(14, cover::kItemInput)};
    items[0].m_Order = 4;
    items[1].m_Order = 1;
    items[2].m_Order = 2; // a text item never takes part
    items[3].m_Order = 2;
    items[4].m_Order = -1;
    struct Case
    {
        bool next;
        int from;
        int to; // ItemNo, -1 for none (the caret stays)
    };
    const Case cases[] = {
        {true, 1, 13},  // 1 -> 2
        {true, 2, 11},  // no 3: back to the first, not on to 4
        {true, 4, 11},  // the last wraps to 1
        {true, -1, 11}, // from the item outside the order: to the first
        {false, 2, 11}, // 2 -> 1
        {false, 1, -1}, // the first stays where it is
        {false, 4, -1}, // no 3 before 4
        {false, 5, 10},
    };
    for (const Case& c : cases) {
        const HCtrlData* found =
            c.next ? cover::NextInputItem(items, c.from) : cover::PrevInputItem(items, c.from);
        EXPECT_EQ(found ? found->m_ItemNo : -1, c.to) << (c.next ? "next of " : "prev of ") << c.from;
    }
    // An order 0 is where the backward search stops.
    items[1].m_Order = 0;
    const HCtrlData* zero = cover::PrevInputItem(items, 4);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->m_ItemNo, 11);
    EXPECT_EQ(cover::NextInputItem({item(1, cover::kItemText)}, 1), nullptr);
    EXPECT_EQ(cover::PrevInputItem({item(1, cover::kItemText)}, 1), nullptr);
}

TEST(CoverDesignTest, ScrollingShowsTheItemWithTheLeastMove)
{
    const LayoutPoint s = {1000, -2000}; // the view shows x 1000..6000 and y -2000..-10000
    const int w = 5000;
    const int h = 8000;
    struct Case
    {
        LayoutRect item;
        LayoutPoint to;
    };
    const Case cases[] = {
        {{2000, -3000, 3000, -3300}, s},               // in view: no change
        {{2000, -12000, 3000, -12300}, {1000, -4300}}, // below: its bottom meets the view's bottom
        {{2000, -500, 3000, -800}, {1000, -500}},      // above: its top meets the view's top
        {{5500, -3000, 6500, -3300}, {1500, -2000}},   // beyond the right edge
        {{200, -3000, 400, -3300}, {200, -2000}},      // left of the view
        {{200, -3000, 9000, -3300}, {200, -2000}},     // wider than the view: its left edge
        {{2000, -1000, 3000, -11000}, {1000, -1000}},  // taller than the view: its top
        {{2000, -12300, 3000, -12000}, {1000, -4300}}, // stored upside down
    };
    for (const Case& c : cases) {
        const LayoutPoint to = cover::ScrollToShow(c.item, s, w, h);
        EXPECT_EQ(to, c.to) << c.item.left << "," << c.item.top;
    }
}

} // namespace
