// Where cover items stand: the page frame, the three position modes and their round trips, relative
// chains, grid snapping, hit tests and band selection.
#include "cover/model/CoverGeometry.h"

#include "cover/model/HCtrlData.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using cover::HCtrlData;
using cover::LayoutPoint;
using cover::LayoutRect;

const cover::PageGeometry kA4{}; // 11906 x 16838, 288 twips unprintable on every side
const LayoutRect kFrame = cover::PageFrame(kA4);

HCtrlData item(int itemNo, int type, LayoutRect r, int mode = 0, int base = 0, int baseItemNo = -1)
{
    HCtrlData i;
    i.m_ItemNo = itemNo;
    i.m_Type = type;
    i.m_Pos_x = r.left;
    i.m_Pos_y = r.top;
    i.m_Pos_x1 = r.right;
    i.m_Pos_y1 = r.bottom;
    i.m_PosMode = mode;
    i.m_Pos_Base = base;
    i.m_Pos_BaseCtrlNo = baseItemNo;
    return i;
}

void expectNear(const LayoutRect& a, const LayoutRect& b, int tolerance, const char* what)
{
    EXPECT_LE(std::abs(a.left - b.left), tolerance) << what;
    EXPECT_LE(std::abs(a.top - b.top), tolerance) << what;
    EXPECT_LE(std::abs(a.right - b.right), tolerance) << what;
    EXPECT_LE(std::abs(a.bottom - b.bottom), tolerance) << what;
}

TEST(CoverGeometryTest, PageFrameTakesTheWiderStripOnBothSides)
{
    struct Case
    {
        cover::PageGeometry page;
        LayoutRect frame;
    };
    const Case cases[] = {
        {kA4, {288, -288, 11906 - 288, -(16838 - 288)}},
        // 200 on the left, 300 on the right: 300 on both sides; 100 at the top, 400 at the bottom:
        // the bottom's 400 at the top and at the bottom.
        {{200, 100, 11906, 16838, 11906 - 500, 16838 - 500}, {300, -400, 11906 - 300, -(16838 - 400)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover::PageFrame(c.page), c.frame);
}

TEST(CoverGeometryTest, FrameRelativeNumbersRoundTripForEveryBase)
{
    const LayoutRect perMille[] = {{500, 100, 2000, -300}, {0, 0, 1440, -720}, {999, 998, 10, -10}};
    const LayoutRect corners = {100, 50, 900, 700}; // base 3: both corners per mille
    const int step = -kFrame.height() / 1000 + 1;   // what one per-mille step is worth on the paper
    for (int base = 0; base <= 3; ++base) {
        for (const LayoutRect& s : perMille) {
            const LayoutRect stored = base == 3 ? corners : s;
            const LayoutRect absolute = cover::FrameRelativeToAbsolute(stored, base, kFrame);
            expectNear(cover::AbsoluteToFrameRelative(absolute, base, kFrame), stored, 1,
                       "stored round trip");
            const LayoutRect again = cover::FrameRelativeToAbsolute(
                cover::AbsoluteToFrameRelative(absolute, base, kFrame), base, kFrame);
            expectNear(again, absolute, step, "absolute round trip");
            if (base != 3) {
                EXPECT_EQ(absolute.width(), stored.right) << base;
                EXPECT_EQ(absolute.height(), stored.bottom) << base;
            }
        }
    }
    const LayoutRect base = {1000, -2000, 3000, -2500};
    const LayoutRect absolute = {1500, -2600, 1900, -2800};
    const LayoutRect offsets = cover::AbsoluteToItemRelative(absolute, base);
    EXPECT_EQ(offsets, (LayoutRect{500, -600, 400, -200}));
    EXPECT_EQ(cover::ItemRelativeToAbsolute(offsets, base), absolute);
}

TEST(CoverGeometryTest, AnchorsPlaceTheItemOnTheFrame)
{
    const std::vector<HCtrlData> none;
    // Pos_x 500 with the centre anchor: the item's middle is the frame's middle.
    const LayoutRect centred = cover::ResolveRect(item(1, 0, {500, 100, 2000, -300}, 1, 1), none, kFrame);
    EXPECT_LE(std::abs((centred.left + centred.right) / 2 - (kFrame.left + kFrame.right) / 2), 1);
    EXPECT_EQ(centred.width(), 2000);
    // Pos_x 1000 with the right anchor: the right edge on the frame's right edge.
    const LayoutRect right = cover::ResolveRect(item(2, 0, {1000, 0, 2000, -300}, 1, 2), none, kFrame);
    EXPECT_EQ(right.right, kFrame.right);
    EXPECT_EQ(right.top, kFrame.top);
    // Both corners per mille: 0..1000 fills the frame.
    EXPECT_EQ(cover::ResolveRect(item(3, 3, {0, 0, 1000, 1000}, 1, 3), none, kFrame), kFrame);
}

TEST(CoverGeometryTest, RelativeItemsFollowTheirBaseAndSurviveBadBases)
{
    std::vector<HCtrlData> items = {
        item(1, 0, {1000, -1000, 3000, -1500}),
        item(2, 0, {100, -600, 500, -200}, 2, 0, 1),  // on item 1
        item(3, 0, {50, -50, 300, -100}, 2, 0, 2),    // on item 2, so on item 1 in turn
        item(4, 0, {700, -800, 900, -900}, 2, 0, 99), // no item 99: its numbers as they stand
        item(5, 0, {700, -800, 900, -900}, 2, 0, -1), // no base at all
    };
    EXPECT_EQ(cover::ResolveRect(items[1], items, kFrame), (LayoutRect{1100, -1600, 1600, -1800}));
    EXPECT_EQ(cover::ResolveRect(items[2], items, kFrame), (LayoutRect{1150, -1650, 1450, -1750}));
    EXPECT_EQ(cover::ResolveRect(items[3], items, kFrame), (LayoutRect{700, -800, 900, -900}));
    EXPECT_EQ(cover::ResolveRect(items[4], items, kFrame), (LayoutRect{700, -800, 900, -900}));

    // A cycle of three: resolving stops at the depth limit and takes that item at its numbers.
    const std::vector<HCtrlData> cycle = {
        item(1, 0, {10, -10, 100, -100}, 2, 0, 2),
        item(2, 0, {10, -10, 100, -100}, 2, 0, 3),
        item(3, 0, {10, -10, 100, -100}, 2, 0, 1),
    };
    for (const HCtrlData& i : cycle) {
        const LayoutRect r = cover::ResolveRect(i, cycle, kFrame);
        EXPECT_EQ(r.left, 10 * (cover::kMaxRelativeDepth + 1));
        EXPECT_EQ(r.width(), 100);
    }
}

TEST(CoverGeometryTest, PlacingKeepsTheModeAndChangingTheModeKeepsThePlace)
{
    std::vector<HCtrlData> items = {
        item(1, 0, {1000, -1000, 3000, -1500}),
        item(2, 0, {100, -600, 500, -200}, 2, 0, 1),
        item(3, 0, {500, 100, 2000, -300}, 1, 1),
    };
    const LayoutRect target = {2000, -3000, 2400, -3300};
    cover::PlaceItemAt(items[1], target, items, kFrame);
    EXPECT_EQ(items[1].m_PosMode, 2);
    EXPECT_EQ(cover::ResolveRect(items[1], items, kFrame), target);

    const LayoutRect before = cover::ResolveRect(items[2], items, kFrame);
    cover::ChangePosition(items[2], 2, 0, 1, items, kFrame);
    EXPECT_EQ(cover::ResolveRect(items[2], items, kFrame), before);
    cover::ChangePosition(items[2], 1, 0, -1, items, kFrame);
    expectNear(cover::ResolveRect(items[2], items, kFrame), before, -kFrame.height() / 1000 + 1,
               "mode 1 again");
    cover::ChangePosition(items[2], 0, 0, -1, items, kFrame);
    expectNear(cover::ResolveRect(items[2], items, kFrame), before, -kFrame.height() / 1000 + 1, "absolute");
}

TEST(CoverGeometryTest, SnapGoesToTheNextLineOnlyPastHalfAStep)
{
    struct Case
    {
        LayoutPoint p;
        LayoutPoint snapped;
    };
    const Case cases[] = {
        {{215, -215}, {144, -144}}, // 71 past a line: stays
        {{216, -216}, {144, -144}}, // exactly half a step: stays
        {{217, -217}, {288, -288}}, // 73 past: the next line
        {{0, 0}, {0, 0}},
        {{144, -144}, {144, -144}},
        {{71, -71}, {0, 0}},
        {{73, -73}, {144, -144}},
        // Left of and above the paper (relative items' stored numbers): the nearest line as well.
        {{-215, 215}, {-144, 144}},
        {{-217, 217}, {-288, 288}},
        {{-73, 100}, {-144, 144}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover::SnapToGrid(c.p, 144, 144), c.snapped) << c.p.x << "," << c.p.y;
    // Steps below 1 count as 1.
    EXPECT_EQ(cover::SnapToGrid({215, -217}, 0, -5), (LayoutPoint{215, -217}));
    // The y step is its own: 120.
    EXPECT_EQ(cover::SnapToGrid({215, -181}, 144, 120), (LayoutPoint{144, -240}));
}

TEST(CoverGeometryTest, LinesAndRectanglesAreHitAtTheBorderTextsInside)
{
    const LayoutRect r = {1000, -1000, 2000, -1500};
    struct Case
    {
        int type;
        LayoutPoint p;
        bool hit;
    };
    const Case cases[] = {
        {3, {1500, -1250}, false}, // the middle of a rectangle
        {3, {1000, -1250}, true},  // its left border
        {3, {1500, -1500}, true},  // its bottom border
        {3, {995, -1250}, true},   // just outside, within the tolerance
        {3, {1005, -1250}, true},  // just inside, within the tolerance
        {3, {980, -1250}, false},  // beyond the tolerance
        {2, {1500, -1000}, true},  {2, {1500, -1250}, false}, {0, {1500, -1250}, true}, // a text inside
        {0, {1000, -1000}, true},                                                       // its corner
        {1, {2000, -1500}, true},  // an input's far corner
        {1, {2001, -1500}, false}, // just outside
        {0, {995, -1250}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover::HitsItem(c.type, r, c.p, 10), c.hit) << c.type << " " << c.p.x << "," << c.p.y;
}

TEST(CoverGeometryTest, TheBandTakesOnlyItemsWhollyInside)
{
    const std::vector<HCtrlData> items = {
        item(1, 0, {1000, -1000, 2000, -1500}),      // inside
        item(2, 3, {1500, -1400, 2600, -1600}),      // reaches out on the right
        item(3, 2, {1200, -1800, 1800, -1800}),      // a line inside
        item(4, 0, {100, -100, 300, -300}, 2, 0, 1), // on item 1: at 1100,-1100..1300,-1300, inside
        item(5, 0, {5000, -5000, 5100, -5100}),      // far away
    };
    // The band as the mouse drew it, from bottom-right to top-left.
    const LayoutRect band = {2500, -2000, 900, -900};
    EXPECT_EQ(cover::ItemsInBand(items, band, kFrame), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(cover::ItemsInBand(items, {0, 0, 0, 0}, kFrame).empty());
}

} // namespace
