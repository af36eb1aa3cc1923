// QPainterCanvas: page twips onto a QPainter.
#include "print/QPainterCanvas.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Turns drawing calls in page twips into QPainter calls in device pixels. Points and rectangles
// pass through toDevice, which flips y, while pen widths, dashes and fonts are scaled directly.
// Colour numbers hold red in the lowest byte, then green and blue. Pen, font and clip live in the
// painter, but the text colour is kept here, because Qt draws text with the pen: the text calls
// swap it in and then restore the line pen. beginPage has to run before any clipping, as it
// records the clip that setClip and clearClip return to.
QColor colourOf(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Right wins over centre when both are set. Vertical centre and bottom count only for single-line
// text, so kDtCenter with kDtVCenter alone gives centred text at the top.
int alignmentOf(unsigned flags)
{
    int a = flags & kDtRight ? Qt::AlignRight : flags & kDtCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (flags & kDtSingleLine) {
        a |= Qt::TextSingleLine;
        a |= flags & kDtVCenter ? Qt::AlignVCenter : flags & kDtBottom ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        a |= Qt::AlignTop;
    }
    if (flags & kDtWordBreak)
        a |= Qt::TextWordWrap;
    if (flags & kDtNoClip)
        a |= Qt::TextDontClip;
    return a;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, double dpiX, double dpiY, QPointF origin)
    : m_painter(painter), m_sx(dpiX / 1440.0), m_sy(dpiY / 1440.0), m_origin(origin)
{
}

QPointF QPainterCanvas::toDevice(Point p) const
{
    // At 96 dpi and origin 0, the page point (1440, -1440) lands on (96, 96).
    return {m_origin.x() + p.x * m_sx, m_origin.y() - p.y * m_sy};
}

QRectF QPainterCanvas::toDevice(const Rect& r) const
{
    // The y flip can exchange top and bottom; normalizing keeps width and height from being
    // negative.
    return QRectF(toDevice(Point{r.left, r.top}), toDevice(Point{r.right, r.bottom})).normalized();
}

void QPainterCanvas::beginPage(int, int)
{
    // The first page uses the sheet the device already has. The cast yields null for widgets and
    // images, which have no sheets to advance.
    if (m_pages++ > 0)
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device()))
            paged->newPage();
    // The painter may be a widget's, with its own clip: clips of the page are taken inside it, and it
    // is in force again when the page ends.
    m_baseClipping = m_painter.hasClipping();
    m_baseClip = m_baseClipping ? m_painter.clipPath() : QPainterPath();
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setBrush(Qt::NoBrush);
}

void QPainterCanvas::endPage()
{
    clearClip();
}

void QPainterCanvas::setPen(const Pen& pen)
{
    const double width = pen.width * m_sx;
    QPen q(colourOf(pen.colour));
    q.setWidthF(width);
    // Qt's default square cap would lengthen each line by half the pen width at both ends.
    q.setCapStyle(Qt::FlatCap);
    switch (pen.style) {
    case Pen::Style::Solid:
        q.setStyle(Qt::SolidLine);
        break;
    case Pen::Style::Dash:
        q.setStyle(Qt::DashLine);
        break;
    case Pen::Style::Dot:
        q.setStyle(Qt::DotLine);
        break;
    case Pen::Style::DashDot:
        q.setStyle(Qt::DashDotLine);
        break;
    case Pen::Style::DashDotDot:
        q.setStyle(Qt::DashDotDotLine);
        break;
    case Pen::Style::Null:
        q.setStyle(Qt::NoPen);
        break;
    case Pen::Style::Pattern: {
        // Qt's dash lengths are in pen widths.
        const double unit = std::max(width, 1.0);
        QList<qreal> pattern;
        for (int d : pen.dashes)
            pattern << std::max(d * m_sx / unit, 0.1);
        // Qt expects pairs of dash and gap, so an odd list repeats its last entry: 3, 1, 2 becomes
        // 3, 1, 2, 2.
        if (pattern.size() % 2)
            pattern << pattern.back();
        q.setDashPattern(pattern);
        break;
    }
    }
    m_painter.setPen(q);
}

void QPainterCanvas::drawLine(Point from, Point to)
{
    m_painter.drawLine(toDevice(from), toDevice(to));
}

void QPainterCanvas::drawRect(const Rect& rect)
{
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(toDevice(rect));
}

void QPainterCanvas::fillRect(const Rect& rect, Colour colour)
{
    m_painter.fillRect(toDevice(rect), colourOf(colour));
}

void QPainterCanvas::setFont(const Font& font)
{
    QFont f(QString::fromStdString(font.family));
    // QFont needs a pixel size above 0, so tiny fonts end at 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(font.height * m_sy)));
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setFixedPitch(font.fixedPitch);
    if (font.fixedPitch && font.width > 0 && font.height > 0) {
        // The Japanese fixed-pitch faces are half as wide as high; stretch them to the cell's width.
        const double natural = 0.5 * font.height * m_sy;
        // At equal scales, height 240 and width 120 give 100 percent, and width 150 gives 125. The
        // limits are the range QFont accepts.
        f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * font.width * m_sx / natural)), 1, 4000));
    }
    m_painter.setFont(f);
}

void QPainterCanvas::setTextColour(Colour colour)
{
    m_textColour = colourOf(colour);
}

void QPainterCanvas::setClip(const Rect& rect)
{
    if (m_baseClipping) {
        // Returns to the page's starting clip first, so a new clip replaces the previous one
        // instead of shrinking it further.
        m_painter.setClipPath(m_baseClip);
        m_painter.setClipRect(toDevice(rect), Qt::IntersectClip);
    } else {
        m_painter.setClipRect(toDevice(rect));
    }
}

void QPainterCanvas::clearClip()
{
    if (m_baseClipping)
        m_painter.setClipPath(m_baseClip);
    else
        m_painter.setClipping(false);
}

// Each glyph's text starts at the top-left corner of its own box, so the spacing comes from the
// boxes and not from the font's advance.
void QPainterCanvas::drawGlyphs(std::span<const Glyph> glyphs)
{
    const QPen saved = m_painter.pen();
    m_painter.setPen(m_textColour);
    for (const Glyph& g : glyphs)
        m_painter.drawText(toDevice(g.box), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(g.text));
    m_painter.setPen(saved);
}

void QPainterCanvas::drawTextBox(const Rect& box, std::string_view text, unsigned flags)
{
    const QPen saved = m_painter.pen();
    m_painter.setPen(m_textColour);
    // The length is passed because a string_view need not end with a null character.
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (flags & kDtSingleLine)
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_painter.drawText(toDevice(box), alignmentOf(flags), s);
    m_painter.setPen(saved);
}

} // namespace print
