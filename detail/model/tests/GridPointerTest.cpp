// The mouse on the detail grid: what a press, a long press, a move and a release decide, for the
// click column, the flag column and the data cells, with Shift and Ctrl, on and off a made selection.
#include "detail/model/GridPointer.h"

#include "detail/model/EstColumnData.h"

#include <gtest/gtest.h>

namespace detail {
namespace {

using namespace pointer_keys;
using Out = PointerOutcome;

// Feeds GridPointer with presses, clicks, moves, releases and long-press ticks and checks the step
// it returns for the caller to carry out. The pointer keeps the press and a pending or started
// drag between calls, so the cases build a new one each time and replay the calls that lead up to
// the one under test. The selection is not held by the pointer but passed in with each call, in
// one of four states: none, made, made with a gap, or still being dragged. Cell and Made build the
// hits and selections for the tables.
PointerHit Cell(int columnId, long line, int sub = 0)
{
    PointerHit hit;
    hit.onCell = true;
    // Position and id get the same number, so these tests do not show which of the two a decision
    // reads.
    hit.column = columnId;
    hit.columnId = columnId;
    hit.line = line;
    hit.sub = sub;
    return hit;
}

// Stands for an ordinary data cell, in contrast to the click, flag, No and code columns, which
// have rules of their own.
constexpr int kName = 3;

LineSelection Made(long first, long last)
{
    LineSelection s;
    s.ExtendTo(first, last);
    return s;
}

TEST(GridPointer, Presses)
{
    const LineSelection none;
    const LineSelection made = Made(2, 4);
    // Serves to tell a marked line from one that merely lies between the first and last selected
    // lines.
    LineSelection gap = Made(2, 4);
    gap.Click(kCtrl, 3, 3); // line 3 taken out
    struct Case
    {
        const char* what;
        bool right;
        PointerHit hit;
        // Points at the locals above, which outlive the table.
        const LineSelection* selection;
        bool moving;
        Out::Step step;
        // Stays -1 when the step names no line, as for kClick, where the press leaves the target
        // to the click that follows.
        long line;
        int sub;
        // The 800 handed to Press comes back when the press may grow into a long one: a left press
        // on a data cell, or a right press on a selected one. 0 means there is nothing to wait
        // for.
        int longPressMs;
        // Only a right press in the click column sets this, to 2. A left press leaves it 0, since
        // the left drag is made pending by Click.
        int dragPending;
    };
    const Case cases[] = {
        {"left in the click column", false, Cell(kColClick, 3), &none, false, Out::kClick, -1, 0, 0, 0},
        {"left in the flag column", false, Cell(kColFlag, 3), &made, false, Out::kClick, -1, 0, 0, 0},
        {"left on a data cell", false, Cell(kName, 3), &none, false, Out::kClick, -1, 0, 800, 0},
        {"left on a data cell, selection made", false, Cell(kName, 3), &made, false, Out::kNone, -1, 0, 800,
         0},
        {"right outside the cells", true, PointerHit{}, &made, false, Out::kNone, -1, 0, 0, 0},
        {"right while moving lines", true, Cell(kName, 3), &made, true, Out::kCancelMove, -1, 0, 0, 0},
        {"right in the click column, selected", true, Cell(kColClick, 3), &made, false, Out::kNone, -1, 0, 0,
         2},
        {"right in the click column, outside", true, Cell(kColClick, 6), &made, false, Out::kSelectLineAlone,
         6, 0, 0, 2},
        {"right in the click column, unmarked", true, Cell(kColClick, 3), &gap, false, Out::kSelectLineAlone,
         3, 0, 0, 2},
        {"right in the flag column, outside", true, Cell(kColFlag, 6), &made, false, Out::kSelectLineAlone, 6,
         0, 0, 0},
        {"right on a selected data cell", true, Cell(kName, 4, 1), &made, false, Out::kNone, -1, 0, 800, 0},
        {"right on a data cell outside", true, Cell(kName, 6, 1), &made, false, Out::kClearAndCursorTo, 6, 1,
         0, 0},
        {"right on a code cell: the upper row", true, Cell(kColCode, 6, 1), &none, false,
         Out::kClearAndCursorTo, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GridPointer pointer;
        const Out out = pointer.Press(10, 20, c.right, c.hit, *c.selection, c.moving, 800);
        EXPECT_EQ(out.step, c.step) << c.what;
        EXPECT_EQ(out.line, c.line) << c.what;
        EXPECT_EQ(out.sub, c.sub) << c.what;
        EXPECT_EQ(out.longPressMs, c.longPressMs) << c.what;
        EXPECT_EQ(pointer.dragPending(), c.dragPending) << c.what;
    }
}

TEST(GridPointer, ClickActions)
{
    const LineSelection none;
    const LineSelection made = Made(2, 4);
    LineSelection gap = Made(2, 4);
    gap.Click(kCtrl, 3, 3);
    struct Case
    {
        const char* what;
        unsigned keys;
        PointerHit hit;
        const LineSelection* selection;
        bool moving;
        ClickOutcome::Step step;
        long line;
        // The row the cursor goes to, not always the one hit: the flag and No columns turn a hit
        // on row 1 into 0, while a data cell keeps it.
        int sub;
        // A data cell ends a made selection even when its own line is marked; the flag column does
        // so only on an unmarked line.
        bool clear;
        // True for the data cells and the No cell, but not for the flag column, although that
        // moves the cursor too.
        bool userMove;
        // Holds the button that may start the drag, 1 for left and 2 for right. Shift on a
        // selected line selects instead and leaves it 0.
        int dragPending;
    };
    const Case cases[] = {
        {"outside the cells", kLeft, PointerHit{}, &none, false, ClickOutcome::kNone, -1, 0, false, false, 0},
        {"moving: before the upper row's line", kLeft, Cell(kName, 5, 0), &made, true,
         ClickOutcome::kMoveLinesTo, 5, 0, false, false, 0},
        {"moving: after the lower row's line", kLeft, Cell(kName, 5, 1), &made, true,
         ClickOutcome::kMoveLinesTo, 6, 0, false, false, 0},
        {"click column on the selection", kLeft, Cell(kColClick, 3), &made, false, ClickOutcome::kPendDrag, 3,
         0, false, false, 1},
        {"right button on the selection", kRight, Cell(kColClick, 3), &made, false, ClickOutcome::kPendDrag,
         3, 0, false, false, 2},
        {"Shift on the selection selects", kLeft | kShift, Cell(kColClick, 3), &made, false,
         ClickOutcome::kSelect, 3, 0, false, false, 0},
        {"click column outside", kLeft, Cell(kColClick, 7), &made, false, ClickOutcome::kSelect, 7, 0, false,
         false, 0},
        {"flag column on a marked line", kLeft, Cell(kColFlag, 4, 1), &made, false, ClickOutcome::kCursorTo,
         4, 0, false, false, 0},
        {"flag column on an unmarked line", kLeft, Cell(kColFlag, 3, 1), &gap, false, ClickOutcome::kCursorTo,
         3, 0, true, false, 0},
        {"data cell ends a made selection", kLeft, Cell(kName, 3, 1), &made, false, ClickOutcome::kCursorTo,
         3, 1, true, true, 0},
        {"data cell without selection", kLeft, Cell(kName, 3, 1), &none, false, ClickOutcome::kCursorTo, 3, 1,
         false, true, 0},
        {"No cell: the upper row", kLeft, Cell(kColNo, 3, 1), &none, false, ClickOutcome::kCursorTo, 3, 0,
         false, true, 0},
    };
    for (const Case& c : cases) {
        GridPointer pointer;
        // Called without a Press before it, so the outcome rests on the arguments alone.
        const ClickOutcome out = pointer.Click(c.keys, c.hit, *c.selection, c.moving);
        EXPECT_EQ(out.step, c.step) << c.what;
        EXPECT_EQ(out.line, c.line) << c.what;
        EXPECT_EQ(out.sub, c.sub) << c.what;
        EXPECT_EQ(out.clearSelection, c.clear) << c.what;
        EXPECT_EQ(out.userMove, c.userMove) << c.what;
        EXPECT_EQ(pointer.dragPending(), c.dragPending) << c.what;
    }
}

TEST(GridPointer, LongPresses)
{
    const LineSelection none;
    const LineSelection made = Made(2, 4);
    LineSelection dragging;
    // Begin without a finish leaves the selection in the dragged state, in which a long press must
    // do nothing.
    dragging.Begin(2);
    struct Case
    {
        const char* what;
        // Offset from the press point. Each axis has its own limit, whatever the sign: 4 and 4
        // together still pass, while 5 on one axis ends the long press.
        int moveX;
        int moveY;
        PointerHit hit;
        const LineSelection* selection;
        Out::Step step;
        bool held = true; // the system still reports the left button down at the tick
    };
    const Case cases[] = {
        {"no selection: the line is selected", 4, 4, Cell(kName, 6), &none, Out::kClickInClickColumn},
        {"moved too far across", 5, 0, Cell(kName, 6), &none, Out::kNone},
        {"moved too far down", 0, -5, Cell(kName, 6), &none, Out::kNone},
        {"outside the cells", 0, 0, PointerHit{}, &none, Out::kNone},
        {"outside the made selection", 0, 0, Cell(kName, 6), &made, Out::kClearAndClickInClickColumn},
        {"inside the made selection: a drag", 0, 0, Cell(kName, 3), &made, Out::kStartDrag},
        {"while a selection is dragged", 0, 0, Cell(kName, 3), &dragging, Out::kNone},
        {"released where the grid never saw it: no drag", 0, 0, Cell(kName, 3), &made, Out::kNone, false},
        {"released where the grid never saw it: no selection", 0, 0, Cell(kName, 6), &none, Out::kNone,
         false},
    };
    for (const Case& c : cases) {
        GridPointer pointer;
        pointer.Press(100, 100, false, c.hit, *c.selection, false, 800);
        // The drag distance of 1000 is far above these offsets, so Move cannot start a drag itself
        // and only the long-press tolerance is tested.
        pointer.Move(100 + c.moveX, 100 + c.moveY, kLeft, 1000, 10, 500, c.hit, 0, *c.selection);
        const Out out = pointer.LongPress(c.hit, *c.selection, c.held);
        EXPECT_EQ(out.step, c.step) << c.what;
        // The drag button is named only together with kStartDrag; in the other outcomes it has to
        // stay 0.
        EXPECT_EQ(out.dragButton, c.step == Out::kStartDrag ? 1 : 0) << c.what;
    }
    GridPointer released;
    released.Press(100, 100, false, Cell(kName, 6), none, false, 800);
    // The release must make the pointer forget the press. The tick below is told that the button
    // is still held, so only this call can be what stops it.
    released.Release(0, false, Cell(kName, 6), none);
    EXPECT_EQ(released.LongPress(Cell(kName, 6), none, true).step, Out::kNone);
}

TEST(GridPointer, DragStartsOnceThePointerMovesTheDragDistance)
{
    const LineSelection made = Made(2, 4);
    for (const bool right : {false, true}) {
        GridPointer pointer;
        pointer.Press(50, 50, right, Cell(kColClick, 3), made, false, 800);
        // A right press makes its drag pending by itself, while the left button needs the click as
        // well.
        if (!right)
            pointer.Click(kLeft, Cell(kColClick, 3), made, false);
        // The offsets from the press add up: 2 + 1 = 3 falls short of the distance of 4, and the
        // next move reaches it with 2 + 2.
        EXPECT_EQ(pointer.Move(52, 51, 0, 4, 10, 500, Cell(kColClick, 3), 3, made).step, Out::kNone);
        const Out out = pointer.Move(52, 52, 0, 4, 10, 500, Cell(kColClick, 3), 3, made);
        EXPECT_EQ(out.step, Out::kStartDrag);
        EXPECT_EQ(out.dragButton, right ? 2 : 1);
        EXPECT_TRUE(pointer.dragStarted());
        // The release after a drag neither ends the selection nor opens the menu.
        EXPECT_EQ(pointer.Release(0, right, Cell(kColClick, 3), made).step, Out::kNone);
    }
}

TEST(GridPointer, DraggedSelectionFollowsThePointer)
{
    LineSelection dragging;
    dragging.Begin(2);
    struct Case
    {
        const char* what;
        // Measured against the 20 and 500 passed to Move as the top and bottom of the lines: 5
        // lies above them, 500 already counts as below, and 100 is inside.
        int y;
        unsigned keys;
        PointerHit hit;
        Out::Step step;
        // Set only when the selection is to follow to another line; for scrolling and holding it
        // stays -1.
        long line;
    };
    const Case cases[] = {
        {"over the header", 5, kLeft, PointerHit{}, Out::kSelectionScrollUp, -1},
        {"below the grid", 500, kLeft, PointerHit{}, Out::kSelectionScrollDown, -1},
        {"over another line", 100, kLeft, Cell(kColClick, 5), Out::kSelectionFollow, 5},
        {"over the cursor line", 100, kLeft, Cell(kColClick, 2), Out::kSelectionHold, -1},
        {"button no longer held", 100, 0, Cell(kColClick, 5), Out::kNone, -1},
    };
    for (const Case& c : cases) {
        GridPointer pointer;
        pointer.Press(10, 100, false, Cell(kColClick, 2), LineSelection{}, false, 800);
        const Out out = pointer.Move(10, c.y, c.keys, 4, 20, 500, c.hit, 2, dragging);
        EXPECT_EQ(out.step, c.step) << c.what;
        EXPECT_EQ(out.line, c.line) << c.what;
    }
}

TEST(GridPointer, Releases)
{
    const LineSelection none;
    const LineSelection made = Made(2, 4);
    LineSelection dragging;
    dragging.Begin(2);
    struct Case
    {
        const char* what;
        bool right;
        // Makes a drag pending before the release. Since no move follows, the release counts as a
        // plain click into the selection and clears it.
        bool pendDrag;
        // Ctrl and Shift together act like no key at all and give the click action; either one
        // alone gives nothing.
        unsigned keys;
        PointerHit hit;
        const LineSelection* selection;
        Out::Step step;
    };
    const Case cases[] = {
        {"right button: the menu", true, false, 0, Cell(kName, 3), &made, Out::kContextMenu},
        {"a click into the selection", false, true, 0, Cell(kColClick, 3), &made, Out::kClearSelection},
        {"on a data cell: the click action", false, false, 0, Cell(kName, 3), &made, Out::kClick},
        {"on a data cell with Ctrl and Shift", false, false, kShift | kCtrl, Cell(kName, 3), &made,
         Out::kClick},
        {"on a data cell with Shift", false, false, kShift, Cell(kName, 3), &made, Out::kNone},
        {"on a data cell with Ctrl", false, false, kCtrl, Cell(kName, 3), &made, Out::kNone},
        {"in the flag column", false, false, 0, Cell(kColFlag, 3), &made, Out::kNone},
        {"a dragged selection is made", false, false, 0, Cell(kColClick, 5), &dragging,
         Out::kFinishSelection},
        {"nothing selected", false, false, 0, Cell(kName, 3), &none, Out::kNone},
    };
    for (const Case& c : cases) {
        GridPointer pointer;
        // Pressed outside the cells, so the press itself leaves no drag pending and pendDrag alone
        // decides that.
        pointer.Press(10, 100, c.right, PointerHit{}, none, false, 800);
        if (c.pendDrag)
            pointer.Click(kLeft, Cell(kColClick, 3), made, false);
        EXPECT_EQ(pointer.Release(c.keys, c.right, c.hit, *c.selection).step, c.step) << c.what;
        // Whatever the outcome, a release must drop the pending drag, or a later move could still
        // start it.
        EXPECT_EQ(pointer.dragPending(), 0) << c.what;
    }
}

} // namespace
} // namespace detail
