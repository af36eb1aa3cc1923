// MarkIcons: the 14 x 14 icons of the flag column: one per LineFlag1 mark (notes, sub-subtotal and
// unit-price ranges, discount) and one per LineFlag3 state (lower lines, typed amounts), drawn once
// into a strip of 16 per row as the grid's icon bitmap.
#pragma once

#include <QPixmap>

class QPainter;

namespace detail {

class MarkIcons
{
public:
    static constexpr int kSize = 14;
    // Rows of the strip: 0 LineFlag1 values 0-15, 2 LineFlag3 / 256 values 0-15.
    static constexpr int kMarkRow = 0;
    static constexpr int kDetailRow = 2;

    MarkIcons();
    // Draws icon `value` (0-15) of `row` with its top-left corner at (x, y); value 0 draws nothing.
    void draw(QPainter& painter, int x, int y, int row, int value) const;
    const QPixmap& strip() const { return m_strip; }

private:
    QPixmap m_strip;
};

} // namespace detail
