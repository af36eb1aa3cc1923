/*
 * Turns button, move and timer events on the detail grid into outcomes that the caller carries
 * out. Press records the press point and drops any earlier pending drag; when it answers kClick,
 * the caller runs Click, which may arm a drag that Move starts once the pointer has gone far
 * enough and Release discards. The selection is only read here, and its mode decides between
 * clicking, dragging lines and extending the selection. An outcome therefore has to be applied to
 * the selection before the next event is passed in.
 */
#include "detail/model/GridPointer.h"

#include "detail/model/EstColumnData.h"

#include <cstdlib>

namespace detail {

namespace {

PointerOutcome StepOf(PointerOutcome::Step step, long line = -1, int sub = 0)
{
    PointerOutcome out;
    out.step = step;
    out.line = line;
    out.sub = sub;
    return out;
}

} // namespace

// The press point and drag state are reset before anything is decided, so Click has to run after
// Press: a drag it armed earlier would be erased here.
PointerOutcome GridPointer::Press(int x, int y, bool right, const PointerHit& hit,
                                  const LineSelection& selection, bool moving, int longPressMs)
{
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    m_dragPending = 0;
    m_dragStarted = false;
    (right ? m_rightDown : m_leftDown) = true;
    const int id = hit.onCell ? hit.columnId : -1;
    const bool clickOrFlag = id == kColClick || id == kColFlag;
    if (!right) {
        if (clickOrFlag)
            return StepOf(PointerOutcome::kClick);
        // Elsewhere the press may become a long press; on a made selection it waits for it.
        PointerOutcome out =
            StepOf(selection.mode() != LineSelection::kMade ? PointerOutcome::kClick : PointerOutcome::kNone);
        out.longPressMs = longPressMs;
        return out;
    }
    if (!hit.onCell)
        return {};
    if (moving)
        return StepOf(PointerOutcome::kCancelMove);
    // The menu a right click opens acts on the clicked line: a line outside the made selection ends
    // it and becomes the current line (in the click and flag columns the one selected line).
    const bool inSelection = selection.Holds(hit.line);
    if (clickOrFlag) {
        // The drag is armed even for a line outside the selection, since the outcome below first
        // makes that line the selected one.
        if (id == kColClick)
            m_dragPending = 2;
        return inSelection ? PointerOutcome{} : StepOf(PointerOutcome::kSelectLineAlone, hit.line);
    }
    if (inSelection) {
        PointerOutcome out;
        out.longPressMs = longPressMs;
        return out;
    }
    return StepOf(PointerOutcome::kClearAndCursorTo, hit.line, id == kColCode ? 0 : hit.sub);
}

ClickOutcome GridPointer::Click(unsigned keys, const PointerHit& hit, const LineSelection& selection,
                                bool moving)
{
    using namespace pointer_keys;
    ClickOutcome out;
    if (!hit.onCell)
        return out;
    out.line = hit.line;
    if (moving) {
        out.step = ClickOutcome::kMoveLinesTo;
        out.line = LineMoveTarget(hit.line, hit.sub);
        return out;
    }
    switch (hit.columnId) {
    case kColClick:
        // With Shift or Ctrl held, a press inside the selection changes the selection instead of
        // arming a drag.
        if (selection.InRange(hit.line) && !(keys & (kShift | kCtrl))) {
            m_dragPending = (keys & kRight) ? 2 : 1; // a drag begins once the pointer moves
            out.step = ClickOutcome::kPendDrag;
            return out;
        }
        out.step = ClickOutcome::kSelect;
        return out;
    case kColFlag:
        out.step = ClickOutcome::kCursorTo;
        // A press on a marked line keeps the selection; on an unmarked line it ends it.
        out.clearSelection = selection.marked().count(hit.line) == 0;
        return out;
    default:
        out.step = ClickOutcome::kCursorTo;
        out.sub = hit.columnId == kColCode || hit.columnId == kColNo ? 0 : hit.sub;
        out.clearSelection = selection.mode() == LineSelection::kMade;
        out.userMove = true;
        return out;
    }
}

PointerOutcome GridPointer::LongPress(const PointerHit& hit, const LineSelection& selection, bool buttonDown)
{
    // Acts only while the left button is still held near where it went down.
    if (!buttonDown)
        m_leftDown = false; // its release was lost
    // The slop holds for each axis alone: 4 pixels right and 4 down still count as holding still,
    // 5 on either axis do not.
    if (!m_leftDown || std::abs(m_lastX - m_pressX) >= kLongPressSlop ||
        std::abs(m_lastY - m_pressY) >= kLongPressSlop || !hit.onCell)
        return {};
    if (selection.mode() == LineSelection::kNone)
        return StepOf(PointerOutcome::kClickInClickColumn);
    if (selection.mode() != LineSelection::kMade)
        return {};
    if (!selection.InRange(hit.line))
        return StepOf(PointerOutcome::kClearAndClickInClickColumn);
    // Cleared so that the next Move cannot start a second drag for the same press.
    m_dragPending = 0;
    PointerOutcome out = StepOf(PointerOutcome::kStartDrag);
    out.dragButton = 1;
    return out;
}

PointerOutcome GridPointer::Move(int x, int y, unsigned keys, int dragDistance, int headerBottom,
                                 int gridHeight, const PointerHit& hit, long cursorLine,
                                 const LineSelection& selection)
{
    m_lastX = x;
    m_lastY = y;
    // The two axes are added: with a drag distance of 4, moving 2 right and 2 down is enough.
    // m_dragStarted then stays set until the next Press, so Release can tell a drag from a click.
    if (m_dragPending && !m_dragStarted && std::abs(x - m_pressX) + std::abs(y - m_pressY) >= dragDistance) {
        PointerOutcome out = StepOf(PointerOutcome::kStartDrag);
        out.dragButton = m_dragPending;
        m_dragStarted = true;
        m_dragPending = 0;
        return out;
    }
    if (selection.mode() != LineSelection::kDragging || !(keys & pointer_keys::kLeft))
        return {};
    // The height is tested before the hit, so that leaving the rows scrolls whatever the hit test
    // reported there.
    if (y < headerBottom)
        return StepOf(PointerOutcome::kSelectionScrollUp);
    if (y >= gridHeight)
        return StepOf(PointerOutcome::kSelectionScrollDown);
    if (!hit.onCell || hit.line == cursorLine)
        return StepOf(PointerOutcome::kSelectionHold);
    return StepOf(PointerOutcome::kSelectionFollow, hit.line);
}

PointerOutcome GridPointer::Release(unsigned keys, bool right, const PointerHit& hit,
                                    const LineSelection& selection)
{
    using namespace pointer_keys;
    (right ? m_rightDown : m_leftDown) = false;
    // Taken before the reset, because the test for an unused left drag below still needs it.
    const int pending = m_dragPending;
    m_dragPending = 0;
    // After a right-button drag the release belongs to the drop, so no menu opens.
    if (right)
        return m_dragStarted ? PointerOutcome{} : StepOf(PointerOutcome::kContextMenu);
    if (pending == 1 && !m_dragStarted) {
        // A click into the made selection that did not become a drag ends the selection.
        return StepOf(PointerOutcome::kClearSelection);
    }
    const unsigned mods = keys & (kShift | kCtrl);
    // This is the click that Press held back on a made selection. The click and flag columns are
    // left out because Press already answered kClick there.
    if (selection.mode() == LineSelection::kMade && mods != kShift && mods != kCtrl && !m_dragStarted &&
        hit.onCell && hit.columnId != kColClick && hit.columnId != kColFlag)
        return StepOf(PointerOutcome::kClick);
    if (selection.mode() == LineSelection::kDragging)
        return StepOf(PointerOutcome::kFinishSelection);
    return {};
}

} // namespace detail
