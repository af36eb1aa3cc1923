// GridGeometry: the pixel geometry of the detail grid: column positions and the frozen boundary,
// cell, line and visible-range rectangles, the scroll ranges and scrolling a cell into view.
#pragma once

#include <vector>

namespace detail {

// A rectangle in pixels; right and bottom are outside it (as the platform's rectangles).
struct GridRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool intersects(const GridRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool operator==(const GridRect&) const = default;
};

// The grid's client area starts with one row for the column header; line k of the list is drawn two
// rows high, (k - first shown line) line heights plus one row height below the top. Columns left of
// the frozen boundary (index < frozen count) never scroll; the others move left by the horizontal
// position. Positions: horizontal in pixels, vertical in lines. Everything is in pixels of the
// grid's client area (the area inside the scroll bars).
class GridGeometry
{
public:
    void setColumnWidths(std::vector<int> widths) { m_widths = std::move(widths); }
    const std::vector<int>& columnWidths() const { return m_widths; }
    int columnCount() const { return static_cast<int>(m_widths.size()); }
    void setRowHeight(int height) { m_rowHeight = height > 0 ? height : 1; }
    int rowHeight() const { return m_rowHeight; }
    int lineHeight() const { return 2 * m_rowHeight; }
    // Kept between 0 and the column count.
    void setFrozenCount(int count);
    int frozenCount() const { return m_frozen; }
    void setGridSize(int width, int height);
    int gridWidth() const { return m_gridWidth; }
    int gridHeight() const { return m_gridHeight; }
    void setScroll(int horizontal, long vertical);
    int hPos() const { return m_hPos; }
    long vPos() const { return m_vPos; }

    // Left and right edge of column index without scrolling; the total width of all columns.
    int columnLeft(int index) const;
    int columnRight(int index) const { return columnLeft(index) + widthOf(index); }
    int totalWidth() const { return columnLeft(columnCount()); }
    // The left edge of the first scrolling column.
    int frozenBoundary() const { return columnLeft(m_frozen); }
    // Left edge of column index on screen (scrolled unless frozen).
    int columnX(int index) const;

    // The cell of sub-row sub on screen (one row high); the editor is placed on it.
    GridRect cellRect(int column, long line, int sub) const;
    // The whole two-row cell without any scrolling.
    GridRect cellRectAbs(int column, long line) const;
    // The band of a line on screen, from the first column's left edge to the last one's right edge
    // (without horizontal scrolling).
    GridRect lineRect(long line) const;
    // How many of the two corners (top-left, bottom-right) of the cell on screen lie in the visible
    // area: below the header row, and right of the frozen boundary for a scrolling column; 2 means
    // wholly visible.
    int countVisibleCorners(int column, long line, int sub) const;
    // First and last line shown below the header; with partial, a line cut at the bottom counts too.
    void visibleLines(long* first, long* last, bool partial) const;
    // Whole lines below the header row (at least 1).
    int linesPerPage() const;

    // The largest horizontal position: the columns' width plus one beyond the grid's width.
    int hPosMax() const;
    // The horizontal position at or left of h at which a scrolling column starts: the first scrolling
    // column shown there is shown from its left edge.
    int columnStartAtOrBefore(int h) const;
    // The largest vertical position for a list of shownLines lines.
    long vPosMax(long shownLines) const;
    // The positions that bring the whole cell (column index, line) into view: a scrolling column
    // hidden on the left is aligned by its left edge, one hidden on the right by its right edge (by
    // its left edge when it is wider than the area); a line above the first shown becomes the first,
    // one below the last shown the last. Frozen columns never move the horizontal position.
    struct Positions
    {
        int h = 0;
        long v = 0;
        bool operator==(const Positions&) const = default;
    };
    Positions scrollToShow(int column, long line) const;

    // The column index under x on screen (-1 outside every column).
    int columnAt(int x) const;
    // The cell under a point below the header: false above it or outside every column.
    bool cellAt(int x, int y, int* column, long* line, int* sub) const;

private:
    int widthOf(int index) const
    {
        return index >= 0 && index < columnCount() ? m_widths[static_cast<std::size_t>(index)] : 0;
    }

    std::vector<int> m_widths;
    int m_rowHeight = 1;
    int m_frozen = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    int m_hPos = 0;
    long m_vPos = 0;
};

} // namespace detail
