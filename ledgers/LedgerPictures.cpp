// The ledgers' own pictures.
#include "ledgers/LedgerPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ledgers {

namespace {

// A drawing pin on a canvas of 16 x 16 units: head, collar and needle, standing upright (pinned) or
// lying with its needle to the left (not pinned).
QPixmap PinPixmap(int size, bool pinned, const QColor& head, const QColor& line)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    if (!pinned) {
        // Turn the upright pin a quarter to the left about the canvas centre.
        p.translate(8, 8);
        p.rotate(-90);
        p.translate(-8, -8);
    }
    QPen pen(line, 1.0);
    p.setPen(pen);
    p.setBrush(head);
    p.drawRoundedRect(QRectF(4.5, 1.5, 7, 5), 1.5, 1.5); // head
    p.drawRect(QRectF(6.5, 6.5, 3, 3));                  // collar
    p.drawLine(QPointF(2.5, 9.5), QPointF(13.5, 9.5));   // plate
    p.setPen(QPen(line, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 10), QPointF(8, 15)); // needle
    return pixmap;
}

} // namespace

QIcon AlwaysShowIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        icon.addPixmap(PinPixmap(size, false, QColor(0xE0, 0xE0, 0xE0), QColor(0x40, 0x40, 0x40)),
                       QIcon::Normal, QIcon::Off);
        icon.addPixmap(PinPixmap(size, true, QColor(0xD0, 0x20, 0x20), Qt::black), QIcon::Normal, QIcon::On);
        icon.addPixmap(PinPixmap(size, false, QColor(0xF0, 0xF0, 0xF0), QColor(0xA0, 0xA0, 0xA0)),
                       QIcon::Disabled, QIcon::Off);
        icon.addPixmap(PinPixmap(size, true, QColor(0xF0, 0xF0, 0xF0), QColor(0xA0, 0xA0, 0xA0)),
                       QIcon::Disabled, QIcon::On);
    }
    return icon;
}

QCursor CopyCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    // The box with the plus sign, below and right of the arrow.
    const QRectF box(14.5, 17.5, 11, 11);
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(QPen(Qt::black, 2.0));
    p.drawLine(QPointF(box.center().x(), box.top() + 2.5), QPointF(box.center().x(), box.bottom() - 2.5));
    p.drawLine(QPointF(box.left() + 2.5, box.center().y()), QPointF(box.right() - 2.5, box.center().y()));
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace ledgers
