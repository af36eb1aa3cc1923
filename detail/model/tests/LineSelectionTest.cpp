// The line selection of the detail grid: what presses in the click column, Shift and Ctrl with them,
// a dragged selection, Shift with the arrow keys, select-all and a paste make of it.
#include "detail/model/LineSelection.h"

#include <gtest/gtest.h>
#include <set>

namespace detail {
namespace {

using namespace pointer_keys;

// Checks LineSelection as a plain object, without a document or an estimate: Make brings it into
// one of these starting states, a test applies one or more actions, and the mode, the ends and the
// marked lines are compared. A selection is either dragged, from Begin through DragTo to Finish,
// or made at once by ExtendTo, SelectAll, SelectOne or SetMade. The ends and the marked lines are
// separate: a made selection can have gaps between its ends, and a plain drag marks nothing until
// the release.
enum class Start { None, Dragging2, Made2To4, Made4To2, Made2To4Without3 };

LineSelection Make(Start start)
{
    LineSelection s;
    switch (start) {
    case Start::None:
        break;
    case Start::Dragging2:
        s.Begin(2);
        break;
    case Start::Made2To4:
        s.ExtendTo(2, 4);
        break;
    case Start::Made4To2:
        s.ExtendTo(4, 2);
        break;
    case Start::Made2To4Without3:
        s.ExtendTo(2, 4);
        s.Click(kCtrl, 3, 3);
        break;
    }
    return s;
}

// A press in the click column: Begin, the cursor moves to the line, Click.
TEST(LineSelection, PressesInTheClickColumn)
{
    struct Case
    {
        const char* what;
        Start start;
        unsigned keys;
        long line;
        // The line the cursor was on before the press. Shift without a made selection starts
        // there: cursor on 2 and a press on 5 select 2 to 5.
        long cursorBefore;
        // 1 while the selection is dragged, 2 once it is made.
        int mode;
        long first;
        long last;
        std::set<long> marked;
    };
    // Shift from the cursor line marks its lines at once although the mode is still 1, while a
    // plain press leaves the marks empty. With Ctrl the button state decides: from 2 to 4, a click
    // on 7 adds 7 alone, but with the button held 5 and 6 are marked too. The ends become 2 and 7
    // both times.
    const Case cases[] = {
        {"plain press starts a dragged selection", Start::None, kLeft, 3, 0, 1, 3, 3, {}},
        {"plain press ends a made selection", Start::Made2To4, kLeft, 6, 3, 1, 6, 6, {}},
        {"Shift: from the cursor line down", Start::None, kLeft | kShift, 5, 2, 1, 2, 5, {2, 3, 4, 5}},
        {"Shift: from the cursor line up, in order",
         Start::None,
         kLeft | kShift,
         1,
         4,
         1,
         1,
         4,
         {1, 2, 3, 4}},
        {"Shift on a made selection extends it",
         Start::Made2To4,
         kLeft | kShift,
         7,
         3,
         2,
         2,
         7,
         {2, 3, 4, 5, 6, 7}},
        {"Shift above a selection made upward",
         Start::Made4To2,
         kLeft | kShift,
         0,
         2,
         2,
         0,
         4,
         {0, 1, 2, 3, 4}},
        {"Ctrl-click takes a line out", Start::Made2To4, kCtrl, 3, 4, 2, 2, 4, {2, 4}},
        {"Ctrl-click puts it back", Start::Made2To4Without3, kCtrl, 3, 4, 2, 2, 4, {2, 3, 4}},
        {"Ctrl-click below adds one line", Start::Made2To4, kCtrl, 7, 4, 2, 2, 7, {2, 3, 4, 7}},
        {"Ctrl-click above adds one line", Start::Made2To4, kCtrl, 0, 4, 2, 0, 4, {0, 2, 3, 4}},
        {"Ctrl with the button held extends",
         Start::Made2To4,
         kLeft | kCtrl,
         7,
         4,
         2,
         2,
         7,
         {2, 3, 4, 5, 6, 7}},
        {"Ctrl while dragging extends from the cursor", Start::Dragging2, kCtrl, 5, 3, 1, 3, 5, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        LineSelection s = Make(c.start);
        s.Begin(c.line);
        s.Click(c.keys, c.line, c.cursorBefore);
        EXPECT_EQ(s.mode(), c.mode) << c.what;
        EXPECT_EQ(s.first(), c.first) << c.what;
        EXPECT_EQ(s.last(), c.last) << c.what;
        EXPECT_EQ(s.marked(), c.marked) << c.what;
    }
}

TEST(LineSelection, DraggedSelectionIsMadeOnRelease)
{
    LineSelection s;
    s.Begin(5);
    s.DragTo(3);
    s.DragTo(2);
    EXPECT_EQ(s.mode(), LineSelection::kDragging);
    EXPECT_TRUE(s.Shows(4)); // drawn from its range while dragged
    EXPECT_FALSE(s.Shows(6));
    EXPECT_TRUE(s.Finish(1)); // the release takes the cursor line
    EXPECT_EQ(s.mode(), LineSelection::kMade);
    // Finish puts the ends in order: the drag went up from 5 to 1, yet first is 1 and last is 5.
    // ExtendTo does not do this.
    EXPECT_EQ(s.first(), 1);
    EXPECT_EQ(s.last(), 5);
    EXPECT_EQ(s.marked(), (std::set<long>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(s.Finish(9)); // a made selection stays
    EXPECT_EQ(s.last(), 5);
    EXPECT_TRUE(s.Clear());
    // The second call finds nothing left to clear and says so.
    EXPECT_FALSE(s.Clear());
    EXPECT_EQ(s.first(), -1);
    EXPECT_TRUE(s.marked().empty());
}

TEST(LineSelection, ShiftWithArrowKeys)
{
    LineSelection s;
    s.ExtendTo(3, 3); // the first Shift+Down selects the cursor line
    EXPECT_EQ(s.marked(), (std::set<long>{3}));
    // The first argument counts only while nothing is selected, so 4 is ignored here and the
    // selection still starts at 3.
    s.ExtendTo(4, 5); // later ones keep the first line
    EXPECT_EQ(s.first(), 3);
    EXPECT_EQ(s.last(), 5);
    // The marks are made anew from 3 to 1, so 4 and 5 drop out. first and last keep the direction;
    // code that needs them in order takes low and high.
    s.ExtendTo(5, 1); // and cross it upward
    EXPECT_EQ(s.first(), 3);
    EXPECT_EQ(s.last(), 1);
    EXPECT_EQ(s.low(), 1);
    EXPECT_EQ(s.high(), 3);
    EXPECT_EQ(s.marked(), (std::set<long>{1, 2, 3}));
}

TEST(LineSelection, WhichLinesTheCommandsAndMenusActOn)
{
    struct Case
    {
        Start start;
        long line;
        bool inRange;
        bool holds;
        bool shows;
    };
    const Case cases[] = {
        {Start::None, 3, false, false, false},
        {Start::Dragging2, 2, false, false, true},
        {Start::Made2To4, 3, true, true, true},
        {Start::Made4To2, 3, true, true, true},
        {Start::Made2To4, 5, false, false, false},
        {Start::Made2To4Without3, 3, true, false, false}, // a right click there acts on line 3 alone
        {Start::Made2To4Without3, 4, true, true, true},
    };
    for (const Case& c : cases) {
        const LineSelection s = Make(c.start);
        EXPECT_EQ(s.InRange(c.line), c.inRange) << static_cast<int>(c.start) << " " << c.line;
        EXPECT_EQ(s.Holds(c.line), c.holds) << static_cast<int>(c.start) << " " << c.line;
        EXPECT_EQ(s.Shows(c.line), c.shows) << static_cast<int>(c.start) << " " << c.line;
    }

    struct RangeCase
    {
        Start start;
        long first;
        long last;
    };
    // Range falls back to the given line, here 7, unless a selection is made; a drag in progress
    // does not count. For a made selection it gives the ends in order, 2 and 4.
    const RangeCase ranges[] = {{Start::None, 7, 7}, {Start::Dragging2, 7, 7}, {Start::Made4To2, 2, 4}};
    for (const RangeCase& c : ranges) {
        long first = 0;
        long last = 0;
        Make(c.start).Range(7, &first, &last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(LineSelection, SelectAllOneAndMade)
{
    LineSelection s;
    s.SelectAll(0);
    EXPECT_EQ(s.mode(), LineSelection::kNone);
    s.SelectAll(3);
    EXPECT_EQ(s.marked(), (std::set<long>{0, 1, 2}));
    EXPECT_EQ(s.last(), 2);
    s.SelectOne(6);
    EXPECT_EQ(s.marked(), (std::set<long>{6}));
    s.SetMade(9, 4);
    EXPECT_EQ(s.first(), 4);
    EXPECT_EQ(s.last(), 9);
    EXPECT_EQ(s.mode(), LineSelection::kMade);
}

TEST(LineSelection, PasteTakesTheSelectionOrTheCursorLine)
{
    LineSelection none;
    // Without a selection the mode stays as it is, but low gives the cursor line as the place for
    // the paste. Of the three starts, only the dragged one returns true.
    EXPECT_FALSE(none.TakeForPaste(6));
    EXPECT_EQ(none.mode(), LineSelection::kNone);
    EXPECT_EQ(none.low(), 6);

    LineSelection dragged = Make(Start::Dragging2);
    EXPECT_TRUE(dragged.TakeForPaste(5)); // a dragged selection is made at the cursor line
    EXPECT_EQ(dragged.mode(), LineSelection::kMade);
    EXPECT_EQ(dragged.low(), 2);
    EXPECT_EQ(dragged.high(), 5);

    LineSelection made = Make(Start::Made4To2);
    EXPECT_FALSE(made.TakeForPaste(9));
    EXPECT_EQ(made.low(), 2);
    EXPECT_EQ(made.high(), 4);
}

} // namespace
} // namespace detail
