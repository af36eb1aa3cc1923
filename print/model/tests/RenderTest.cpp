// Drawing composed pages: the cell positions, lines and texts a canvas receives, the run-mode
// switches, and the reviewed recordings of a small estimate's first page and grand-total page.
#include "cover/model/CoverGeometry.h"
#include "cover/model/HCtrlData.h"
#include "platform/db/Database.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/PageRenderer.h"
#include "print/model/tests/PrintFixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

using namespace printtest;
using namespace print;

namespace {

CtrlData textCell(const std::string& text, Rect rect, int link = 0, unsigned flags = kDtSingleLine)
{
    CtrlData c;
    c.m_Type = kCtrlString;
    c.m_Str = text;
    c.m_rect = rect;
    c.m_LinkItemNo = link;
    // A cell without a link is fixed text and one with a link is a value; the hide mask test tells
    // them apart by this.
    c.m_LinkMode = link ? 3 : 0;
    c.m_Flag = static_cast<long>(flags);
    // The height is negative, and the canvas records it as h=200. The width of 100 fixes the
    // expected underline lengths: two letters make 200.
    c.m_font.height = -200;
    c.m_font.width = 100;
    c.m_font.weight = 400;
    c.m_font.faceName = "ＭＳ 明朝";
    return c;
}

CtrlData lineCell(Rect rect, long style = 0, int width = 5)
{
    CtrlData c;
    c.m_Type = kCtrlLine;
    c.m_rect = rect;
    c.m_LineStyle = style;
    c.m_LineWidth = width;
    return c;
}

std::vector<std::string> draw(const ComposedPage& page, const RunMode& mode = RunMode::Paper(),
                              PageMetrics metrics = PageMetrics::ForPaper(13, 2))
{
    RecordingCanvas canvas;
    // Drawing goes to a canvas that writes down each call as a line of text, so the tests compare
    // strings. Without other metrics the page is B5 landscape.
    PageRenderer(mode, metrics).Draw(page, canvas);
    return canvas.lines();
}

int count(const std::vector<std::string>& lines, const std::string& prefix)
{
    // rfind from position 0 matches at the start of the line only, so a prefix found further on
    // doesn't count.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

ComposedPage pageOf(std::vector<CtrlData> cells)
{
    ComposedPage page;
    page.form.m_cells = std::move(cells);
    return page;
}

TEST(Render, PlacementRelativeToThePageAndToOtherCells)
{
    // B5 landscape with 288-twip margins: printable area 288..14282 across, -288..-10030 down.
    CtrlData centred = textCell("A", {500, 100, 2000, -300});
    centred.m_PosMode = 1;
    // In a page-relative cell the first two numbers are thousandths of the printable area and the
    // last two a size. 500 of the width 13994 is 6997, so the middle is 288 + 6997 = 7285; 100 of
    // the height 9742 is 974, so the top is -288 - 974 = -1262.
    centred.m_Pos_Base = 1;
    CtrlData base = textCell("B", {1000, -1000, 1500, -1300});
    base.m_ItemNo = 7;
    CtrlData relative = textCell("C", {100, -100, 400, -250});
    relative.m_PosMode = 2;
    // The base's corner 1000,-1000 plus the offset 100,-100 gives 1100,-1100; the size 400 by 250
    // then leads to 1500,-1350.
    relative.m_Pos_BaseCtrlNo = 7;
    CtrlData orphan = textCell("D", {300, -300, 600, -500});
    orphan.m_PosMode = 2;
    orphan.m_Pos_BaseCtrlNo = 99;
    const auto lines = draw(pageOf({centred, base, relative, orphan}));
    const int middle = 288 + (14282 - 288) / 2;
    EXPECT_TRUE(has(lines, "clip " + std::to_string(middle - 1000) + ",-1262 " +
                               std::to_string(middle + 1000) + ",-1562"))
        << "centred on the middle of the printable area, its top at 10 % of its height";
    EXPECT_TRUE(has(lines, "clip 1100,-1100 1500,-1350"))
        << "offset from the base's corner, sized by its own size";
    EXPECT_TRUE(has(lines, "clip 300,-300 600,-500")) << "a missing base leaves the stored rectangle";
}

TEST(Render, PrintOffsetsMoveEveryCell)
{
    ComposedPage page = pageOf({lineCell({1000, -1000, 2000, -1000})});
    page.style.printOffsetY = 10; // 1 mm down
    page.style.printOffsetX = -10;
    // Offsets count tenths of a millimetre: 10 is 1 mm, about 57 twips. Y runs negative down the
    // page, so moving down takes -1000 to -1057, and -10 across takes 1000 to 943.
    EXPECT_TRUE(has(draw(page), "line 943,-1057 1943,-1057"));
}

TEST(Render, FineDottedLinesAreDashedWhicheverWayTheyAreStored)
{
    // Dashes are 13 long and start every 40 from the upper end, so 200 twips hold five, the last
    // at -1160. Both directions must give the same dashes, or lines meeting on a form would not
    // match.
    for (const Rect& stored : {Rect{1000, -1000, 1000, -1200}, Rect{1000, -1200, 1000, -1000}}) {
        const auto lines = draw(pageOf({lineCell(stored, 0x10)}));
        EXPECT_EQ(count(lines, "line "), 5) << stored.top;
        EXPECT_TRUE(has(lines, "line 1000,-1000 1000,-1013"));
        EXPECT_TRUE(has(lines, "line 1000,-1160 1000,-1173"));
    }
    const auto horizontal = draw(pageOf({lineCell({2000, -500, 1900, -500}, 0x10)}));
    // The line is stored from right to left but dashed from its left end: 1900, 1940 and 1980.
    EXPECT_EQ(count(horizontal, "line "), 3);
    EXPECT_TRUE(has(horizontal, "line 1980,-500 1993,-500"));
    const auto diagonal = draw(pageOf({lineCell({0, 0, 100, -100}, 0x10)}));
    EXPECT_EQ(count(diagonal, "line "), 1) << "a diagonal line prints solid";
}

TEST(Render, DoubleLinesRectanglesAndUnderlines)
{
    CtrlData line = lineCell({0, -100, 1000, -100});
    line.m_LineDouble = 1;
    CtrlData rect = line;
    rect.m_Type = kCtrlRect;
    rect.m_rect = {0, 0, 1000, -500};
    CtrlData twice = textCell("AB", {0, -1000, 1000, -1300});
    twice.m_font.underline = 1;
    twice.m_LineDouble = 1;
    CtrlData once = twice;
    once.m_LineDouble = 0;
    const auto lines = draw(pageOf({line, rect, twice, once}));
    EXPECT_TRUE(has(lines, "line 0,-100 1000,-100"));
    EXPECT_TRUE(has(lines, "line 10,-110 990,-110"));
    EXPECT_TRUE(has(lines, "rect 0,0 1000,-500"));
    EXPECT_TRUE(has(lines, "rect 10,-10 990,-490"));
    // Both texts draw this underline, 2 letters x 100 wide along the cell's bottom; the cell with
    // the double line adds the one at -1295.
    EXPECT_EQ(count(lines, "line 0,-1300 200,-1300"), 2) << "one underline under each text";
    EXPECT_EQ(count(lines, "line 0,-1295 200,-1295"), 1) << "the double line's second, 5 higher";
    EXPECT_EQ(count(lines, "font IPAMincho h=200 w=100 wt=400 fixed underline"), 0)
        << "the text box draws string underlines itself";
}

// A double line's second line runs beside it: below a horizontal line as it always has, to the right
// of any other, 10 in from both ends (it used to run diagonally across a vertical line).
TEST(Render, TheSecondLineOfADoubleLineRunsBesideIt)
{
    struct Case
    {
        const char* what;
        Rect stored;
        const char* second;
    };
    // The diagonal has length 500 and direction 0.6,-0.8. Ten along it is 6,-8 and ten beside it
    // 8,6, so the second line starts at 14,-2 and ends at 300 - 6 + 8, -400 + 8 + 6 = 302,-386.
    const Case cases[] = {
        {"vertical, downward", {1000, -1000, 1000, -2000}, "line 1010,-1010 1010,-1990"},
        {"vertical, upward", {1000, -2000, 1000, -1000}, "line 1010,-1990 1010,-1010"},
        {"horizontal", {0, -100, 1000, -100}, "line 10,-110 990,-110"},
        {"horizontal, right to left", {1000, -100, 0, -100}, "line 1010,-110 -10,-110"},
        {"diagonal", {0, 0, 300, -400}, "line 14,-2 302,-386"},
    };
    for (const Case& c : cases) {
        CtrlData line = lineCell(c.stored);
        line.m_LineDouble = 1;
        ComposedPage page = pageOf({line});
        page.style.paperSize = 9; // A4: no shift of the PDF's B5 pages
        for (const RunMode& mode : {RunMode::Paper(), RunMode::Pdf(), RunMode::Design()}) {
            const auto lines = draw(page, mode, PageMetrics::ForPaper(9, 1));
            EXPECT_EQ(count(lines, "line "), 2) << c.what;
            EXPECT_TRUE(has(lines, "line " + std::to_string(c.stored.left) + "," +
                                       std::to_string(c.stored.top) + " " + std::to_string(c.stored.right) +
                                       "," + std::to_string(c.stored.bottom)))
                << c.what;
            EXPECT_TRUE(has(lines, c.second)) << c.what;
        }
    }

    // Fine-dotted: both lines dashed, the second one parallel too.
    CtrlData dotted = lineCell({1000, -1000, 1000, -1200}, 0x10);
    dotted.m_LineDouble = 1;
    const auto lines = draw(pageOf({dotted}));
    EXPECT_EQ(count(lines, "line 1000,"), 5);
    // The second line is 10 shorter at both ends, 180 long, which still holds five dashes: -1010
    // to -1170 in steps of 40.
    EXPECT_EQ(count(lines, "line 1010,"), 5);
    EXPECT_TRUE(has(lines, "line 1010,-1010 1010,-1023"));
    EXPECT_TRUE(has(lines, "line 1010,-1170 1010,-1183"));
    EXPECT_EQ(count(lines, "line "), 10);
}

TEST(Render, ADottedDoubleRectangleHasItsSecondOutlineInside)
{
    CtrlData rect = lineCell({0, 0, 400, -400}, 0x10);
    rect.m_Type = kCtrlRect;
    rect.m_LineDouble = 1;
    ComposedPage page = pageOf({rect});
    page.style.paperSize = 9;
    const auto paper = draw(page);
    EXPECT_TRUE(has(paper, "line 10,-10 23,-10")) << "the inner top side, dashed";
    EXPECT_TRUE(has(paper, "line 10,-10 10,-23")) << "the inner left side";
    // The inner side runs from -10 to -390, 380 long, so dashes start at -10, -50 and on to -370:
    // ten. On paper a dotted rectangle is made of such single lines, while the PDF gets one
    // rectangle with a dash pattern.
    EXPECT_EQ(count(paper, "line 390,"), 10) << "the inner right side";
    EXPECT_TRUE(has(draw(page, RunMode::Pdf()), "rect 10,-10 390,-390")) << "as in the PDF";
}

TEST(Render, AUserLineStyleDashesByTheFlagOnCoversOnly)
{
    CtrlData user = lineCell({0, -100, 1000, -100}, 0x10007);
    // For this line style the flag holds the dash length, which is used for dash and gap alike on
    // a cover.
    user.m_Flag = 120;
    ComposedPage page = pageOf({user});
    EXPECT_TRUE(has(draw(page), "pen pattern w=5 c=000000 d=5")) << "a print form keeps its dashes of 5";
    page.cover = true;
    for (const RunMode& mode : {RunMode::Paper(), RunMode::Pdf(), RunMode::Design()})
        EXPECT_TRUE(has(draw(page, mode), "pen pattern w=5 c=000000 d=120,120"));
    // Changed in the page's own cell, as the page was built from a copy of `user`.
    page.form.m_cells[0].m_Flag = 0;
    EXPECT_TRUE(has(draw(page), "pen solid w=5 c=000000")) << "no length, no pattern";
}

// Cells placed on cells placed on cells: the chain is followed; a cycle ends at the depth limit; an
// unknown base leaves the stored numbers.
TEST(Render, ChainsAndCyclesOfCellsPlacedOnOtherCells)
{
    CtrlData first = lineCell({1000, -1000, 1500, -1000});
    first.m_ItemNo = 1;
    CtrlData second = lineCell({100, -100, 500, 0});
    second.m_ItemNo = 2;
    second.m_PosMode = 2;
    second.m_Pos_BaseCtrlNo = 1;
    // A copy of the second, so its offset and size are the same. Each step adds 100,-100: the
    // second starts at 1100,-1100 and the third at 1200,-1200, both 500 long.
    CtrlData third = second;
    third.m_ItemNo = 3;
    third.m_Pos_BaseCtrlNo = 2;
    const auto chain = draw(pageOf({first, second, third}));
    EXPECT_TRUE(has(chain, "line 1100,-1100 1600,-1100"));
    EXPECT_TRUE(has(chain, "line 1200,-1200 1700,-1200")) << "on the second's place, not its stored numbers";

    std::vector<CtrlData> cycle;
    for (int n = 1; n <= 3; ++n) {
        CtrlData c = lineCell({100, -100, 500, 0});
        c.m_ItemNo = n;
        c.m_PosMode = 2;
        // Cell 1 rests on 2, 2 on 3 and 3 on 1, so following the bases never reaches a cell with a
        // place of its own.
        c.m_Pos_BaseCtrlNo = n % 3 + 1;
        cycle.push_back(c);
    }
    CtrlData dangling = lineCell({300, -300, 900, -300});
    dangling.m_ItemNo = 4;
    dangling.m_PosMode = 2;
    dangling.m_Pos_BaseCtrlNo = 99;
    cycle.push_back(dangling);
    ComposedPage page = pageOf(cycle);
    for (bool cover : {false, true}) {
        page.cover = cover;
        const auto lines = draw(page);
        // Three cells of the cycle and the dangling one: a cycle must neither hang the drawing nor
        // drop a cell. Where the three end up is left open.
        EXPECT_EQ(count(lines, "line "), 4);
        EXPECT_TRUE(has(lines, "line 300,-300 900,-300")) << "the dangling one at its stored place";
    }
}

// Page-relative cells of a cover refer to the page frame the layout view shows: the bottom strip at
// the top too; those of a print form to the printable area.
TEST(Render, CoverCellsArePlacedInThePageFrame)
{
    CtrlData cell = lineCell({0, 0, 1000, 0});
    cell.m_PosMode = 1;
    ComposedPage page = pageOf({cell});
    page.style.paperSize = 9;
    page.style.orientation = 1;
    // A4 portrait, 500 twips unprintable at the top, 300 at the bottom and on both sides.
    const PageMetrics metrics{300, 500, 11906, 16838, 11306, 16038};
    // The print form starts below the 500 twips at the top. The cover takes the bottom's 300 there
    // instead, so the same cell lies 200 higher.
    EXPECT_TRUE(has(draw(page, RunMode::Paper(), metrics), "line 300,-500 1300,-500"));
    page.cover = true;
    EXPECT_TRUE(has(draw(page, RunMode::Paper(), metrics), "line 300,-300 1300,-300"));
}

TEST(Render, DigitSeparatorsOfAnAmountCell)
{
    ComposedPage page = pageOf({textCell("1234567", {0, 0, 2000, -400}, 64, kDtRight | kDtSingleLine)});
    page.form.m_FormFlag = 0x800;
    // (12 - 0 - 1) / 3 is 3 in whole numbers. Three digits of width 100 put the separators 300
    // apart, so from the right edge 2000 they stand at 1700, 1400 and 1100, and 800 would be a
    // fourth.
    page.style.kingaku = {12, 0, 1};
    const auto lines = draw(page);
    EXPECT_TRUE(has(lines, "pen dot w=0 c=000000"));
    // Three separators, (12 - 0 - 1) / 3, at 300, 600 and 900 twips from the right edge.
    for (int x : {1700, 1400, 1100})
        EXPECT_TRUE(has(lines, "line " + std::to_string(x) + ",0 " + std::to_string(x) + ",-13")) << x;
    EXPECT_EQ(count(lines, "line 800,"), 0);
}

TEST(Render, HideMaskLeavesCellKindsOutOnPaperOrInThePreview)
{
    ComposedPage page = pageOf({textCell("固定", {0, 0, 1000, -300}),
                                textCell("値", {0, -300, 1000, -600}, 4), lineCell({0, -700, 1000, -700})});
    // This bit hides fixed text on paper, and 0x100 below hides lines in the preview. The two
    // outputs have bits of their own, so what one leaves out the other still shows.
    page.style.hideMask = 0x2;
    auto paper = draw(page);
    EXPECT_EQ(count(paper, "glyphs"), 1) << "fixed text hidden on paper";
    auto preview = draw(page, RunMode::Preview());
    EXPECT_EQ(count(preview, "glyphs"), 2) << "present in the preview";
    page.style.hideMask = 0x100;
    preview = draw(page, RunMode::Preview());
    EXPECT_EQ(count(preview, "line "), 0);
    EXPECT_EQ(count(draw(page), "line "), 1);
}

TEST(RunModeSwitch, ThePreviewOutlinesThePrintableArea)
{
    // The page has no cells, so whatever is recorded is the preview's own outline.
    const auto preview = draw(pageOf({}), RunMode::Preview());
    EXPECT_TRUE(has(preview, "pen dot w=1 c=808080"));
    EXPECT_TRUE(has(preview, "rect 288,-288 14282,-10030"));
    EXPECT_EQ(count(draw(pageOf({})), "rect"), 0);
}

TEST(RunModeSwitch, FlagSymbolsPrintOnPaperOnly)
{
    ComposedPage page = pageOf({textCell("00311", {0, 0, 1000, -300}, 80)});
    const auto paper = draw(page);
    // The cell's digits stand for symbols, drawn one after the other from the left, 501 apart. The
    // grey box is 500 wide and lies 20 inside the cell's top and bottom.
    EXPECT_TRUE(has(paper, "glyphs t=0 b=-300 \"注\" x=0"));
    EXPECT_TRUE(has(paper, "glyphs t=0 b=-300 \"親\" x=501"));
    EXPECT_TRUE(has(paper, "rect 0,-20 500,-280"));
    EXPECT_TRUE(has(paper, "pen solid w=10 c=808080"));
    EXPECT_EQ(count(draw(page, RunMode::Pdf()), "glyphs"), 0);
}

TEST(RunModeSwitch, DottedLinesAreHandDrawnOnPaperAndAPatternInPdf)
{
    ComposedPage page = pageOf({lineCell({0, -100, 400, -100}, 0x10), lineCell({0, 0, 100, -100}, 0x10)});
    const auto paper = draw(page);
    // The horizontal line of 400 gives ten dashes, 40 apart, and the diagonal one solid line.
    EXPECT_EQ(count(paper, "line "), 11);
    const auto pdf = draw(page, RunMode::Pdf());
    EXPECT_EQ(count(pdf, "line "), 2) << "every dotted line, diagonal included, with a dash pattern";
    EXPECT_TRUE(has(pdf, "pen pattern w=5 c=000000 d=20"));
}

TEST(RunModeSwitch, PdfPagesOfOtherPapersThanA4ShiftAbsoluteCells)
{
    ComposedPage page = pageOf({lineCell({1000, -100, 2000, -100})});
    // The page's own style decides, not the metrics: B5 moves absolute cells 50 twips right in a
    // PDF, while paper output and A4 leave them alone.
    EXPECT_TRUE(has(draw(page, RunMode::Pdf()), "line 1050,-100 2050,-100"));
    EXPECT_TRUE(has(draw(page), "line 1000,-100 2000,-100"));
    page.style.paperSize = 9;
    EXPECT_TRUE(has(draw(page, RunMode::Pdf(), PageMetrics::ForPaper(9, 2)), "line 1000,-100 2000,-100"));
}

TEST(Render, FitToPaperScalesTheFormOntoThePrintableArea)
{
    ComposedPage page = pageOf({lineCell({288, -288, 14296, -288})});
    page.style.fitToPaper = true;
    // A printer whose printable area is twice the reference: B5 landscape, 28016 x 19512 with no margin.
    const PageMetrics big{0, 0, 28016, 19512, 28016, 19512};
    // The reference area is 14008 wide, starting at 288. The factor is 28016 / 14008 = 2, so 288
    // goes to (288 - 288) x 2 = 0 and 14296 to 28016.
    EXPECT_TRUE(has(draw(page, RunMode::Paper(), big), "line 0,0 28016,0"));
    page.style.continuousGroup = true;
    EXPECT_TRUE(has(draw(page, RunMode::Paper(), big), "line 288,-288 14296,-288"))
        << "not on the continuous group";
    page.cover = true;
    EXPECT_TRUE(has(draw(page, RunMode::Paper(), big), "line 0,0 28016,0")) << "but its covers are";
    EXPECT_EQ(GetPaperIndex(8, 1), -1) << "A3 has no reference";
    EXPECT_EQ(GetPaperIndex(256, 1), 0);
    EXPECT_EQ(GetPaperIndex(9, 2), 2);
}

// Rectangles placed in every position mode, as a cover's items: absolute; on the page frame by each
// anchor; on an absolute item and on a page-relative one; and chains on both.
std::vector<cover::HCtrlData> PlacedItems()
{
    const auto rect = [](int itemNo, int mode, cover::LayoutRect r, int base = 0, int baseItem = -1) {
        cover::HCtrlData d;
        d.m_Type = kCtrlRect;
        d.m_ItemNo = itemNo;
        d.m_Order = -1;
        d.m_PosMode = mode;
        d.m_Pos_Base = base;
        d.m_Pos_BaseCtrlNo = baseItem;
        d.m_Pos_x = r.left;
        d.m_Pos_y = r.top;
        d.m_Pos_x1 = r.right;
        d.m_Pos_y1 = r.bottom;
        d.m_LineWidth = 1;
        return d;
    };
    // Items 7 and 8 hang on the page-relative item 3, items 6 and 9 on the absolute item 1. Item 6
    // starts at 1000,-1000 - 1200 = 1000,-2200, and item 9 from there at 700,-2800. The order
    // matters, as the test pairs these items with flags by index.
    return {
        rect(1, 0, {1000, -1000, 3000, -2000}),     rect(2, 1, {500, 200, 2000, -400}, 0),
        rect(3, 1, {500, 300, 2000, -400}, 1),      rect(4, 1, {900, 400, 2000, -400}, 2),
        rect(5, 1, {100, 600, 300, 800}, 3),        rect(6, 2, {0, -1200, 2000, -400}, 0, 1),
        rect(7, 2, {0, -500, 1500, -300}, 0, 3),    rect(8, 2, {200, -400, 1000, -300}, 0, 7),
        rect(9, 2, {-300, -600, 1000, -300}, 0, 6),
    };
}

// The rectangles a page's rectangle cells were drawn in, in their order.
std::vector<cover::LayoutRect> DrawnRects(const std::vector<std::string>& lines)
{
    std::vector<cover::LayoutRect> rects;
    for (const std::string& line : lines) {
        cover::LayoutRect r;
        // Lines for pens, fonts and other calls don't yield four numbers after "rect" and are
        // passed over.
        if (std::sscanf(line.c_str(), "rect %d,%d %d,%d", &r.left, &r.top, &r.right, &r.bottom) == 4)
            rects.push_back(r);
    }
    return rects;
}

// The layout view places a cover's items by one rule, and the paper draws them where it shows them,
// in every position mode and chain: on the same page exactly; on the PDF's B5 page, whose absolute
// cells move 50 twips right, with the items placed on them; and scaled to another paper, each item
// where the scaling puts the place the page shows (the page being the form's reference page).
TEST(Render, ScreenAndPaperPlaceEveryItemAlikeInAllThreePositionModes)
{
    const std::vector<cover::HCtrlData> items = PlacedItems();
    // True for items 1, 6 and 9, which are absolute or rest in the end on an absolute item. Only
    // these move in the PDF, so a changed item list needs this list changed too.
    const std::vector<bool> onPaper = {true, false, false, false, false, true, false, false, true};
    // The window's page: the form's B5 landscape on a printer whose printable area is the reference.
    const PageMetrics screen{288, 288, 14584, 10332, 14008, 9756};
    // The expected places come from the layout view's own rule and the drawn ones from the
    // renderer, so the test fails if either side changes alone.
    const cover::LayoutRect frame =
        cover::PageFrame({screen.offsetX, screen.offsetY, screen.pageWidth, screen.pageHeight,
                          screen.printableWidth, screen.printableHeight});
    std::vector<cover::LayoutRect> shown;
    for (const cover::HCtrlData& item : items)
        shown.push_back(cover::ResolveRect(item, items, frame));

    ComposedPage page = CoverLayoutPage(items, 13, 2);
    struct Case
    {
        const char* what;
        RunMode mode;
        PageMetrics paper;
        bool fit;
        std::function<cover::LayoutRect(const cover::LayoutRect&, bool onPaper)> expected;
        int tolerance;
    };
    // A4 landscape with margins of 240: the fit scales by the printable areas, each way.
    const PageMetrics a4{240, 240, 16838, 11906, 16358, 11426};
    // The two directions scale separately, by about 1.168 and 1.171, because the papers differ
    // slightly in shape.
    const double sx = 16358.0 / 14008, sy = 11426.0 / 9756;
    const Case cases[] = {
        {"the same page", RunMode::Paper(), screen, false, [](const cover::LayoutRect& r, bool) { return r; },
         0},
        {"the PDF's B5 page", RunMode::Pdf(), screen, false,
         [](const cover::LayoutRect& r, bool absolute) { return absolute ? r.moved(50, 0) : r; }, 0},
        {"scaled to A4 landscape", RunMode::Paper(), a4, true,
         [sx, sy](const cover::LayoutRect& r, bool) {
             // Takes off the reference margin, scales, and adds the new margin: a left edge at
             // 1000 becomes 240 + 712 x 1.168, about 1071. For y the signs turn round, as it runs
             // negative downward.
             const auto x = [sx](int v) { return static_cast<int>(std::lround(240 + (v - 288) * sx)); };
             const auto y = [sy](int v) { return static_cast<int>(std::lround(-240 + (v + 288) * sy)); };
             return cover::LayoutRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One page serves all cases, so the switch has to be set each time, not just for the
        // scaled one.
        page.style.fitToPaper = c.fit;
        const std::vector<cover::LayoutRect> drawn = DrawnRects(draw(page, c.mode, c.paper));
        // The loop below pairs drawn and expected rectangles by index; with one missing, the rest
        // would be compared with the wrong item or read past the end.
        ASSERT_EQ(drawn.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const cover::LayoutRect want = c.expected(shown[i], onPaper[i]);
            const cover::LayoutRect& got = drawn[i];
            EXPECT_LE(std::abs(got.left - want.left), c.tolerance) << "item " << i + 1;
            EXPECT_LE(std::abs(got.top - want.top), c.tolerance) << "item " << i + 1;
            EXPECT_LE(std::abs(got.right - want.right), c.tolerance) << "item " << i + 1;
            EXPECT_LE(std::abs(got.bottom - want.bottom), c.tolerance) << "item " << i + 1;
        }
    }
}

class GoldenTest : public PrintFixture
{
protected:
    // The folder comes from a macro set by the build, so the test doesn't depend on the directory
    // it is started in.
    static std::string goldenPath() { return std::string(QVX_PRINT_GOLDEN_DIR) + "/estimate-pages.txt"; }
};

// The first page of a small estimate and the page its grand-total block moved to, on the shipped
// B5 landscape forms, as a canvas receives them. The file was reviewed by eye; after a deliberate
// change, write it again with QVX_WRITE_PRINT_GOLDEN=1 and review the difference.
TEST_F(GoldenTest, FirstEstimatePageAndGrandTotalPage)
{
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtDiscount = 1;
    settings.Est.PrintParam.PrtTax = 1;
    settings.Est.PrintParam.Discount = "12000";
    settings.Est.Nengo = {"令和", 2018, 0};
    // Nine work types of one line each fill the first page so far that the grand total moves to
    // the second. Adding or removing one can shift that break and change the recording.
    auto built = build("W 仮設工事\n  L 外部足場 q=120 p=1200 p2=900\n"
                       "W 土工事\n  L 根切り q=35.5 p=3800 p2=2900\n"
                       "W 地業工事\n  L 砕石地業 q=18 p=6500\n"
                       "W 鉄筋工事\n  L 異形鉄筋 q=2.4 p=98000\n"
                       "W コンクリート工事\n  L 生コンクリート q=24 p=16500\n"
                       "W 型枠工事\n  L 普通型枠 q=86 p=4200\n"
                       "W 木工事\n  L 構造材 q=1 p=1850000\n"
                       "W 屋根工事\n  L 金属屋根 q=95 p=7800\n"
                       "W 雑工事\n  L 清掃片付け q=1 p=45000\n",
                       settings);
    // Code, name and date are fixed because they can reach the recorded texts; a value that
    // changed from run to run could not be compared. They are stored before input() reads the
    // file.
    platform::db::Database::open(built.path)
        ->execute("UPDATE EstData SET Code = 'E-001', Name = '山田邸新築工事', Date = '2024-04-01T00:00:00'");
    PageComposer composer(m_host, input(built, settings));
    RecordingCanvas canvas;
    // The mode comes from the composer's own input, so composing and drawing can't disagree about
    // it.
    RenderSink sink(canvas, composer.Input().mode, PageMetrics::ForPaper(13, 2));
    ASSERT_TRUE(composer.NextPage(sink));
    ASSERT_TRUE(composer.NextPage(sink));
    const std::string recorded = canvas.pageText(1) + canvas.pageText(2);
    // Any value of the variable counts, even 0, since only its presence is tested. The test then
    // ends as skipped, so a run that wrote the file isn't mistaken for one that compared it.
    if (std::getenv("QVX_WRITE_PRINT_GOLDEN")) {
        std::ofstream(goldenPath()) << recorded;
        GTEST_SKIP() << "written " << goldenPath();
    }
    std::ifstream in(goldenPath());
    // Stops here if the file can't be opened; otherwise the recording would be compared with an
    // empty text.
    ASSERT_TRUE(in) << goldenPath();
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(recorded, golden.str());
}

} // namespace
