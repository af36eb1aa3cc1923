// The pixel geometry of the detail grid.
#include "detail/model/GridGeometry.h"

#include <algorithm>

namespace detail {

// The clamp uses the widths held at this moment, so the widths must be set first: with none set,
// every count becomes 0.
void GridGeometry::setFrozenCount(int count)
{
    m_frozen = std::clamp(count, 0, columnCount());
}

void GridGeometry::setGridSize(int width, int height)
{
    m_gridWidth = std::max(width, 0);
    m_gridHeight = std::max(height, 0);
}

// Only negative positions are corrected; the upper limits come from hPosMax and vPosMax and are
// not applied here.
void GridGeometry::setScroll(int horizontal, long vertical)
{
    m_hPos = std::max(horizontal, 0);
    m_vPos = std::max(vertical, 0L);
}

int GridGeometry::columnLeft(int index) const
{
    int x = 0;
    const int end = std::clamp(index, 0, columnCount());
    for (int i = 0; i < end; ++i)
        x += m_widths[static_cast<std::size_t>(i)];
    return x;
}

int GridGeometry::columnX(int index) const
{
    return columnLeft(index) - (index >= m_frozen ? m_hPos : 0);
}

GridRect GridGeometry::cellRect(int column, long line, int sub) const
{
    GridRect r;
    r.left = columnX(column);
    r.right = r.left + widthOf(column);
    r.top = static_cast<int>(m_rowHeight * (2 * (line - m_vPos) + 1) + (sub == 1 ? m_rowHeight : 0));
    r.bottom = r.top + m_rowHeight;
    return r;
}

GridRect GridGeometry::cellRectAbs(int column, long line) const
{
    GridRect r;
    r.left = columnLeft(column);
    r.right = r.left + widthOf(column);
    r.top = static_cast<int>(line * lineHeight() + m_rowHeight);
    r.bottom = r.top + lineHeight();
    return r;
}

GridRect GridGeometry::lineRect(long line) const
{
    GridRect r;
    r.left = 0;
    r.right = totalWidth();
    r.top = static_cast<int>((line - m_vPos) * lineHeight() + m_rowHeight);
    r.bottom = r.top + lineHeight();
    return r;
}

int GridGeometry::countVisibleCorners(int column, long line, int sub) const
{
    GridRect area{column >= m_frozen ? frozenBoundary() : 0, m_rowHeight, m_gridWidth, m_gridHeight};
    const GridRect cell = cellRect(column, line, sub);
    int corners = 0;
    if (area.contains(cell.left, cell.top))
        ++corners;
    // right and bottom lie outside the cell, so its last pixel is one less on both axes.
    if (area.contains(cell.right - 1, cell.bottom - 1))
        ++corners;
    return corners;
}

void GridGeometry::visibleLines(long* first, long* last, bool partial) const
{
    // A grid no higher than its header has no area: the count is 0 and last becomes first - 1, an
    // empty range.
    const int area = std::max(m_gridHeight - m_rowHeight, 0);
    long count = area / lineHeight();
    if (partial && area % lineHeight() != 0)
        ++count;
    *first = m_vPos;
    *last = m_vPos + count - 1;
}

int GridGeometry::linesPerPage() const
{
    return std::max((m_gridHeight - m_rowHeight) / lineHeight(), 1);
}

int GridGeometry::hPosMax() const
{
    return std::max(totalWidth() + 1 - m_gridWidth, 0);
}

int GridGeometry::columnStartAtOrBefore(int h) const
{
    const int boundary = frozenBoundary();
    int start = 0;
    // Starts are measured from the frozen boundary: with one frozen column of 50 and scrolling
    // ones of 80 and 100 they are 0 and 80, so h = 90 gives 80.
    for (int c = m_frozen; c < columnCount(); ++c) {
        const int left = columnLeft(c) - boundary;
        if (left > h)
            break;
        start = left;
    }
    return start;
}

long GridGeometry::vPosMax(long shownLines) const
{
    return std::max(shownLines - linesPerPage(), 0L);
}

GridGeometry::Positions GridGeometry::scrollToShow(int column, long line) const
{
    Positions p{m_hPos, m_vPos};
    // The comparison runs in unscrolled coordinates: the cell stays put and the visible area is
    // shifted by the current position.
    const GridRect cell = cellRectAbs(column, line);
    if (column >= m_frozen) {
        const int areaLeft = frozenBoundary() + m_hPos;
        const int areaRight = m_gridWidth + m_hPos;
        if (cell.left < areaLeft)
            p.h -= areaLeft - cell.left;
        else if (cell.right > areaRight)
            p.h += cell.width() > areaRight - areaLeft ? cell.left - areaLeft : cell.right - areaRight;
        // The current position stays allowed even beyond hPosMax, so a cell already in view causes
        // no jump.
        p.h = std::clamp(p.h, 0, std::max(hPosMax(), m_hPos));
    }
    const long areaTop = m_rowHeight + m_vPos * lineHeight();
    const long areaBottom = m_gridHeight + m_vPos * lineHeight();
    if (cell.top < areaTop)
        p.v = line;
    else if (cell.bottom > areaBottom)
        p.v = std::max(line - linesPerPage() + 1, 0L);
    return p;
}

int GridGeometry::columnAt(int x) const
{
    for (int i = 0; i < columnCount(); ++i) {
        const int left = columnX(i);
        if (i >= m_frozen && x < frozenBoundary())
            continue; // scrolling columns are hidden under the frozen ones
        if (x >= left && x < left + widthOf(i))
            return i;
    }
    return -1;
}

bool GridGeometry::cellAt(int x, int y, int* column, long* line, int* sub) const
{
    if (y < m_rowHeight)
        return false;
    const int index = columnAt(x);
    if (index < 0)
        return false;
    const int row = (y - m_rowHeight) / m_rowHeight;
    *column = index;
    *line = m_vPos + row / 2;
    *sub = row % 2;
    return true;
}

} // namespace detail
