// CursorPosData: the cursor of the detail grid: where it is, where it was, and the last data cell it
// stood on.
#pragma once

namespace detail {

// Column indexes are indexes into the view's shown columns (not column ids); lines are Order1
// values; sub-rows 0 (upper) and 1 (lower).
struct CursorPosData
{
    int col = 2;
    long line = 0;
    int sub = 0;
    int prevCol = 2;
    long prevLine = 0;
    int prevSub = 0;
    int lastCol = 2; // the last position not on the click or flag column (indexes 0 and 1)
    long lastLine = 0;
    int lastSub = 0;

    // previous := current; current := the new position; the last data cell follows unless the new
    // column index is 0 or 1.
    void MoveTo(int column, long toLine, int subRow)
    {
        prevCol = col;
        prevLine = line;
        prevSub = sub;
        col = column;
        line = toLine;
        sub = subRow;
        if (column != 0 && column != 1) {
            lastCol = column;
            lastLine = toLine;
            lastSub = subRow;
        }
    }
    bool Moved() const { return col != prevCol || line != prevLine || sub != prevSub; }
    bool operator==(const CursorPosData&) const = default;
};

} // namespace detail
