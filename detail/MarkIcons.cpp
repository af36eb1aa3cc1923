// The icons of the flag column.
#include "detail/MarkIcons.h"

#include "data/LineMarkTable.h"

#include <QFont>
#include <QPainter>

namespace detail {

namespace {

// Colours of the icon kinds: ranges blue, notes grey, discount red, lower lines green, typed
// amounts brown.
QColor colorOfMark(int value)
{
    // Values without a case of their own fall to blue, so a new mark in the table is drawn blue
    // until it gets one here.
    switch (value) {
    case 1:
        return QColor(96, 96, 96);
    case 6:
        return QColor(192, 0, 0);
    default:
        return QColor(0, 64, 192);
    }
}

QString textOfDetail(int value)
{
    // Both low bits are needed: 3 and 7 pass, 1 and 2 do not.
    const bool details = (value & 3) == 3;
    const bool typed = (value & 0xC) != 0;
    // Lower lines win over a typed amount: 7 has both and gives 親, while 5 gives 金.
    if (details)
        return QStringLiteral("親");
    if (typed)
        return QStringLiteral("金");
    return {};
}

} // namespace

// With kSize 14 the strip is 224 by 75 pixels; cells without a symbol stay transparent.
MarkIcons::MarkIcons() : m_strip(16 * kSize, 5 * kSize + 5)
{
    m_strip.fill(Qt::transparent);
    QPainter painter(&m_strip);
    QFont font = painter.font();
    font.setPixelSize(kSize - 3);
    painter.setFont(font);
    const QRect cell(0, 0, kSize, kSize);
    for (int value = 1; value < 16; ++value) {
        const QString symbol = QString::fromUtf8(kLineMarks[static_cast<std::size_t>(value)].symbol);
        if (!symbol.isEmpty()) {
            const QRect r = cell.translated(value * kSize, kMarkRow * kSize);
            painter.setPen(colorOfMark(value));
            // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by one to stay in its cell.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.drawText(r, Qt::AlignCenter, symbol);
        }
        const QString detail = textOfDetail(value);
        if (!detail.isEmpty()) {
            const QRect r = cell.translated(value * kSize, kDetailRow * kSize);
            // Same test as in textOfDetail, so that the colour and the character agree.
            painter.setPen((value & 3) == 3 ? QColor(0, 128, 0) : QColor(128, 64, 0));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.drawText(r, Qt::AlignCenter, detail);
        }
    }
}

void MarkIcons::draw(QPainter& painter, int x, int y, int row, int value) const
{
    // Value 16 would start at x = 224, past the strip's right edge.
    if (value <= 0 || value > 15)
        return;
    painter.drawPixmap(x, y, m_strip, value * kSize, row * kSize, kSize, kSize);
}

} // namespace detail
