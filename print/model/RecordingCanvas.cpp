// RecordingCanvas: canvas calls as text.
#include "print/model/RecordingCanvas.h"

#include <cstdio>

namespace print {

namespace {

// Turns canvas calls into text lines in m_lines, one per call except for drawGlyphs, which writes
// one per run of glyphs. The helpers format points, rectangles and hex values the same way for
// each caller, so equal calls give equal text. beginPage notes where its line will stand in
// m_pageStarts, and pageText cuts the recording at these indexes; a page's calls must therefore
// follow its beginPage. endPage is recorded but does not bound a page.
std::string point(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string corners(const Rect& r)
{
    return point({r.left, r.top}) + " " + point({r.right, r.bottom});
}

// The digit count is a minimum: 0x1F with six digits gives 00001F, while 0x1234 with two digits
// still gives 1234.
std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

const char* styleName(Pen::Style style)
{
    switch (style) {
    case Pen::Style::Solid:
        return "solid";
    case Pen::Style::Dash:
        return "dash";
    case Pen::Style::Dot:
        return "dot";
    case Pen::Style::DashDot:
        return "dashdot";
    case Pen::Style::DashDotDot:
        return "dashdotdot";
    case Pen::Style::Null:
        return "null";
    case Pen::Style::Pattern:
        return "pattern";
    }
    return "?";
}

} // namespace

void RecordingCanvas::clear()
{
    // All three go together: page starts left behind would point into lines that are gone.
    m_lines.clear();
    m_pageStarts.clear();
    m_pages = 0;
}

void RecordingCanvas::beginPage(int width, int height)
{
    // Must come before the push of the page line, so that the stored index is that line's own.
    m_pageStarts.push_back(m_lines.size());
    ++m_pages;
    m_lines.push_back("page " + std::to_string(width) + "x" + std::to_string(height));
}

void RecordingCanvas::endPage()
{
    m_lines.push_back("endpage");
}

void RecordingCanvas::setPen(const Pen& pen)
{
    std::string line = std::string("pen ") + styleName(pen.style) + " w=" + std::to_string(pen.width) +
                       " c=" + hex(pen.colour, 6);
    if (!pen.dashes.empty()) {
        line += " d=";
        for (std::size_t i = 0; i < pen.dashes.size(); ++i)
            line += (i ? "," : "") + std::to_string(pen.dashes[i]);
    }
    m_lines.push_back(line);
}

void RecordingCanvas::drawLine(Point from, Point to)
{
    m_lines.push_back("line " + point(from) + " " + point(to));
}

void RecordingCanvas::drawRect(const Rect& rect)
{
    m_lines.push_back("rect " + corners(rect));
}

void RecordingCanvas::fillRect(const Rect& rect, Colour colour)
{
    m_lines.push_back("fill " + corners(rect) + " c=" + hex(colour, 6));
}

void RecordingCanvas::setFont(const Font& f)
{
    std::string line = "font " + f.family + " h=" + std::to_string(f.height) +
                       " w=" + std::to_string(f.width) + " wt=" + std::to_string(f.weight) +
                       (f.fixedPitch ? " fixed" : " prop");
    if (f.italic)
        line += " italic";
    if (f.underline)
        line += " underline";
    if (f.strikeOut)
        line += " strike";
    m_lines.push_back(line);
}

void RecordingCanvas::setTextColour(Colour colour)
{
    m_lines.push_back("colour " + hex(colour, 6));
}

void RecordingCanvas::setClip(const Rect& rect)
{
    m_lines.push_back("clip " + corners(rect));
}

void RecordingCanvas::clearClip()
{
    m_lines.push_back("noclip");
}

void RecordingCanvas::drawGlyphs(std::span<const Glyph> glyphs)
{
    for (std::size_t i = 0; i < glyphs.size();) {
        const Rect& first = glyphs[i].box;
        std::string text, xs;
        std::size_t j = i;
        // Only neighbours are joined: glyphs on rows A, A, B, A give three lines, which keeps the
        // drawing order visible. The glyph at i matches itself, so j ends beyond i and the outer
        // loop moves on.
        for (; j < glyphs.size() && glyphs[j].box.top == first.top && glyphs[j].box.bottom == first.bottom;
             ++j) {
            text += glyphs[j].text;
            xs += (j > i ? "," : "") + std::to_string(glyphs[j].box.left);
        }
        m_lines.push_back("glyphs t=" + std::to_string(first.top) + " b=" + std::to_string(first.bottom) +
                          " \"" + text + "\" x=" + xs);
        i = j;
    }
}

void RecordingCanvas::drawTextBox(const Rect& box, std::string_view text, unsigned flags)
{
    m_lines.push_back("textbox " + corners(box) + " f=" + hex(flags, 2) + " \"" + std::string(text) + "\"");
}

std::string RecordingCanvas::pageText(int n) const
{
    if (n < 1 || n > static_cast<int>(m_pageStarts.size()))
        return {};
    const std::size_t from = m_pageStarts[static_cast<std::size_t>(n - 1)];
    const std::size_t to = n < static_cast<int>(m_pageStarts.size())
                               ? m_pageStarts[static_cast<std::size_t>(n)]
                               : m_lines.size();
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += m_lines[i] + "\n";
    return text;
}

} // namespace print
