// LineSelection: the lines the user selected in the detail grid, and what a click in the click column,
// a Shift- or Ctrl-click, a dragged selection, Shift with the arrow and page keys, select-all and a
// paste do to them. Window-free: the view moves the cursor and repaints around these calls.
#pragma once

#include <set>

namespace detail {

// The button and key bits of a mouse message (the view's grid handlers pass them as they come).
namespace pointer_keys {
constexpr unsigned kLeft = 1, kRight = 2, kShift = 4, kCtrl = 8;
} // namespace pointer_keys

class LineSelection
{
public:
    enum Mode : int {
        kNone = 0,     // no selection: the commands act on the cursor line
        kDragging = 1, // the left button is held in the click column: the range follows the pointer
        kMade = 2,     // a made selection: first..last, the marked lines those drawn selected
    };

    int mode() const { return m_mode; }
    // The ends as they were set: first may lie below last.
    long first() const { return m_first; }
    long last() const { return m_last; }
    long low() const { return m_first < m_last ? m_first : m_last; }
    long high() const { return m_first < m_last ? m_last : m_first; }
    const std::set<long>& marked() const { return m_marked; }

    // Whether line lies within a made selection's range.
    bool InRange(long line) const { return m_mode == kMade && line >= low() && line <= high(); }
    // Whether a right click on line acts on the made selection: within its range and marked (a
    // selection without marks holds its whole range).
    bool Holds(long line) const { return InRange(line) && (m_marked.empty() || m_marked.count(line) != 0); }
    // Whether the grid draws line selected.
    bool Shows(long line) const;
    // The selected lines of a made selection, else the cursor line alone.
    void Range(long cursorLine, long* first, long* last) const;

    // Ends the selection; true when there was one (the grid repaints).
    bool Clear();
    // A press in the click column: a dragged selection starts on line when there is none. The view
    // then moves the cursor to the line and calls Click.
    void Begin(long line);
    // What the press in the click column on line does once the cursor moved there (cursorBefore: the
    // cursor line before the press). keys: pointer_keys bits. Plain: a dragged selection of line
    // alone. Shift or Ctrl: the range from the cursor line before (while dragging) or from the made
    // selection's first line to line, all marked. Ctrl on a made selection with the left button up
    // (a Ctrl-click, not a held press): toggles line alone.
    void Click(unsigned keys, long line, long cursorBefore);
    // The pointer of a dragged selection over line.
    void DragTo(long line) { m_last = line; }
    // The release of a dragged selection: made from its first line to cursorLine, in order, all
    // marked. False when no selection was being dragged.
    bool Finish(long cursorLine);
    // Shift with an arrow or page key: a made selection from its first line (anchor when there is
    // none) to line, all marked.
    void ExtendTo(long anchor, long line);
    // A made selection of line alone.
    void SelectOne(long line);
    // A made selection of lines 0..count-1 (nothing when count is not positive).
    void SelectAll(long count);
    // A made selection of first..last in order; the marks stay as they are.
    void SetMade(long first, long last);
    // Before a paste: without a selection the paste goes to cursorLine; a dragged selection is made
    // there (its marks stay). True when a dragged selection was made (its scrolling stops).
    bool TakeForPaste(long cursorLine);

private:
    void MarkRange();

    int m_mode = kNone;
    long m_first = -1;
    long m_last = -1;
    std::set<long> m_marked;
};

} // namespace detail
