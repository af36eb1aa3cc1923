// The libharu canvas: fonts, the limits of libharu 2.3, grid glyphs, the PDF page sizes, and errors
// that are recorded instead of thrown.
#include "export/model/HaruCanvas.h"

#include "export/model/PdfPageSink.h"
#include "export/model/TestPdf.h"
#include "export/model/tests/ExportFixture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <vector>

using estexport::HaruCanvas;
using estexport::PdfDocument;
using namespace exporttest;

namespace {

print::Font font(const std::string& family, int height, int width = 0, int weight = 400, bool italic = false)
{
    print::Font f;
    f.family = family;
    f.height = height;
    f.width = width == 0 ? height / 2 : width;
    f.weight = weight;
    f.italic = italic;
    f.fixedPitch = family == "IPAGothic" || family == "IPAMincho";
    return f;
}

class HaruCanvasTest : public ::testing::Test
{
protected:
    // Saves the document and returns its page contents uncompressed.
    std::string save(PdfDocument& doc)
    {
        EXPECT_TRUE(doc.SaveTo(m_pdf)) << doc.error();
        const CommandResult check = RunCommand("qpdf --check " + ShellQuote(m_pdf.string()));
        EXPECT_EQ(check.status, 0) << check.output;
        return RunCommand("qpdf --qdf --object-streams=disable " + ShellQuote(m_pdf.string()) + " -").output;
    }
    std::string text() const { return RunCommand("pdftotext " + ShellQuote(m_pdf.string()) + " -").output; }

    testsupport::TempDir m_dir{"qvx-haru"};
    std::filesystem::path m_pdf = m_dir.file("canvas.pdf");
};

TEST_F(HaruCanvasTest, FontNamesComeFromTheFaceWeightAndSlant)
{
    struct Case
    {
        print::Font font;
        const char* name;
    } cases[] = {
        {font("IPAGothic", 240, 0, 700, true), "MS-Gothic,BoldItalic"},
        {font("IPAGothic", 240, 0, 600), "MS-Gothic"},
        {font("IPAGothic", 240, 0, 700), "MS-Gothic,Bold"},
        {font("IPAPGothic", 240, 0, 400, true), "MS-PGothic,Italic"},
        {font("IPAMincho", 240), "MS-Mincho"},
        {font("IPAPMincho", 240), "MS-PMincho"},
        {font("Unknown", 240), "MS-Mincho"},
    };
    PdfDocument doc;
    for (const Case& c : cases) {
        EXPECT_EQ(HaruCanvas::PdfFontName(c.font), c.name);
        EXPECT_NE(doc.Font(c.name), nullptr) << c.name << ": libharu registers it";
    }
    EXPECT_TRUE(doc.ok());
}

// libharu 2.3 refuses dash entries over 100 and font sizes over 600 units; the canvas's 10-twip unit
// keeps the forms' dashes (120 twips) and large fonts (48 points = 960 twips) inside them.
TEST_F(HaruCanvasTest, LongDashesAndLargeFontsStayInsideLibharusLimits)
{
    PdfDocument doc;
    HaruCanvas canvas(doc);
    canvas.beginPage(16838, 11906);
    for (print::Pen::Style style :
         {print::Pen::Style::Dot, print::Pen::Style::DashDotDot, print::Pen::Style::Dash}) {
        canvas.setPen({style, 20, 0, {}});
        canvas.drawLine({1000, -1000}, {9000, -1000});
    }
    canvas.setPen({print::Pen::Style::Pattern, 15, 0xFF, {5, 2000}});
    canvas.drawRect({1000, -2000, 9000, -3000});
    canvas.setFont(font("IPAMincho", 960));
    canvas.drawGlyphs(
        std::vector<print::Glyph>{{"見", {1000, -4000, 2000, -5000}}, {"積", {1960, -4000, 2960, -5000}}});
    canvas.endPage();
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(HaruCanvas::DashOf({print::Pen::Style::Dot, 0, 0, {}}), (std::vector<std::uint16_t>{12, 5}));
    EXPECT_EQ(HaruCanvas::DashOf({print::Pen::Style::Pattern, 0, 0, {5, 2000}}),
              (std::vector<std::uint16_t>{1, 100}));
    const std::string content = save(doc);
    EXPECT_NE(content.find("[12 5 ] 0 d"), std::string::npos) << "libharu writes each entry with a blank";
    EXPECT_NE(content.find(" 96 Tf"), std::string::npos) << "48 points in 10-twip units";
    EXPECT_NE(text().find("見積"), std::string::npos) << "one run: the glyphs sit at the font's advance";
}

// A filled rectangle (the layout view's ground of a text item) takes the fill colour; text after it
// gets its own colour back.
TEST_F(HaruCanvasTest, AFilledRectangleAndTheTextAfterIt)
{
    PdfDocument doc;
    HaruCanvas canvas(doc);
    canvas.beginPage(11906, 16838);
    canvas.fillRect({1000, -1000, 3000, -2000}, 0xC0C0C0);
    canvas.setFont(font("IPAMincho", 200));
    canvas.setTextColour(0);
    canvas.drawGlyphs(std::vector<print::Glyph>{{"見", {1000, -1000, 1200, -1200}}});
    canvas.endPage();
    ASSERT_TRUE(doc.ok()) << doc.error();
    const std::string content = save(doc);
    const auto grey = content.find("0.75294 0.75294 0.75294 rg");
    const auto rect = content.find("100 -200 200 100 re\nf\n");
    const auto black = content.find("0 0 0 rg");
    ASSERT_NE(grey, std::string::npos) << content;
    ASSERT_NE(rect, std::string::npos) << content;
    EXPECT_LT(grey, rect);
    ASSERT_NE(black, std::string::npos) << "the text is black again";
    EXPECT_LT(rect, black);
}

// Glyphs are drawn at their boxes with TextOut, also where the glyph is wider than its box (a
// condensed column), and a cell font whose width is not half its height is stretched as on paper.
TEST_F(HaruCanvasTest, GridGlyphsAreDrawnAtTheirBoxesEvenWhenWiderThanTheBox)
{
    PdfDocument doc;
    HaruCanvas canvas(doc);
    canvas.beginPage(11906, 16838);
    canvas.setFont(font("IPAGothic", 240, 240)); // lfWidth as high as the font: 200 % wide
    canvas.setClip({1000, -1000, 1100, -1240});
    canvas.drawGlyphs(std::vector<print::Glyph>{{"漢", {1000, -1000, 1050, -1240}}});
    canvas.clearClip();
    canvas.setFont(font("IPAGothic", 240)); // lfWidth 0: half the height
    canvas.drawGlyphs(std::vector<print::Glyph>{{"字", {3000, -1000, 3240, -1240}}});
    canvas.endPage();
    const std::string content = save(doc);
    EXPECT_NE(content.find("200 Tz"), std::string::npos);
    EXPECT_EQ(content.find("200 Tz"), content.rfind("200 Tz")) << "only the stretched glyph";
    const std::string t = text();
    EXPECT_NE(t.find("漢"), std::string::npos) << t;
    EXPECT_NE(t.find("字"), std::string::npos) << t;
}

TEST_F(HaruCanvasTest, ProportionalTextIsLaidOutInItsBox)
{
    PdfDocument doc;
    HaruCanvas canvas(doc);
    canvas.beginPage(11906, 16838);
    canvas.setFont(font("IPAPGothic", 200));
    canvas.drawTextBox({1000, -1000, 2000, -2000}, "右寄せ",
                       print::kDtRight | print::kDtSingleLine | print::kDtVCenter);
    canvas.drawTextBox({1000, -3000, 1600, -5000}, "折り返しのある長い文章です", print::kDtWordBreak);
    canvas.endPage();
    save(doc);
    const std::string t = text();
    EXPECT_NE(t.find("右寄せ"), std::string::npos) << t;
    EXPECT_NE(t.find("折り"), std::string::npos) << t;
    EXPECT_EQ(t.find("折り返しのある長い文章です"), std::string::npos) << "broken into lines\n" << t;
}

// The handler records the error; nothing is thrown through libharu, nothing more is drawn, and the
// document is never saved.
TEST_F(HaruCanvasTest, ALibharuErrorIsRecordedAndStopsTheDocument)
{
    PdfDocument doc;
    HaruCanvas canvas(doc);
    canvas.beginPage(11906, 16838);
    EXPECT_EQ(doc.Font("MS-Nonexistent"), nullptr);
    EXPECT_FALSE(doc.ok());
    EXPECT_NE(doc.error(), 0u);
    EXPECT_TRUE(canvas.failed());
    canvas.setFont(font("IPAGothic", 240));
    canvas.drawGlyphs(std::vector<print::Glyph>{{"字", {3000, -1000, 3240, -1240}}});
    canvas.drawLine({0, 0}, {100, 100});
    canvas.endPage();
    EXPECT_FALSE(doc.SaveTo(m_pdf));
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), {}), 0);
}

TEST_F(HaruCanvasTest, PdfPagesAreA4OrJisB5WithThePrintersMargins)
{
    struct Case
    {
        int paper, orientation, width, height;
    } cases[] = {
        {9, 1, 11906, 16838},   {9, 2, 16838, 11906},  {13, 1, 10318, 14570},
        {13, 2, 14570, 10318},  {12, 1, 10318, 14570}, // B4 forms: B5 pages
        {256, 2, 14570, 10318},
    };
    for (const Case& c : cases) {
        const print::PageMetrics page = estexport::PdfPageSink::PageOf(c.paper, c.orientation, std::nullopt);
        EXPECT_EQ(page.pageWidth, c.width) << c.paper;
        EXPECT_EQ(page.pageHeight, c.height) << c.paper;
        EXPECT_EQ(page.offsetX, 288);
    }
    print::PageMetrics printer = print::PageMetrics::ForPaper(9, 1, 400);
    printer.offsetX = 300; // the wider of the two margins counts: 500 on the right
    const print::PageMetrics page = estexport::PdfPageSink::PageOf(13, 1, printer);
    EXPECT_EQ(page.offsetX, 500);
    EXPECT_EQ(page.offsetY, 400);
    EXPECT_EQ(page.printableWidth, 10318 - 1000);
}

} // namespace

// A finished page is held compressed until the save (a long document's drawing would otherwise stay
// in memory whole), and the saved pages read back as drawn, in order. A page left inside a text object
// is left to libharu, which closes the object when it saves.
TEST_F(HaruCanvasTest, AFinishedPageIsHeldCompressedAndReadsBackAsDrawn)
{
    PdfDocument doc;
    ASSERT_TRUE(doc.ok()) << doc.error();
    HPDF_Font mincho = doc.Font("MS-Mincho");
    const auto page = [&](const std::string& word, bool closeText) {
        HPDF_Page p = HPDF_AddPage(doc.handle());
        HPDF_Page_SetFontAndSize(p, mincho, 10);
        HPDF_Page_BeginText(p);
        for (int i = 0; i < 60; ++i)
            HPDF_Page_TextOut(p, 20, static_cast<HPDF_REAL>(800 - i * 12),
                              (word + std::to_string(i)).c_str());
        if (closeText)
            HPDF_Page_EndText(p);
        return p;
    };
    const auto heldBytes = [](HPDF_Page p) { return static_cast<HPDF_PageAttr>(p->attr)->stream->size; };

    HPDF_Page first = page("first", true);
    const HPDF_UINT drawn = heldBytes(first);
    ASSERT_TRUE(doc.FinishPage(first));
    EXPECT_LT(heldBytes(first) * 4, drawn) << "compressed when finished";
    HPDF_Page open = page("open", false);
    const HPDF_UINT openDrawn = heldBytes(open);
    ASSERT_TRUE(doc.FinishPage(open));
    EXPECT_EQ(heldBytes(open), openDrawn) << "a page inside a text object is left as it is";
    HPDF_Page last = page("last", true);
    ASSERT_TRUE(doc.FinishPage(last));
    ASSERT_TRUE(doc.ok()) << doc.error();

    save(doc);
    const std::string t = text();
    const auto at = [&t](const char* word) { return t.find(word); };
    ASSERT_NE(at("first59"), std::string::npos) << t;
    ASSERT_NE(at("open59"), std::string::npos) << t;
    ASSERT_NE(at("last59"), std::string::npos) << t;
    EXPECT_LT(at("first0"), at("open0"));
    EXPECT_LT(at("open0"), at("last0"));
    const std::string info = RunCommand("pdfinfo " + ShellQuote(m_pdf.string())).output;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

// Finished pages naming the same fonts under the same names share one resource dictionary (an object
// of the document) instead of holding one each until the save; a page of other fonts has its own, as
// has a page left to libharu. A finished page's compressed content is held in a block of its size.
TEST_F(HaruCanvasTest, FinishedPagesOfTheSameFontsShareOneResourceDictionary)
{
    PdfDocument doc;
    ASSERT_TRUE(doc.ok()) << doc.error();
    HPDF_Font mincho = doc.Font("MS-Mincho");
    HPDF_Font bold = doc.Font("MS-Mincho,Bold");
    const auto page = [&](const std::string& word, std::vector<HPDF_Font> fonts, bool closeText) {
        HPDF_Page p = HPDF_AddPage(doc.handle());
        HPDF_Page_BeginText(p);
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            HPDF_Page_SetFontAndSize(p, fonts[i], 10);
            HPDF_Page_TextOut(p, 20, static_cast<HPDF_REAL>(800 - i * 12),
                              (word + std::to_string(i)).c_str());
        }
        if (closeText)
            HPDF_Page_EndText(p);
        EXPECT_TRUE(doc.FinishPage(p)) << doc.error();
        return p;
    };
    const auto resources = [](HPDF_Page p) { return HPDF_Dict_GetItem(p, "Resources", HPDF_OCLASS_DICT); };

    HPDF_Page one = page("one", {mincho}, true);
    HPDF_Page two = page("two", {mincho}, true);
    HPDF_Page both = page("both", {mincho, bold}, true);
    HPDF_Page again = page("again", {mincho, bold}, true);
    HPDF_Page open = page("open", {mincho}, false);
    HPDF_Page boldFirst = page("boldfirst", {bold, mincho}, true);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(resources(one), resources(two));
    EXPECT_EQ(resources(both), resources(again));
    EXPECT_NE(resources(one), resources(both));
    EXPECT_NE(resources(open), resources(one));
    EXPECT_NE(resources(boldFirst), resources(both)) << "the same fonts under other names";
    for (HPDF_Page p : {one, both, boldFirst}) {
        const auto* stream = static_cast<HPDF_PageAttr>(p->attr)->stream;
        EXPECT_EQ(HPDF_MemStream_GetBufCount(const_cast<HPDF_Stream>(stream)), 1u);
        EXPECT_EQ(static_cast<HPDF_MemStreamAttr>(stream->attr)->buf_siz, stream->size);
    }

    const std::string saved = save(doc);
    std::size_t procSets = 0;
    for (std::size_t at = saved.find("/ProcSet"); at != std::string::npos;
         at = saved.find("/ProcSet", at + 1))
        ++procSets;
    EXPECT_EQ(procSets, 4u) << "three shared dictionaries and the open page's own";
    const std::string t = text();
    for (const char* word : {"one0", "two0", "both0", "both1", "again1", "open0", "boldfirst0", "boldfirst1"})
        EXPECT_NE(t.find(word), std::string::npos) << word << "\n" << t;
    const std::string info = RunCommand("pdfinfo " + ShellQuote(m_pdf.string())).output;
    EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
}

// A clip is set on the page only where the text would cross it: grid text inside its cell is drawn
// without one (most of a form's text), a glyph wider than its cell, underlined text or a line drawn
// while the clip is asked for gets it. What is drawn is the same either way.
TEST_F(HaruCanvasTest, AClipIsSetOnlyWhereTheDrawingMightCrossIt)
{
    struct Case
    {
        const char* name;
        int width; // of the font (0: half its height)
        bool underline;
        bool line;
        bool clipped;
    } cases[] = {
        {"text inside its cell", 0, false, false, false},
        {"a glyph wider than its cell", 480, false, false, true},
        {"underlined text", 0, true, false, true},
        {"a line", 0, false, true, true},
    };
    for (const Case& c : cases) {
        PdfDocument doc;
        HaruCanvas canvas(doc);
        canvas.beginPage(11906, 16838);
        print::Font f = font("IPAGothic", 240, c.width);
        f.underline = c.underline;
        canvas.setFont(f);
        canvas.setClip({1000, -1000, 1600, -1300});
        canvas.drawGlyphs(
            std::vector<print::Glyph>{{"字", {1000, -1000, 1240, -1240}}, {"1", {1240, -1000, 1360, -1240}}});
        if (c.line)
            canvas.drawLine({1000, -1290}, {1600, -1290});
        canvas.clearClip();
        canvas.endPage();
        ASSERT_TRUE(doc.ok()) << c.name << ": " << doc.error();
        const std::string content = save(doc);
        EXPECT_EQ(content.find("W\nn\n") != std::string::npos, c.clipped) << c.name << "\n" << content;
        const std::string t = text();
        EXPECT_NE(t.find("字"), std::string::npos) << c.name << ": " << t;
        EXPECT_NE(t.find("1"), std::string::npos) << c.name << ": " << t;
    }
}

// The test page of the PDF output (command 33275): one A4 landscape page with the rectangle and the
// text box, a sound file; a folder that cannot take the file leaves nothing behind.
TEST_F(HaruCanvasTest, TheTestPageIsOneA4LandscapePageWithItsTextBox)
{
    ASSERT_TRUE(estexport::WriteTestPdf(m_pdf));
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuote(m_pdf.string())).status, 0);
    EXPECT_NE(text().find("ABCabc123"), std::string::npos) << text();
    const std::string info = RunCommand("pdfinfo " + ShellQuote(m_pdf.string())).output;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       841.9 x 595.3 pts (A4)"), std::string::npos) << info;
    const std::string content =
        RunCommand("qpdf --qdf --object-streams=disable " + ShellQuote(m_pdf.string()) + " -").output;
    EXPECT_NE(content.find(" re\n"), std::string::npos) << "the rectangle";

    const std::filesystem::path nowhere = m_pdf.parent_path() / "no such folder" / "TEST.pdf";
    EXPECT_FALSE(estexport::WriteTestPdf(nowhere));
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}
