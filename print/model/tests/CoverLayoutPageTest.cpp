// A cover layout drawn as the layout view draws it: the layout as a page of the renderer, the marks
// the design mode adds (and no printed page shows), and the reviewed recording of a small layout.
#include "print/model/CoverLayoutPage.h"

#include "cover/model/CoverGeometry.h"
#include "cover/model/CoverLayout.h"
#include "print/model/PageRenderer.h"
#include "print/model/RecordingCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace print;

namespace {

cover::HCtrlData item(int type, int itemNo, cover::LayoutRect r, const std::string& text = {})
{
    cover::HCtrlData d;
    d.m_Type = type;
    d.m_ItemNo = itemNo;
    d.m_Order = type == 1 ? itemNo : -1;
    d.m_Pos_x = r.left;
    d.m_Pos_y = r.top;
    d.m_Pos_x1 = r.right;
    d.m_Pos_y1 = r.bottom;
    d.m_Pos_BaseCtrlNo = -1;
    d.m_Str = text;
    d.m_LineWidth = 1;
    d.m_font.height = -200;
    d.m_font.width = 100;
    d.m_font.weight = 400;
    d.m_font.charSet = 128;
    d.m_font.faceName = "ＭＳ 明朝";
    return d;
}

std::vector<std::string> draw(const ComposedPage& page, const RunMode& mode)
{
    RecordingCanvas canvas;
    PageRenderer(mode, PageMetrics::ForPaper(9, 1)).Draw(page, canvas);
    return canvas.lines();
}

int count(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CoverLayoutPage, TheItemsAsTheLayoutHoldsThem)
{
    cover::CoverLayout layout;
    layout.name = "御見積書_A4_縦";
    layout.paperSize = 9;
    layout.orientation = 1;
    layout.type = 1;
    cover::HCtrlData linked = item(0, 1, {1000, -1000, 3000, -1300}, "見積金額");
    linked.m_LinkItemNo = 4;
    linked.m_LinkMode = 3;
    linked.m_StrCol = 0x1000000; // a stray high byte: black, as the print reads the row
    cover::HCtrlData input = item(1, 2, {1000, -2000, 3000, -2300}, "山田");
    input.m_Order = 5;
    layout.items = {linked, input};

    const ComposedPage page = CoverLayoutPage(layout);
    EXPECT_TRUE(page.cover);
    EXPECT_EQ(page.formKey, layout.name);
    EXPECT_EQ(page.form.m_Type, 1);
    EXPECT_EQ(page.style.paperSize, 9);
    EXPECT_EQ(page.style.orientation, 1);
    EXPECT_FALSE(page.style.fitToPaper);
    EXPECT_EQ(page.style.printOffsetX, 0);
    EXPECT_EQ(page.style.printOffsetY, 0);
    ASSERT_EQ(page.form.m_cells.size(), 2u);
    EXPECT_EQ(page.form.m_cells[0].m_Str, "見積金額") << "no field value filled in";
    EXPECT_EQ(page.form.m_cells[0].m_StrCol, 0);
    EXPECT_EQ(page.form.m_cells[1].m_Order, 5);
    EXPECT_EQ(page.form.m_cells[1].m_rect, (Rect{1000, -2000, 3000, -2300}));

    const auto lines = draw(page, RunMode::Paper());
    EXPECT_TRUE(has(lines, "page 11906x16838"));
    EXPECT_EQ(count(lines, "glyphs"), 2) << "both texts, the linked one as typed";
}

// The layout view marks text items with a grey ground and input items with an edge, empty ones too;
// paper, the preview and the PDF show neither. The fill colour of an item is never drawn.
TEST(CoverLayoutPage, TheDesignMarksAreOnTheLayoutViewOnly)
{
    cover::HCtrlData text = item(0, 1, {1000, -1000, 3000, -1300}, "文字");
    text.m_FillCol = 0x00FF00;
    const cover::HCtrlData emptyText = item(0, 2, {1000, -1500, 3000, -1800});
    const cover::HCtrlData input = item(1, 3, {1000, -2000, 3000, -2300});
    const ComposedPage page = CoverLayoutPage({text, emptyText, input}, 9, 1);

    const auto design = draw(page, RunMode::Design());
    EXPECT_TRUE(has(design, "fill 1010,-1010 3000,-1300 c=C0C0C0"));
    EXPECT_TRUE(has(design, "fill 1010,-1510 3000,-1800 c=C0C0C0")) << "also when empty";
    EXPECT_EQ(count(design, "fill "), 2) << "no fill colour";
    EXPECT_LT(std::find(design.begin(), design.end(), "fill 1010,-1010 3000,-1300 c=C0C0C0"),
              std::find_if(design.begin(), design.end(),
                           [](const std::string& l) { return l.rfind("glyphs", 0) == 0; }))
        << "the ground under the text";
    // The input item's edge: a raised outline (white left and top, grey right and bottom) and a sunk
    // one 3 inside it.
    for (const char* line :
         {"pen solid w=0 c=FFFFFF", "line 1000,-2300 1000,-2000", "line 1000,-2000 3000,-2000",
          "pen solid w=0 c=808080", "line 3000,-2000 3000,-2300", "line 3000,-2300 1000,-2300",
          "line 1003,-2297 1003,-2003", "line 1003,-2003 2997,-2003", "line 2997,-2003 2997,-2297",
          "line 2997,-2297 1003,-2297"})
        EXPECT_TRUE(has(design, line)) << line;
    EXPECT_EQ(count(design, "line "), 8);

    for (const RunMode& mode : {RunMode::Paper(), RunMode::Preview(), RunMode::Pdf()}) {
        const auto printed = draw(page, mode);
        EXPECT_EQ(count(printed, "fill "), 0);
        EXPECT_EQ(count(printed, "line "), 0);
        EXPECT_EQ(count(printed, "glyphs"), 1);
    }
}

std::string goldenPath()
{
    return std::string(QVX_PRINT_GOLDEN_DIR) + "/cover-design.txt";
}

// A cover master with one item of each kind as the layout view draws it: a centred title with a
// double underline, an input item placed on it, a vertical double line and a rectangle in a user
// style. The file was reviewed by eye; after a deliberate change, write it again with
// QVX_WRITE_PRINT_GOLDEN=1 and review the difference.
TEST(CoverLayoutPage, DesignPageOfEachKindOfItem)
{
    cover::CoverLayout layout;
    layout.name = "御見積書_A4_縦";
    layout.paperSize = 9;
    layout.orientation = 1;
    cover::HCtrlData title = item(0, 1, {500, 50, 4000, -600}, "御　見　積　書");
    title.m_PosMode = 1;
    title.m_Pos_Base = 1;
    title.m_font.height = -400;
    title.m_font.width = 200;
    title.m_font.underline = 1;
    title.m_LineDouble = 1;
    title.m_LineWidth = 10;
    title.m_Flag = kDtCenter | kDtSingleLine;
    cover::HCtrlData addressee = item(1, 2, {0, -1000, 4000, -400}, "山田　太郎 様");
    addressee.m_PosMode = 2;
    addressee.m_Pos_BaseCtrlNo = 1;
    addressee.m_font.faceName = "ＭＳ ゴシック";
    addressee.m_font.height = -240;
    addressee.m_font.width = 120;
    addressee.m_StrCol = 0x0000FF;
    addressee.m_FillCol = 0x00FF00;
    cover::HCtrlData rule = item(2, 3, {1000, -3000, 1000, -6000});
    rule.m_LineDouble = 1;
    rule.m_LineWidth = 10;
    rule.m_Color = 0x808080;
    cover::HCtrlData box = item(3, 4, {800, -2800, 6000, -6200});
    box.m_LineStyle = 0x10007;
    box.m_Flag = 60;
    box.m_LineWidth = 5;
    layout.items = {title, addressee, rule, box};

    RecordingCanvas canvas;
    PageRenderer(RunMode::Design(), PageMetrics::ForPaper(9, 1)).Draw(CoverLayoutPage(layout), canvas);
    const std::string recorded = canvas.pageText(1);
    if (std::getenv("QVX_WRITE_PRINT_GOLDEN")) {
        std::ofstream(goldenPath()) << recorded;
        GTEST_SKIP() << "written " << goldenPath();
    }
    std::ifstream in(goldenPath());
    ASSERT_TRUE(in) << goldenPath();
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(recorded, golden.str());
}

} // namespace
