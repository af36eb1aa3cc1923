// The column model (estimate and master layouts, the No column under automatic line marks, the
// caption set) and the grid's geometry (frozen columns, cells, visibility, scrolling into view,
// page rules).
#include "detail/model/ColumnModel.h"
#include "detail/model/GridGeometry.h"
#include "detail/model/PageLines.h"
#include "settings/SysSetData.h"

#include <gtest/gtest.h>

namespace detail {
namespace {

TEST(ColumnModel, LayoutsOfEstimatesAndMasters)
{
    struct Case
    {
        const char* what;
        bool master;
        bool marks;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"estimate", false, false, {0, 1, 12, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"estimate, automatic marks", false, true, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"master", true, false, {0, 1, 2, 12, 3, 4, 6, 7, 9, 10}},
        {"master, automatic marks", true, true, {0, 1, 2, 3, 4, 6, 7, 9, 10}},
    };
    for (const Case& c : cases) {
        ColumnModel model;
        model.Build(c.master, c.marks, {});
        EXPECT_EQ(model.ids(), c.ids) << c.what;
        EXPECT_EQ(model.FindColumn(kColCode), c.master ? 2 : -1) << c.what;
    }
}

TEST(ColumnModel, AutomaticLineMarksFollowTheWorkTypeOrTheEstimate)
{
    struct Case
    {
        int allPrint;
        int estimateLineNoFlag;
        long printFlag;
        bool marks;
    };
    const Case cases[] = {
        {0, 0, 0x100, true},          // the work type's own switch
        {0, 0x100, 0, false},         // the estimate's switch does not count without 0x400
        {0, 0x100, 0x400, true},      // follows the estimate
        {0, 0, 0x400 | 0x100, false}, // follows the estimate, whose switch is off
        {1, 0x100, 0x100, false},     // every page printed: the No column stays
    };
    for (const Case& c : cases) {
        settings::EstSetData est;
        est.AllPrint = c.allPrint;
        est.LineNoFlag = c.estimateLineNoFlag;
        EXPECT_EQ(ColumnModel::AutoLineMarks(est, c.printFlag), c.marks)
            << c.allPrint << " " << c.estimateLineNoFlag << " " << c.printFlag;
    }
}

TEST(ColumnModel, CaptionSetNamesTheDataColumnsOnly)
{
    ColumnModel model;
    model.Build(true, false, {"番号", "品名", "規格", "数", "単", "値", "額", ""});
    EXPECT_EQ(model.at(model.FindColumn(kColNo)).caption, "番号");
    EXPECT_EQ(model.at(model.FindColumn(kColName)).caption, "品名");
    EXPECT_EQ(model.at(model.FindColumn(kColUnitPrice)).caption, "値");
    EXPECT_EQ(model.at(model.FindColumn(kColRemarks)).caption, "備   考"); // empty: the table's
    EXPECT_EQ(model.at(model.FindColumn(kColClick)).caption, "ｸﾘｯｸ");
    EXPECT_EQ(model.at(model.FindColumn(kColCode)).caption, "ｺｰﾄﾞ");
    EXPECT_EQ(model.at(model.FindColumn(kColCalcClass)).caption, "計算区分");
    EXPECT_EQ(model.at(model.FindColumn(kColName)).captionAlign, kAlignCentre);
    EXPECT_EQ(model.at(model.FindColumn(kColClick)).captionAlign, kAlignLeft);
}

// Four columns 10, 20, 30, 40 wide, rows 10 high (lines 20), two frozen, a 70 x 105 grid.
GridGeometry grid(int hPos, long vPos)
{
    GridGeometry g;
    g.setColumnWidths({10, 20, 30, 40});
    g.setRowHeight(10);
    g.setFrozenCount(2);
    g.setGridSize(70, 105);
    g.setScroll(hPos, vPos);
    return g;
}

TEST(GridGeometry, CellsOfFrozenAndScrollingColumns)
{
    struct Case
    {
        int hPos;
        long vPos;
        int column;
        long line;
        int sub;
        GridRect cell;
        int corners;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, {0, 10, 10, 20}, 2},
        {0, 0, 1, 0, 1, {10, 20, 30, 30}, 2},
        {0, 0, 2, 1, 0, {30, 30, 60, 40}, 2},
        {15, 0, 1, 0, 0, {10, 10, 30, 20}, 2}, // frozen: never scrolled
        {15, 0, 2, 0, 0, {15, 10, 45, 20}, 1}, // scrolled under the frozen columns
        {0, 0, 3, 0, 0, {60, 10, 100, 20}, 1}, // beyond the grid's right edge
        {0, 3, 0, 3, 0, {0, 10, 10, 20}, 2},   // the first shown line
        {0, 3, 0, 2, 1, {0, 0, 10, 10}, 0},    // above: under the header row
        {0, 0, 0, 4, 1, {0, 100, 10, 110}, 1}, // the last line is cut at the bottom
    };
    for (const Case& c : cases) {
        const GridGeometry g = grid(c.hPos, c.vPos);
        EXPECT_EQ(g.cellRect(c.column, c.line, c.sub), c.cell) << c.column << "/" << c.line << "/" << c.sub;
        EXPECT_EQ(g.countVisibleCorners(c.column, c.line, c.sub), c.corners)
            << c.column << "/" << c.line << "/" << c.sub;
    }
    const GridGeometry g = grid(15, 2);
    EXPECT_EQ(g.frozenBoundary(), 30);
    EXPECT_EQ(g.totalWidth(), 100);
    EXPECT_EQ(g.cellRectAbs(2, 3), (GridRect{30, 70, 60, 90}));
    EXPECT_EQ(g.lineRect(3), (GridRect{0, 30, 100, 50}));
}

TEST(GridGeometry, VisibleLinesAndPages)
{
    const GridGeometry g = grid(0, 5);
    long first = 0;
    long last = 0;
    g.visibleLines(&first, &last, false);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 8); // (105 - 10) / 20 = 4 whole lines
    g.visibleLines(&first, &last, true);
    EXPECT_EQ(last, 9); // and a cut one
    EXPECT_EQ(g.linesPerPage(), 4);
    EXPECT_EQ(g.vPosMax(3), 0);
    EXPECT_EQ(g.vPosMax(10), 6);
    EXPECT_EQ(g.hPosMax(), 31); // 100 + 1 - 70
}

TEST(GridGeometry, ScrollingACellIntoView)
{
    struct Case
    {
        const char* what;
        int hPos;
        long vPos;
        int column;
        long line;
        GridGeometry::Positions to;
    };
    const Case cases[] = {
        {"wholly visible", 0, 0, 2, 1, {0, 0}},
        {"hidden on the right: right edges meet", 0, 0, 3, 0, {30, 0}},
        {"hidden on the left: left edges meet", 25, 0, 2, 0, {0, 0}},
        {"frozen column: no horizontal move", 25, 0, 1, 0, {25, 0}},
        {"below the last line: becomes the last", 0, 0, 0, 9, {0, 6}},
        {"above the first line: becomes the first", 0, 7, 0, 2, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid(c.hPos, c.vPos).scrollToShow(c.column, c.line), c.to) << c.what;

    // A column wider than the scrolling area is aligned by its left edge.
    GridGeometry narrow = grid(0, 0);
    narrow.setGridSize(55, 105);
    EXPECT_EQ(narrow.scrollToShow(3, 0), (GridGeometry::Positions{30, 0}));
}

// The start of the scrolling column a position falls in (columns 2 and 3 scroll, 30 and 40 wide).
TEST(GridGeometry, TheColumnStartAtOrBeforeAPosition)
{
    const GridGeometry g = grid(0, 0);
    const std::pair<int, int> cases[] = {{0, 0},   {1, 0},   {29, 0},  {30, 30},
                                         {31, 30}, {69, 30}, {70, 30}, {500, 30}};
    for (const auto& [h, start] : cases)
        EXPECT_EQ(g.columnStartAtOrBefore(h), start) << h;
    GridGeometry none = grid(0, 0);
    none.setFrozenCount(4); // nothing scrolls
    EXPECT_EQ(none.columnStartAtOrBefore(25), 0);
}

TEST(GridGeometry, HitTestingLeavesScrolledColumnsUnderTheFrozenOnes)
{
    const GridGeometry g = grid(15, 1);
    int column = -1;
    long line = -1;
    int sub = -1;
    EXPECT_FALSE(g.cellAt(5, 5, &column, &line, &sub)); // the header row
    ASSERT_TRUE(g.cellAt(25, 35, &column, &line, &sub));
    EXPECT_EQ(column, 1); // frozen, though column 2 scrolled to 15..45
    EXPECT_EQ(line, 2);
    EXPECT_EQ(sub, 0);
    ASSERT_TRUE(g.cellAt(40, 45, &column, &line, &sub));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(sub, 1);
    EXPECT_FALSE(g.cellAt(95, 45, &column, &line, &sub)); // right of the last column
}

TEST(PageLines, RulesUnderTheLastLineOfEachPage)
{
    const PageLines pages{10, 30};
    std::vector<long> ruled;
    for (long j = 0; j < 100; ++j)
        if (pages.RuleBelow(j))
            ruled.push_back(j);
    EXPECT_EQ(ruled, (std::vector<long>{9, 39, 69, 99}));
    for (long j = 0; j < 100; ++j)
        EXPECT_FALSE((PageLines{10, 0}).RuleBelow(j));

    EXPECT_EQ(pages.CursorPosition(4), (PageLines::Position{4, 1}));
    EXPECT_EQ(pages.CursorPosition(10), (PageLines::Position{0, 2}));
    EXPECT_EQ(pages.CursorPosition(45), (PageLines::Position{5, 3}));
    EXPECT_FALSE((PageLines{10, 0}).CursorPosition(12).has_value());
}

} // namespace
} // namespace detail
