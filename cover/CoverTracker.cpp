// CTracker: hit testing, dragging and drawing of the selection frame.
#include "cover/CoverTracker.h"

#include <QPainter>

namespace cover {

// Works out, from one normalized rectangle, where the eight handles of a selection frame lie, what
// a point grabs, what a drag gives and how the frame is drawn. Hit testing and drawing both take
// the handle places from handleRect, so what is drawn and what can be grabbed agree. The Hit that
// HitTest returns is what Dragged and CursorOf expect; Dragged leaves the tracker's own rectangle
// alone.
QRect CTracker::handleRect(Hit hit) const
{
    const int s = kHandleSize;
    const QRect& r = m_rect;
    const int cx = r.center().x() - s / 2;
    const int cy = r.center().y() - s / 2;
    const int left = r.left() - s;
    const int top = r.top() - s;
    // QRect::right() is the last pixel inside, hence the + 1: with left 10 and width 20 it is 29,
    // and the handle starts at 30. The left handle covers 3 to 9.
    const int right = r.right() + 1;
    const int bottom = r.bottom() + 1;
    switch (hit) {
    case TopLeft:
        return {left, top, s, s};
    case TopRight:
        return {right, top, s, s};
    case BottomRight:
        return {right, bottom, s, s};
    case BottomLeft:
        return {left, bottom, s, s};
    case Top:
        return {cx, top, s, s};
    case Right:
        return {right, cy, s, s};
    case Bottom:
        return {cx, bottom, s, s};
    case Left:
        return {left, cy, s, s};
    default:
        return {};
    }
}

CTracker::Hit CTracker::HitTest(const QPoint& p) const
{
    // Handles are tried before the inside, whose margin of 3 pixels would otherwise swallow part
    // of them. The loop needs TopLeft to Left to stay consecutive in Hit; corners come first and
    // win where the handles of a tiny item overlap.
    for (int h = TopLeft; h <= Left; ++h)
        if (handleRect(static_cast<Hit>(h)).contains(p))
            return static_cast<Hit>(h);
    // A line has no inside: its thin frame counts, with the handle size around it.
    if (m_rect.adjusted(-kHandleSize / 2, -kHandleSize / 2, kHandleSize / 2, kHandleSize / 2).contains(p))
        return Middle;
    return None;
}

bool CTracker::GrabsBorder(const QPoint& p) const
{
    const Hit hit = HitTest(p);
    if (hit == None)
        return false;
    if (hit != Middle)
        return true;
    // An item less than 15 pixels wide or high has no valid inner rectangle, so its whole inside
    // counts as border.
    const QRect inner = m_rect.adjusted(kHandleSize, kHandleSize, -kHandleSize, -kHandleSize);
    return !(inner.isValid() && inner.contains(p));
}

QRect CTracker::Dragged(Hit hit, const QRect& start, const QPoint& d) const
{
    // The offset applies to the start rectangle, so it is the whole way since the drag began.
    // Sides may cross; setRect normalizes.
    QRect r = start;
    switch (hit) {
    case Middle:
        r.translate(d);
        break;
    case TopLeft:
        r.setTopLeft(r.topLeft() + d);
        break;
    case TopRight:
        r.setTopRight(r.topRight() + d);
        break;
    case BottomRight:
        r.setBottomRight(r.bottomRight() + d);
        break;
    case BottomLeft:
        r.setBottomLeft(r.bottomLeft() + d);
        break;
    case Top:
        r.setTop(r.top() + d.y());
        break;
    case Right:
        r.setRight(r.right() + d.x());
        break;
    case Bottom:
        r.setBottom(r.bottom() + d.y());
        break;
    case Left:
        r.setLeft(r.left() + d.x());
        break;
    case None:
        break;
    }
    return r;
}

Qt::CursorShape CTracker::CursorOf(Hit hit)
{
    switch (hit) {
    case TopLeft:
    case BottomRight:
        return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft:
        return Qt::SizeBDiagCursor;
    case Top:
    case Bottom:
        return Qt::SizeVerCursor;
    case Left:
    case Right:
        return Qt::SizeHorCursor;
    case Middle:
        return Qt::SizeAllCursor;
    case None:
        break;
    }
    return Qt::ArrowCursor;
}

void CTracker::Draw(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The hatched border lies just outside the item.
    const QRect outer = m_rect.adjusted(-kHandleSize + 2, -kHandleSize + 2, kHandleSize - 2, kHandleSize - 2);
    QBrush hatch(Qt::black, Qt::BDiagPattern);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hatch);
    // The hatch is clipped to a ring from 2 to 5 pixels outside the item. Clipping ends before the
    // handles, which reach 7 pixels out.
    QRegion border(outer);
    border -= QRegion(m_rect.adjusted(-1, -1, 1, 1));
    painter.setClipRegion(border);
    painter.drawRect(outer);
    painter.setClipping(false);
    painter.setBrush(Qt::black);
    for (int h = TopLeft; h <= Left; ++h)
        painter.drawRect(handleRect(static_cast<Hit>(h)));
    painter.restore();
}

} // namespace cover
