// HaruCanvas: twips onto libharu pages.
#include "export/model/HaruCanvas.h"

#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace estexport {

using print::Colour;
using print::Pen;

namespace {

// Draws print output measured in twips onto libharu pages. The setters for pen, font, text colour
// and clip only store their values; a drawing call sends them when it needs them, skipping what
// m_applied says the page already has. A clip saves the graphics state, so m_applied is saved and
// restored together with it. Drawing needs a page from beginPage, and endPage closes an open clip
// before finishing the page. Results of libharu calls pass through m_doc.Check, and a refused call
// ends the drawing step.
constexpr double kMinFontSize = 0.1;
constexpr double kMaxFontSize = 600;   // libharu's HPDF_MAX_FONTSIZE
constexpr double kMaxLineWidth = 100;  // HPDF_MAX_LINEWIDTH
constexpr double kPointsPerUnit = 0.5; // 10 twips

// A unit is 10 twips: 240 twips become 24 units, which the page matrix halves to 12 points.
double u(int twips)
{
    return twips / HaruCanvas::kUnitTwips;
}

HPDF_REAL real(double v)
{
    return static_cast<HPDF_REAL>(v);
}

// Red is the lowest byte of a colour, green the second and blue the third, so 0x0000FF is pure red
// and gives 1.0, 0, 0.
HPDF_REAL red(Colour c)
{
    return static_cast<HPDF_REAL>((c & 0xFF) / 255.0);
}
HPDF_REAL green(Colour c)
{
    return static_cast<HPDF_REAL>(((c >> 8) & 0xFF) / 255.0);
}
HPDF_REAL blue(Colour c)
{
    return static_cast<HPDF_REAL>(((c >> 16) & 0xFF) / 255.0);
}

// Lengths are rounded to whole units and kept within 1-100, as a dash of length zero is not
// accepted: 120 twips gives 12, and 4 twips gives 1 instead of 0.
std::vector<std::uint16_t> unitsOf(std::initializer_list<int> twips)
{
    std::vector<std::uint16_t> out;
    for (int t : twips)
        out.push_back(
            static_cast<std::uint16_t>(std::clamp<long>(std::lround(t / HaruCanvas::kUnitTwips), 1, 100)));
    return out;
}

} // namespace

// An unlisted family becomes MS-Mincho, and only a weight of exactly 700 is bold. IPAGothic at 700
// in italics gives "MS-Gothic,BoldItalic".
std::string HaruCanvas::PdfFontName(const print::Font& font)
{
    std::string name = "MS-Mincho";
    if (font.family == "IPAGothic")
        name = "MS-Gothic";
    else if (font.family == "IPAPGothic")
        name = "MS-PGothic";
    else if (font.family == "IPAPMincho")
        name = "MS-PMincho";
    const bool bold = font.weight == 700;
    if (bold && font.italic)
        name += ",BoldItalic";
    else if (bold)
        name += ",Bold";
    else if (font.italic)
        name += ",Italic";
    return name;
}

std::vector<std::uint16_t> HaruCanvas::DashOf(const Pen& pen)
{
    switch (pen.style) {
    // A single length serves for both the dash and the gap: 3 units drawn, 3 left out.
    case Pen::Style::Dash:
        return unitsOf({30});
    case Pen::Style::Dot:
        return unitsOf({120, 50});
    case Pen::Style::DashDot:
        return unitsOf({80, 70, 20, 70});
    case Pen::Style::DashDotDot:
        return unitsOf({80, 70, 20, 70, 20, 70});
    case Pen::Style::Pattern: {
        std::vector<std::uint16_t> out;
        // libharu takes at most eight dash entries, so further ones are dropped.
        for (std::size_t i = 0; i < pen.dashes.size() && i < 8; ++i)
            out.push_back(static_cast<std::uint16_t>(
                std::clamp<long>(std::lround(pen.dashes[i] / kUnitTwips), 1, 100)));
        return out;
    }
    // The empty list means a solid line. For a Null pen it has no effect, since drawLine and
    // drawRect return before using it.
    case Pen::Style::Solid:
    case Pen::Style::Null:
        break;
    }
    return {};
}

void HaruCanvas::beginPage(int width, int height)
{
    // A page still open is finished first, so pages may follow each other without a call to
    // endPage between them.
    endPage();
    if (!m_doc.ok())
        return;
    HPDF_Page page = HPDF_AddPage(m_doc.handle());
    if (!page) {
        // A null page is recorded as a document error, since nothing else would remember it after
        // the return.
        m_doc.Fail(HPDF_INVALID_PAGE);
        return;
    }
    // A point is 20 twips: a width of 11906 gives 595.3 points, that of A4.
    const double w = width / 20.0;
    const double h = height / 20.0;
    // The matrix turns units into points and moves the origin to the top edge while y still grows
    // upward. Positions on the page therefore have negative y: -200 twips is -20 units, 10 points
    // below the edge.
    if (!m_doc.Check(HPDF_Page_SetWidth(page, real(w))) || !m_doc.Check(HPDF_Page_SetHeight(page, real(h))) ||
        !m_doc.Check(HPDF_Page_Concat(page, real(kPointsPerUnit), 0, 0, real(kPointsPerUnit), 0, real(h))))
        return;
    // Set after size and matrix were accepted. Until then m_page is null from endPage, so a
    // half-prepared page is not drawn on.
    m_page = page;
    // A new page starts with the PDF default graphics state. The defaults of State must match it,
    // or a setting the page needs would be skipped as already made.
    m_applied = State{};
    m_clipped = false;
    m_clipPending = false;
    ++m_pages;
}

void HaruCanvas::endPage()
{
    m_clipPending = false;
    // Closed before the page is finished, so that the saved graphics state has its matching
    // restore.
    if (m_page && m_clipped)
        endClip();
    if (m_page)
        m_doc.FinishPage(m_page);
    m_page = nullptr;
}

void HaruCanvas::setPen(const Pen& pen)
{
    m_pen = pen;
}

bool HaruCanvas::applyStroke(Colour colour, double width, const std::vector<std::uint16_t>& dash)
{
    if (!live())
        return false;
    width = std::clamp(width, 0.0, kMaxLineWidth);
    // Here and below a value is recorded after libharu has accepted it. Recorded earlier, a
    // refused value would be taken as set and not sent again.
    if (width != m_applied.lineWidth) {
        if (!m_doc.Check(HPDF_Page_SetLineWidth(m_page, real(width))))
            return false;
        m_applied.lineWidth = width;
    }
    if (dash != m_applied.dash) {
        // A null pointer with a count of 0 takes the page back to solid lines after a dashed pen.
        if (!m_doc.Check(HPDF_Page_SetDash(m_page, dash.empty() ? nullptr : dash.data(),
                                           static_cast<HPDF_UINT>(dash.size()), 0)))
            return false;
        m_applied.dash = dash;
    }
    if (colour != m_applied.stroke) {
        if (!m_doc.Check(HPDF_Page_SetRGBStroke(m_page, red(colour), green(colour), blue(colour))))
            return false;
        m_applied.stroke = colour;
    }
    return true;
}

bool HaruCanvas::applyPen()
{
    return applyStroke(m_pen.colour, u(m_pen.width), DashOf(m_pen));
}

void HaruCanvas::drawLine(print::Point from, print::Point to)
{
    // The clip has to be in force before the path begins, because the graphics state cannot be
    // saved in the middle of a path.
    applyClip();
    if (!live() || m_pen.style == Pen::Style::Null || !applyPen())
        return;
    // The chain stops at the first refused call, so an incomplete path is not stroked.
    m_doc.Check(HPDF_Page_MoveTo(m_page, real(u(from.x)), real(u(from.y)))) &&
        m_doc.Check(HPDF_Page_LineTo(m_page, real(u(to.x)), real(u(to.y)))) &&
        m_doc.Check(HPDF_Page_Stroke(m_page));
}

void HaruCanvas::drawRect(const print::Rect& rect)
{
    applyClip();
    if (!live() || m_pen.style == Pen::Style::Null || !applyPen())
        return;
    // The edges may come in either order. The smaller values give the lower left corner: edges at
    // -100 and -300 twips give a bottom of -30 units and a height of 20.
    const double left = u(std::min(rect.left, rect.right));
    const double bottom = u(std::min(rect.top, rect.bottom));
    m_doc.Check(HPDF_Page_Rectangle(m_page, real(left), real(bottom), real(u(std::abs(rect.width()))),
                                    real(u(std::abs(rect.height()))))) &&
        m_doc.Check(HPDF_Page_Stroke(m_page));
}

void HaruCanvas::fillRect(const print::Rect& rect, Colour colour)
{
    applyClip();
    // PDF has one fill colour for shapes and text. Both go through applyFill, so text drawn after
    // a filled box gets its own colour back.
    if (!live() || !applyFill(colour))
        return;
    const double left = u(std::min(rect.left, rect.right));
    const double bottom = u(std::min(rect.top, rect.bottom));
    m_doc.Check(HPDF_Page_Rectangle(m_page, real(left), real(bottom), real(u(std::abs(rect.width()))),
                                    real(u(std::abs(rect.height()))))) &&
        m_doc.Check(HPDF_Page_Fill(m_page));
}

void HaruCanvas::setFont(const print::Font& font)
{
    m_font = font;
}

void HaruCanvas::setTextColour(Colour colour)
{
    m_textColour = colour;
}

bool HaruCanvas::applyFont()
{
    if (!live())
        return false;
    HPDF_Font font = m_doc.Font(PdfFontName(m_font));
    if (!font)
        return false;
    // The lower limit keeps a font height of zero from giving a size that libharu refuses.
    const double size = std::clamp(u(m_font.height), kMinFontSize, kMaxFontSize);
    if (font != m_applied.font || size != m_applied.size) {
        if (!m_doc.Check(HPDF_Page_SetFontAndSize(m_page, font, real(size))))
            return false;
        m_applied.font = font;
        m_applied.size = size;
    }
    // The fixed-pitch faces are half as wide as high; a cell whose width is set otherwise stretches
    // them, as on paper. libharu takes 10-300 %.
    double scaling = 100;
    // With a height of 240 the natural width is 120, so a width of 150 gives 125 %. Proportional
    // faces and a width of 0 stay at 100.
    if (m_font.fixedPitch && m_font.width > 0 && m_font.height > 0)
        scaling = std::clamp(100.0 * m_font.width / (m_font.height / 2.0), 10.0, 300.0);
    // Compared for unstretched fonts too, so that the scaling returns to 100 after a stretched
    // cell.
    if (scaling != m_applied.scaling) {
        if (!m_doc.Check(HPDF_Page_SetHorizontalScalling(m_page, real(scaling))))
            return false;
        m_applied.scaling = scaling;
    }
    return true;
}

bool HaruCanvas::applyFill(Colour colour)
{
    if (!live())
        return false;
    if (colour != m_applied.fill) {
        if (!m_doc.Check(HPDF_Page_SetRGBFill(m_page, red(colour), green(colour), blue(colour))))
            return false;
        m_applied.fill = colour;
    }
    return true;
}

void HaruCanvas::setClip(const print::Rect& rect)
{
    if (!live())
        return;
    // Clips in a PDF only intersect, so a new one inside the old could not reach beyond it. The
    // old one is undone first, and the new one is just noted until something is drawn.
    if (m_clipped)
        endClip();
    m_clip = rect;
    m_clipPending = true;
}

void HaruCanvas::applyClip()
{
    if (!m_clipPending || !live())
        return;
    m_clipPending = false;
    if (!m_doc.Check(HPDF_Page_GSave(m_page)))
        return;
    // Copied directly after the save, so that it describes the state that endClip's restore brings
    // back.
    m_savedState = m_applied;
    m_clipped = true;
    const double left = u(std::min(m_clip.left, m_clip.right));
    const double bottom = u(std::min(m_clip.top, m_clip.bottom));
    // The path is ended without painting: the rectangle bounds later drawing and leaves no mark
    // itself.
    m_doc.Check(HPDF_Page_Rectangle(m_page, real(left), real(bottom), real(u(std::abs(m_clip.width()))),
                                    real(u(std::abs(m_clip.height()))))) &&
        m_doc.Check(HPDF_Page_Clip(m_page)) && m_doc.Check(HPDF_Page_EndPath(m_page));
}

bool HaruCanvas::insideClip(double x0, double x1, double bottom, double top) const
{
    // A slack of 0.001 unit lets sums of glyph widths that differ by rounding alone still count as
    // inside.
    constexpr double kSlack = 0.001;
    return x0 >= u(std::min(m_clip.left, m_clip.right)) - kSlack &&
           x1 <= u(std::max(m_clip.left, m_clip.right)) + kSlack &&
           bottom >= u(std::min(m_clip.top, m_clip.bottom)) - kSlack &&
           top <= u(std::max(m_clip.top, m_clip.bottom)) + kSlack;
}

void HaruCanvas::endClip()
{
    m_clipped = false;
    // If the restore is refused, the values set inside the clip are still in force, so m_applied
    // is left as it is.
    if (m_doc.Check(HPDF_Page_GRestore(m_page)))
        m_applied = m_savedState;
}

void HaruCanvas::clearClip()
{
    // A clip that is still waiting is dropped without having written anything to the page.
    m_clipPending = false;
    if (live() && m_clipped)
        endClip();
}

std::string HaruCanvas::encode(std::string_view utf8)
{
    bool lossy = false;
    std::string bytes = platform::cp932::fromUtf8(utf8, &lossy);
    // One call adds one, however many characters in it were replaced. drawTextBox passes single
    // characters, so there each one counts.
    if (lossy)
        ++m_unrepresentable;
    return bytes;
}

double HaruCanvas::TextWidth(std::string_view text)
{
    // The font must be applied before measuring, because advance reads font, size and scaling from
    // m_applied.
    if (!live() || !applyFont())
        return 0;
    return advance(encode(text)) * kUnitTwips;
}

double HaruCanvas::advance(const std::string& bytes)
{
    // Font widths are thousandths of the size: a width of 1000 at size 24 and scaling 125 gives 30
    // units.
    return fontWidth(bytes) / 1000.0 * m_applied.size * m_applied.scaling / 100.0;
}

HPDF_UINT HaruCanvas::fontWidth(const std::string& bytes)
{
    const auto measure = [&] {
        return HPDF_Font_TextWidth(m_applied.font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                   static_cast<HPDF_UINT>(bytes.size()))
            .width;
    };
    // One character (one or two bytes) at a time, as the glyphs are measured, from the font's table:
    // libharu searches its width list from the start for every character.
    if (bytes.empty() || bytes.size() > 2)
        return measure();
    // The bit 0x10000 keeps two-byte codes apart from one-byte codes: the bytes 0x82 0xA0 give
    // 0x182A0, while 0x41 stays 0x41.
    const std::uint32_t code = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0])
                                                 : 0x10000u | static_cast<unsigned char>(bytes[0]) << 8 |
                                                       static_cast<unsigned char>(bytes[1]);
    // Size and scaling are not part of the key, since the stored width does not depend on them;
    // advance applies both afterwards.
    auto [it, added] = m_widths.try_emplace({m_applied.font, code}, 0);
    if (added)
        it->second = measure();
    return it->second;
}

double HaruCanvas::ascent() const
{
    return HPDF_Font_GetAscent(m_applied.font) / 1000.0 * m_applied.size;
}

void HaruCanvas::showText(double x, double y, const std::string& bytes)
{
    if (!bytes.empty())
        m_doc.Check(HPDF_Page_TextOut(m_page, real(x), real(y), bytes.c_str()));
}

void HaruCanvas::decorate(double x0, double x1, double baseline)
{
    if (!m_font.underline && !m_font.strikeOut)
        return;
    const double size = m_applied.size;
    // The lines are solid and in the text colour, not the pen's. At size 24 they are 1.2 units
    // thick, the underline 2.4 below the baseline and the strike-out 7.2 above it.
    if (!applyStroke(m_textColour, size * 0.05, {}))
        return;
    if (m_font.underline)
        m_doc.Check(HPDF_Page_MoveTo(m_page, real(x0), real(baseline - size * 0.1))) &&
            m_doc.Check(HPDF_Page_LineTo(m_page, real(x1), real(baseline - size * 0.1)));
    if (m_font.strikeOut)
        m_doc.Check(HPDF_Page_MoveTo(m_page, real(x0), real(baseline + size * 0.3))) &&
            m_doc.Check(HPDF_Page_LineTo(m_page, real(x1), real(baseline + size * 0.3)));
    // One stroke paints both lines, because the second MoveTo starts a new part of the same path.
    m_doc.Check(HPDF_Page_Stroke(m_page));
}

void HaruCanvas::drawGlyphs(std::span<const print::Glyph> glyphs)
{
    if (!live() || glyphs.empty() || !applyFont() || !applyFill(m_textColour))
        return;
    const double rise = ascent();
    struct Run
    {
        double x = 0, baseline = 0, end = 0;
        std::string bytes;
    };
    std::vector<Run> runs;
    for (const print::Glyph& g : glyphs) {
        const std::string bytes = encode(g.text);
        const double x = u(g.box.left);
        // The box gives the top edge, but text is placed by its baseline: a top of -20 and an
        // ascent of 20 give -40.
        const double baseline = u(g.box.top) - rise;
        const double width = advance(bytes);
        // One string where the font's own advance puts the glyph at its box.
        if (!runs.empty() && runs.back().baseline == baseline && std::abs(runs.back().end - x) < 0.01) {
            // The end is taken from this glyph's own box and not summed up, so small differences
            // do not build up along the run.
            runs.back().bytes += bytes;
            runs.back().end = x + width;
        } else {
            runs.push_back({x, baseline, x + width, bytes});
        }
    }
    // A clip that would cut nothing is left out: the runs' em boxes lie inside it.
    if (m_clipPending) {
        const double descent = HPDF_Font_GetDescent(m_applied.font) / 1000.0 * m_applied.size;
        // Underlined or struck-out text takes the clip in any case, as the box test does not cover
        // its lines. When the text lies inside, the clip keeps waiting for the next drawing call.
        const bool inside = !m_font.underline && !m_font.strikeOut &&
                            std::all_of(runs.begin(), runs.end(), [&](const Run& r) {
                                return insideClip(r.x, r.end, r.baseline + descent, r.baseline + rise);
                            });
        if (!inside) {
            applyClip();
            if (!live() || !applyFont() || !applyFill(m_textColour))
                return;
        }
    }
    // The runs share one text object. Clip and decoration stay outside it, because a text object
    // may hold neither state saves nor paths.
    if (!m_doc.Check(HPDF_Page_BeginText(m_page)))
        return;
    for (const Run& r : runs)
        showText(r.x, r.baseline, r.bytes);
    m_doc.Check(HPDF_Page_EndText(m_page));
    for (const Run& r : runs)
        decorate(r.x, r.end, r.baseline);
}

void HaruCanvas::drawTextBox(const print::Rect& box, std::string_view text, unsigned flags)
{
    using namespace print;
    if (!live() || text.empty() || !applyFont() || !applyFill(m_textColour))
        return;
    std::string source(text);
    if (flags & kDtSingleLine)
        std::replace(source.begin(), source.end(), '\n', ' ');

    // Lines of (bytes, width), broken at line feeds and, with word break, where the box is full (after
    // the last blank of the line when it has one, else between characters).
    const double boxWidth = u(std::abs(box.width()));
    struct Line
    {
        std::string bytes;
        double width = 0;
    };
    // Starting with one empty line keeps back() valid. A text that ends in a line feed leaves an
    // empty last line.
    std::vector<Line> lines(1);
    std::size_t lastBlank = std::string::npos;
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t n = platform::utf8::next(source, i).len;
        const std::string_view ch(source.data() + i, n);
        i += n;
        if (ch == "\n") {
            lines.emplace_back();
            lastBlank = std::string::npos;
            continue;
        }
        const std::string bytes = encode(ch);
        const double w = advance(bytes);
        Line& line = lines.back();
        // An empty line takes its first character even when that is wider than the box, so each
        // line makes progress.
        if ((flags & kDtWordBreak) && !line.bytes.empty() && line.width + w > boxWidth + 0.01) {
            Line next;
            if (lastBlank != std::string::npos && lastBlank < line.bytes.size()) {
                // The index points just behind the blank, so the blank stays above. If "ab cd" is
                // full when e arrives, "ab " remains and the next line becomes "cde".
                next.bytes = line.bytes.substr(lastBlank);
                line.bytes.resize(lastBlank);
                line.width = advance(line.bytes);
                next.width = advance(next.bytes);
            }
            lines.push_back(std::move(next));
            lastBlank = std::string::npos;
        }
        Line& current = lines.back();
        current.bytes += bytes;
        current.width += w;
        if (ch == " ")
            lastBlank = current.bytes.size();
    }

    const double size = m_applied.size;
    // The descent is negative, so subtracting it adds the part below the baseline to the height.
    const double lineHeight =
        (HPDF_Font_GetAscent(m_applied.font) - HPDF_Font_GetDescent(m_applied.font)) / 1000.0 * size;
    const double top = u(std::max(box.top, box.bottom));
    const double bottom = u(std::min(box.top, box.bottom));
    double y = top;
    // Vertical alignment is applied to single-line text; other text starts at the top. With top
    // -100, bottom -140 and a line height of 24, centring gives -108 and bottom alignment -116.
    if (flags & kDtSingleLine) {
        if (flags & kDtVCenter)
            y = top - ((top - bottom) - lineHeight) / 2;
        else if (flags & kDtBottom)
            y = bottom + lineHeight;
    }
    const bool clip = !(flags & kDtNoClip);
    if (clip)
        setClip(box);
    // Also called without a clip of its own, so that one the caller left waiting takes effect
    // before the text object opens.
    applyClip();
    if (!m_doc.Check(HPDF_Page_BeginText(m_page)))
        return;
    const double rise = ascent();
    const double left = u(std::min(box.left, box.right));
    for (const Line& line : lines) {
        double x = left;
        // In a box 100 wide a line of 30 starts 70 from the left when right-aligned and 35 when
        // centred.
        if (flags & kDtRight)
            x = left + boxWidth - line.width;
        else if (flags & kDtCenter)
            x = left + (boxWidth - line.width) / 2;
        // Here y is the top of the line, so the ascent is taken off to reach the baseline.
        showText(x, y - rise, line.bytes);
        y -= lineHeight;
    }
    m_doc.Check(HPDF_Page_EndText(m_page));
    // The box's clip took the place of any earlier one, so no clip is in force afterwards and a
    // caller that needs one must set it again.
    if (clip)
        clearClip();
}

} // namespace estexport
