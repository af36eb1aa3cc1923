// CTracker: the frame the cover designer draws around a selected item, in device pixels of the layout
// view: a hatched border with eight resize handles outside the item. It tells which handle a point
// grabs, the cursor for it, and the rectangle a drag from that handle gives.
#pragma once

#include <QCursor>
#include <QRect>

class QPainter;

namespace cover {

class CTracker
{
public:
    // The parts a point can grab: the eight handles clockwise from the top-left corner, the inside
    // (a move), or nothing.
    enum Hit { None = -1, TopLeft = 0, TopRight, BottomRight, BottomLeft, Top, Right, Bottom, Left, Middle };

    static constexpr int kHandleSize = 7;

    CTracker() = default;
    explicit CTracker(const QRect& rect) : m_rect(rect.normalized()) {}

    const QRect& rect() const { return m_rect; }
    void setRect(const QRect& rect) { m_rect = rect.normalized(); }
    bool isEmpty() const { return m_rect.isNull(); }

    // The handle or inside the point grabs (handles lie outside the rectangle).
    Hit HitTest(const QPoint& p) const;
    // Whether the point grabs the frame of a line or rectangle item: on a handle or the border, not
    // deep inside (so that an item under a large rectangle stays reachable).
    bool GrabsBorder(const QPoint& p) const;
    // The rectangle a drag by offset from the handle gives (a move keeps the size).
    QRect Dragged(Hit hit, const QRect& start, const QPoint& offset) const;
    static Qt::CursorShape CursorOf(Hit hit);

    // The hatched border and the handles.
    void Draw(QPainter& painter) const;

private:
    QRect handleRect(Hit hit) const;

    QRect m_rect;
};

} // namespace cover
