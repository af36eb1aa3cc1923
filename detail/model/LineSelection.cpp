/*
 * Keeps the selection as a mode, two end lines and a set of marked lines. A press goes through
 * Begin and then Click, pointer moves shift the last end, and Finish turns the drag into a made
 * selection. The keyboard and select-all calls make one directly. The ends may stand in reverse
 * order, so readers go through low and high.
 */
#include "detail/model/LineSelection.h"

#include "detail/model/CellStyle.h"

#include <algorithm>
#include <utility>

namespace detail {

bool LineSelection::Shows(long line) const
{
    return IsLineSelected(m_mode, line, m_marked.count(line) != 0, low(), high());
}

void LineSelection::Range(long cursorLine, long* first, long* last) const
{
    if (m_mode == kMade) {
        *first = low();
        *last = high();
    } else {
        *first = *last = cursorLine;
    }
}

bool LineSelection::Clear()
{
    const bool had = m_mode != kNone;
    m_mode = kNone;
    m_first = m_last = -1;
    m_marked.clear();
    return had;
}

void LineSelection::Begin(long line)
{
    if (m_mode != kNone)
        return;
    m_mode = kDragging;
    m_first = m_last = line;
}

void LineSelection::Click(unsigned keys, long line, long cursorBefore)
{
    using namespace pointer_keys;
    // A plain press drops any earlier selection and its marks before a new drag starts.
    if (!(keys & (kCtrl | kShift))) {
        Clear();
        m_mode = kDragging;
        m_first = m_last = line;
        return;
    }
    if (m_mode == kMade && (keys & kCtrl) && !(keys & kLeft)) {
        // Ctrl+click: one line in or out of the made selection.
        if (!m_marked.erase(line))
            m_marked.insert(line);
        m_first = std::min({m_first, m_last, line});
        m_last = std::max({m_first, m_last, line});
        return;
    }
    m_marked.clear();
    // Begin has already set m_first to the pressed line, so the range start is taken from the old
    // cursor: cursor 3 and a Shift-press on 8 mark 3..8. Without Begin, m_first could still be -1.
    if (m_mode == kDragging)
        m_first = cursorBefore;
    m_last = line;
    if (m_first > m_last)
        std::swap(m_first, m_last);
    MarkRange();
}

bool LineSelection::Finish(long cursorLine)
{
    if (m_mode != kDragging)
        return false;
    m_mode = kMade;
    m_last = cursorLine;
    if (m_first > m_last)
        std::swap(m_first, m_last);
    m_marked.clear();
    MarkRange();
    return true;
}

// The ends are not swapped, so m_first stays the fixed end: from anchor 5, going to 7 marks 5..7,
// and then going to 3 marks 3..5.
void LineSelection::ExtendTo(long anchor, long line)
{
    if (m_mode == kNone)
        m_first = anchor;
    m_mode = kMade;
    m_last = line;
    m_marked.clear();
    MarkRange();
}

void LineSelection::SelectOne(long line)
{
    m_mode = kMade;
    m_first = m_last = line;
    m_marked = {line};
}

void LineSelection::SelectAll(long count)
{
    if (count <= 0)
        return;
    m_mode = kMade;
    m_first = 0;
    m_last = count - 1;
    m_marked.clear();
    MarkRange();
}

void LineSelection::SetMade(long first, long last)
{
    m_mode = kMade;
    m_first = std::min(first, last);
    m_last = std::max(first, last);
}

bool LineSelection::TakeForPaste(long cursorLine)
{
    // The mode stays kNone here; only the ends move to the cursor line.
    if (m_mode == kNone) {
        m_first = m_last = cursorLine;
        return false;
    }
    if (m_mode != kDragging)
        return false;
    m_mode = kMade;
    m_last = cursorLine;
    return true;
}

// Adds to the marks without removing old ones, so callers clear the set first. Both ends are
// included.
void LineSelection::MarkRange()
{
    for (long l = low(); l <= high(); ++l)
        m_marked.insert(l);
}

} // namespace detail
