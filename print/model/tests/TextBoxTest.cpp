// The character-grid layout of cell texts: positions follow from the pitch alone.
#include "print/model/FontTable.h"
#include "print/model/RecordingCanvas.h"
#include "print/model/TextBoxDraw.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace print;

namespace {

// Keeps the glyph order of the layout, so the expected vectors in the tests pin the sequence of
// the characters as well as their positions.
std::vector<int> lefts(const TextBoxLayout& layout)
{
    std::vector<int> xs;
    for (const Glyph& g : layout.glyphs)
        xs.push_back(g.box.left);
    return xs;
}

std::vector<int> tops(const TextBoxLayout& layout)
{
    std::vector<int> ys;
    for (const Glyph& g : layout.glyphs)
        ys.push_back(g.box.top);
    return ys;
}

TEST(TextBox, GridPositions)
{
    struct Case
    {
        const char* name;
        const char* text;
        Rect box;
        unsigned flags;
        int width, height, space;
        // Expected left and top of each glyph in text order; a line break in multi-line text
        // yields no glyph, while under kDtSingleLine its cell shows up as a gap between two lefts.
        std::vector<int> xs;
        std::vector<int> ys;
    };
    const Case cases[] = {
        {"right-aligned with spacing",
         "ABC",
         {0, 0, 1000, -300},
         kDtRight | kDtSingleLine,
         100,
         200,
         20,
         {640, 760, 880},
         {0, 0, 0}},
        {"a full-width character takes two pitches",
         "工A",
         {0, 0, 1000, -300},
         kDtSingleLine,
         100,
         200,
         0,
         {0, 200},
         {0, 0}},
        {"centred in integer halves",
         "AB",
         {0, 0, 1001, -300},
         kDtCenter | kDtSingleLine,
         100,
         200,
         0,
         {400, 500},
         {0, 0}},
        {"vertically centred single line",
         "A",
         {0, 0, 1000, -300},
         kDtSingleLine | kDtVCenter,
         100,
         200,
         0,
         {0},
         {-50}},
        {"bottom single line", "A", {0, 0, 1000, -300}, kDtSingleLine | kDtBottom, 100, 200, 0, {0}, {-100}},
        {"vertical flags need a single line",
         "A",
         {0, 0, 1000, -300},
         kDtVCenter | kDtBottom,
         100,
         200,
         0,
         {0},
         {0}},
        {"two lines, one text height apart", "a\nb", {0, 0, 1000, -600}, 0, 100, 200, 0, {0, 0}, {0, -200}},
        {"one line: the line feed takes a cell",
         "a\nb",
         {0, 0, 1000, -300},
         kDtSingleLine,
         100,
         200,
         0,
         {0, 200},
         {0, 0}},
        {"half-width katakana is one byte",
         "ｱｲ",
         {0, 0, 1000, -300},
         kDtSingleLine,
         100,
         200,
         0,
         {0, 100},
         {0, 0}},
    };
    for (const Case& c : cases) {
        const TextBoxLayout layout =
            CTextBoxDraw::Layout(c.text, c.box, c.flags, {c.width, c.height, true}, c.space, nullptr);
        EXPECT_EQ(lefts(layout), c.xs) << c.name;
        EXPECT_EQ(tops(layout), c.ys) << c.name;
    }
}

// Vertical centring puts the text's top at -50, and the first line lies one box height of 300
// lower, at -350. The second is 5 higher, at -345. Both span the text's two pitches, 0 to 200, and
// not the box's width of 1000.
TEST(TextBox, UnderlinesRunUnderTheTextOneBoxHeightBelowItsTop)
{
    TextBoxUnderline two{0, 0x0000FF, 5, -1, 2};
    const TextBoxLayout layout =
        CTextBoxDraw::Layout("AB", {0, 0, 1000, -300}, kDtSingleLine | kDtVCenter, {100, 200, true}, 0, &two);
    ASSERT_EQ(layout.underlines.size(), 2u);
    EXPECT_EQ(layout.underlines[0].x0, 0);
    EXPECT_EQ(layout.underlines[0].x1, 200);
    EXPECT_EQ(layout.underlines[0].y, -50 - 300) << "300 below the text's top";
    EXPECT_EQ(layout.underlines[1].y, -345) << "the second 5 higher";
}

TEST(TextBox, ClippedUnlessTold)
{
    const TextBoxLayout clipped =
        CTextBoxDraw::Layout("ABCDEFGHIJKL", {0, 0, 1000, -300}, kDtSingleLine, {100, 200, true}, 0, nullptr);
    ASSERT_TRUE(clipped.clip.has_value());
    // The parentheses around the Rect are needed: the preprocessor would take the commas inside
    // the braces as separators of macro arguments.
    EXPECT_EQ(*clipped.clip, (Rect{0, 0, 1000, -300}));
    // The twelfth character starts at 11 × 100 = 1100, so text past the right edge of 1000 keeps
    // its glyphs and the cut is left to the clip rectangle.
    EXPECT_EQ(clipped.glyphs.back().box.left, 1100) << "laid out beyond the box, cut by the clip";
    EXPECT_FALSE(CTextBoxDraw::Layout("A", {0, 0, 1000, -300}, kDtNoClip, {100, 200, true}, 0, nullptr).clip);
}

TEST(TextBox, ProportionalTextGoesToTheDeviceWithItsFlagsAndNoUnderline)
{
    RecordingCanvas canvas;
    CTextBoxDraw draw(&canvas);
    // The false marks the font as proportional, which sends the text to the canvas whole instead
    // of through the character grid.
    draw.SetMetrics({100, 200, false});
    TextBoxUnderline one{0, 0, 5, -1, 1};
    draw.DrawTextBox("御見積書", {0, 0, 1000, -300}, kDtCenter | kDtSingleLine, &one);
    // A single recorded call shows that the underline passed in was dropped, since drawing it
    // would have added a second one.
    ASSERT_EQ(canvas.lines().size(), 1u);
    EXPECT_EQ(canvas.lines()[0], "textbox 0,0 1000,-300 f=21 \"御見積書\"");
}

// The result is a width in cells or a class, not a count of stored bytes: 2 for full width, 1 for
// half width including katakana, 0 for a line feed, and negative values for the escape character
// and the tab. The tab still reaches the output string.
TEST(TextBox, CharacterClasses)
{
    std::string out;
    EXPECT_EQ(CTextBoxDraw::GetCharAt("工", 0, out), 2);
    EXPECT_EQ(out, "工");
    EXPECT_EQ(CTextBoxDraw::GetCharAt("A", 0, out), 1);
    EXPECT_EQ(CTextBoxDraw::GetCharAt("ｶ", 0, out), 1);
    EXPECT_EQ(CTextBoxDraw::GetCharAt("\n", 0, out), 0);
    EXPECT_EQ(CTextBoxDraw::GetCharAt("\x1B", 0, out), -1);
    EXPECT_EQ(CTextBoxDraw::GetCharAt("\t", 0, out), -2);
    EXPECT_EQ(out, "\t");
}

// However wide the font, the spacing and the text, the layout keeps to coordinates a canvas can take:
// a glyph beyond them is drawn at their edge.
TEST(TextBox, AnyFiguresLayOutWithinTheCanvasRange)
{
    const std::string text(40000, 'A');
    const TextMetrics huge{INT32_MAX, INT32_MAX, true};
    // The casts give the list one element type, which the deduction of the loop's range requires.
    // The last entry, 0, lays the text out on two lines; the others keep the line feed on one
    // line.
    for (const unsigned flags : {unsigned(kDtSingleLine), unsigned(kDtRight | kDtSingleLine),
                                 unsigned(kDtCenter | kDtVCenter | kDtSingleLine), 0u}) {
        const TextBoxUnderline underline{0, 0, 1, -1, 2};
        const TextBoxLayout layout = CTextBoxDraw::Layout(text + "\n" + text, {-32768, 32767, 32767, -32768},
                                                          flags, huge, INT32_MAX, &underline);
        ASSERT_FALSE(layout.glyphs.empty());
        // Checking the first and last glyph covers both ends of the run. Widening to long long
        // before taking the absolute value keeps even INT_MIN well defined.
        for (const Glyph& g : {layout.glyphs.front(), layout.glyphs.back()})
            for (const int v : {g.box.left, g.box.top, g.box.right, g.box.bottom})
                EXPECT_LE(std::abs(static_cast<long long>(v)), 1LL << 28) << flags;
    }
    // INT32_MIN has no positive counterpart in 32 bits, so negating it as an ordinary negative
    // height would overflow; the result must stop at INT32_MAX.
    const platform::LogFont lowest{INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
    EXPECT_EQ(FontTable::CharHeight(lowest), INT32_MAX);
    EXPECT_EQ(FontTable::AverageWidth(lowest), INT32_MAX);
}

// The setter hands back the previous spacing, 0 at first, so that a caller can restore it
// afterwards.
TEST(TextBox, SpacingIsSetAndReturned)
{
    CTextBoxDraw draw(nullptr);
    EXPECT_EQ(draw.SetCharSpace(20), 0);
    EXPECT_EQ(draw.SetCharSpace(5), 20);
    EXPECT_EQ(draw.GetCharSpace(), 5);
    EXPECT_EQ(draw.DrawTextBox("A", {0, 0, 10, -10}, 0, nullptr), 1) << "no canvas: nothing drawn";
}

} // namespace

namespace {

TEST(FontTable, WindowsFacesMapToTheIpaFamilies)
{
    struct Case
    {
        const char* face;
        const char* family;
        bool fixed;
    };
    // The last two rows are the fallback: a face outside the MS families and an empty name both
    // end at the fixed-pitch Mincho.
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic", true}, {"ＭＳ Ｐゴシック", "IPAPGothic", false},
        {"ＭＳ 明朝", "IPAMincho", true},     {"ＭＳ Ｐ明朝", "IPAPMincho", false},
        {"HG行書体", "IPAMincho", true},      {"", "IPAMincho", true},
    };
    for (const Case& c : cases) {
        platform::LogFont font;
        font.faceName = c.face;
        font.height = -210;
        font.weight = 700;
        font.underline = 1;
        const Font f = FontTable::FromLogFont(font, false);
        EXPECT_EQ(f.family, c.family) << c.face;
        EXPECT_EQ(f.fixedPitch, c.fixed) << c.face;
        EXPECT_EQ(f.height, 210);
        EXPECT_EQ(f.width, 105) << "half the height when the width is left to the font";
        // The LogFont asks for an underline in both calls; with false as the second argument the
        // request is dropped, with true it is kept.
        EXPECT_FALSE(f.underline);
        EXPECT_TRUE(FontTable::FromLogFont(font, true).underline);
    }
}

} // namespace
