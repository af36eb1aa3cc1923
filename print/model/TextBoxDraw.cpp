// CTextBoxDraw: the character-grid layout of cell texts.
#include "print/model/TextBoxDraw.h"

#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdlib>

namespace print {

// Places cell text on a character grid and draws it. DrawTextBox calls Layout with the object's
// metrics and spacing, so these must be set before the draw they are meant for. Layout gives the
// text, line by line unless it is single-line, to layoutLine, which walks it with GetCharAt and
// appends glyphs and underlines to one shared TextBoxLayout. PenOfStyle supplies the pen for the
// underlines.
Pen PenOfStyle(long lineStyle, int width, Colour colour)
{
    Pen pen;
    pen.width = width;
    pen.colour = colour;
    // Negative styles count as 0. Otherwise flag 0x10 and the bits above the low 16 go first, so
    // 0x12 gives the Dot pen; a number without a case gives Solid.
    switch (lineStyle < 0 ? 0 : lineStyle & ~0x10L & 0xFFFF) {
    case 1:
        pen.style = Pen::Style::Dash;
        break;
    case 2:
        pen.style = Pen::Style::Dot;
        break;
    case 3:
        pen.style = Pen::Style::DashDot;
        break;
    case 4:
        pen.style = Pen::Style::DashDotDot;
        break;
    case 5:
        pen.style = Pen::Style::Null;
        break;
    default:
        pen.style = Pen::Style::Solid;
        break;
    }
    return pen;
}

int CTextBoxDraw::SetCharSpace(int space)
{
    const int previous = m_charSpace;
    m_charSpace = space;
    return previous;
}

int CTextBoxDraw::GetCharAt(std::string_view text, std::size_t index, std::string& out, std::size_t* length)
{
    out.clear();
    if (index >= text.size()) {
        if (length)
            *length = 0;
        return -2;
    }
    const std::size_t n = platform::utf8::next(text, index).len;
    if (length)
        *length = n;
    out = std::string(text.substr(index, n));
    const std::string encoded = platform::cp932::fromUtf8(out);
    if (encoded.size() >= 2)
        return 2;
    const unsigned char b = encoded.empty() ? '?' : static_cast<unsigned char>(encoded[0]);
    if (b == 0x0A) {
        out.clear();
        return 0;
    }
    if (b == 0x1B) {
        out.clear();
        return -1;
    }
    // The class follows the encoded byte, not the UTF-8 length: a half-width katakana has three
    // UTF-8 bytes but one in 0xA1-0xDF, and so takes one cell.
    if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))
        return 1;
    return -2;
}

namespace {

// Page coordinates far beyond any paper (twips): a position past them is drawn there. Laying out is
// done in 64 bits, so that any text, font and spacing a row may hold lays out without overflow.
constexpr long long kFarCoordinate = 1LL << 28;

int coordinate(long long v)
{
    return static_cast<int>(std::clamp(v, -kFarCoordinate, kFarCoordinate));
}

} // namespace

void CTextBoxDraw::layoutLine(std::string_view line, const Rect& box, unsigned flags, const TextMetrics& m,
                              int space, const TextBoxUnderline* underline, TextBoxLayout& out)
{
    constexpr long long s = -1; // y grows upward: moving down by d adds d * s
    const long long pitch = static_cast<long long>(m.averageWidth) + space;
    // Width is counted in code page 932 bytes. With pitch 110, "A品" is 3 bytes and 330 wide; in a
    // box from 0 to 1000 it starts at 670 aligned right and at 335 centred.
    const long long width = pitch * static_cast<long long>(platform::cp932::byteLength(line));
    const long long boxWidth = static_cast<long long>(box.right) - box.left;
    const long long boxHeight = std::llabs(static_cast<long long>(box.bottom) - box.top);
    long long x = box.left;
    if (flags & kDtRight)
        x = box.right - width;
    else if (flags & kDtCenter)
        x = box.left + boxWidth / 2 - width / 2;
    long long y = box.top;
    // Rows of multi-line text arrive in boxes already placed, so vertical alignment is for single
    // lines only. With top 1000, bottom 400 and height 200, centring starts at 800 and bottom
    // alignment at 600.
    if (flags & kDtSingleLine) {
        if (flags & kDtVCenter)
            y = box.top + ((boxHeight - m.height) / 2) * s;
        else if (flags & kDtBottom)
            y = box.bottom - m.height * s;
    }
    long long left = x;
    const long long top = y;
    const long long bottom = y + boxHeight * s;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        std::string ch;
        const int kind = GetCharAt(line, i, ch, &length);
        i += std::max<std::size_t>(length, 1);
        // A character without a printable form still takes one cell.
        const int bytes = kind > 0 ? kind : 1;
        // Blanks take their cells but leave no ink: no glyph for them.
        if (kind > 0 && ch != " " && ch != "\u3000")
            out.glyphs.push_back(
                {std::move(ch),
                 {coordinate(left), coordinate(top), coordinate(left + boxWidth), coordinate(bottom)}});
        left += pitch * bytes;
    }
    if (underline && underline->count > 0) {
        // Since s is -1, each further underline lies 5 twips above the one before.
        long long uy = bottom;
        for (int k = 0; k < underline->count; ++k, uy -= 5 * s)
            out.underlines.push_back({coordinate(x), coordinate(left), coordinate(uy)});
    }
}

TextBoxLayout CTextBoxDraw::Layout(std::string_view text, const Rect& box, unsigned flags,
                                   const TextMetrics& m, int charSpace, const TextBoxUnderline* underline)
{
    TextBoxLayout out;
    out.box = box;
    out.flags = flags;
    if (!m.fixedPitch) {
        out.proportional = true;
        return out;
    }
    if (!(flags & kDtNoClip))
        out.clip = box;
    if (flags & kDtSingleLine) {
        layoutLine(text, box, flags, m, charSpace, underline, out);
        return out;
    }
    long long top = box.top;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // Each row's box is one font height tall: with top 1000 and height 200 the rows start at
        // 1000, 800 and 600. A trailing line feed gives one more, empty row.
        const Rect lineBox{box.left, coordinate(top), box.right, coordinate(top - m.height)};
        layoutLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                   lineBox, flags, m, charSpace, underline, out);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        top -= m.height;
    }
    return out;
}

int CTextBoxDraw::DrawTextBox(std::string_view text, const Rect& box, unsigned flags,
                              const TextBoxUnderline* underline)
{
    if (!m_canvas)
        return 1;
    const TextBoxLayout layout = Layout(text, box, flags, m_metrics, m_charSpace, underline);
    if (layout.proportional) {
        m_canvas->drawTextBox(box, text, flags);
        return 1;
    }
    // Text of blanks alone, without underlines, leaves the canvas untouched, its clip included.
    if (layout.glyphs.empty() && layout.underlines.empty())
        return 1;
    if (layout.clip)
        m_canvas->setClip(*layout.clip);
    if (!layout.glyphs.empty())
        m_canvas->drawGlyphs(layout.glyphs);
    if (!layout.underlines.empty()) {
        // underline is not null here: layoutLine adds underlines only when it was given one.
        m_canvas->setPen(PenOfStyle(underline->lineStyle, underline->lineWidth, underline->lineColour));
        for (const TextBoxLayout::Underline& u : layout.underlines)
            m_canvas->drawLine({u.x0, u.y}, {u.x1, u.y});
    }
    if (layout.clip)
        m_canvas->clearClip();
    return 1;
}

} // namespace print
