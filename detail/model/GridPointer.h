// GridPointer: the mouse on the detail grid as a window-free state machine. The view hit-tests a
// press, a move, a release or the long-press timer, hands the cell and the selection here, and does
// what the returned outcome says (move the cursor, start a line drag, extend the selection, open the
// menu ...); the buttons held, the press point and a pending drag are kept here.
#pragma once

#include "detail/model/LineSelection.h"

namespace detail {

// The cell under the pointer, as the view's hit test found it.
struct PointerHit
{
    bool onCell = false;
    int column = -1; // the column's index among the shown columns
    int columnId = -1;
    long line = -1;
    int sub = 0;
};

// The click action of a press in the grid (or of a release into a made selection).
struct ClickOutcome
{
    enum Step {
        kNone,
        kMoveLinesTo, // a line move drops its lines before line
        kPendDrag,    // a press on the made selection: a drag begins once the pointer moves
        kSelect,      // a press in the click column: LineSelection::Begin, cursor, Click
        kCursorTo,    // the cursor goes to the cell (line, sub), first ending the selection when told
    };
    Step step = kNone;
    long line = -1;
    int sub = 0;
    bool clearSelection = false;
    bool userMove = false; // the user's own move onto a data cell (it may open the calculator)
};

struct PointerOutcome
{
    enum Step {
        kNone,
        kClick,              // the click action at the pointer (GridPointer::Click)
        kClickInClickColumn, // the click action in the click column of the pointer's line
        kClearAndClickInClickColumn,
        kCancelMove,          // a right press while lines are moved: the move ends, and the selection
        kSelectLineAlone,     // a right press in the click or flag column outside the selection
        kClearAndCursorTo,    // a right press on a data cell outside the selection (line, sub)
        kStartDrag,           // the selected lines are dragged with button (1 left, 2 right)
        kContextMenu,         // the right button's release: the menu at the release point
        kClearSelection,      // a click into the made selection that did not become a drag
        kFinishSelection,     // the release of a dragged selection makes it
        kSelectionScrollUp,   // a dragged selection above the shown lines: scrolling upward
        kSelectionScrollDown, // ... below them
        kSelectionFollow,     // ... over line: the selection's end and the cursor follow it
        kSelectionHold,       // ... over the cursor line or outside the cells: scrolling stops
    };
    Step step = kNone;
    long line = -1;
    int sub = 0;
    int dragButton = 0;
    int longPressMs = 0; // above 0: the long-press timer starts with this delay
};

// The line a line move (Ctrl+R) puts its lines before, for a click or a pointer on sub-row sub of
// line: that line over its upper sub-row, the next over its lower one.
inline long LineMoveTarget(long line, int sub)
{
    return sub == 1 ? line + 1 : line;
}

class GridPointer
{
public:
    static constexpr int kLongPressSlop = 5; // pixels the pointer may move during a long press

    // A button goes down at (x, y) over hit (right: the right button); moving: a line move (Ctrl+R)
    // waits for its drop; longPressMs: the "LineSelectCnt" delay.
    PointerOutcome Press(int x, int y, bool right, const PointerHit& hit, const LineSelection& selection,
                         bool moving, int longPressMs);
    // The click action over hit (a left press, a long press, a release into a made selection).
    ClickOutcome Click(unsigned keys, const PointerHit& hit, const LineSelection& selection, bool moving);
    // The long-press timer ran out; hit is the cell under the pointer now, buttonDown whether the
    // system still reports the left button held (a release that never reached the grid, say during a
    // modal window or outside it, leaves the press recorded here).
    PointerOutcome LongPress(const PointerHit& hit, const LineSelection& selection, bool buttonDown);
    // The pointer moved to (x, y). dragDistance: the platform's drag distance; headerBottom and
    // gridHeight: the grid's rows; hit: the cell at (max(x, 0), y); cursorLine: the cursor's line.
    PointerOutcome Move(int x, int y, unsigned keys, int dragDistance, int headerBottom, int gridHeight,
                        const PointerHit& hit, long cursorLine, const LineSelection& selection);
    // A button was released over hit.
    PointerOutcome Release(unsigned keys, bool right, const PointerHit& hit, const LineSelection& selection);

    int lastX() const { return m_lastX; }
    int lastY() const { return m_lastY; }
    bool leftDown() const { return m_leftDown; }
    int dragPending() const { return m_dragPending; }
    bool dragStarted() const { return m_dragStarted; }
    // A drag started from outside the pointer's own moves (the long press, a test): no pending drag.
    void CancelPendingDrag() { m_dragPending = 0; }

private:
    int m_pressX = 0;
    int m_pressY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    int m_dragPending = 0; // the button of a press on a made selection that may begin a drag
    bool m_dragStarted = false;
};

} // namespace detail
