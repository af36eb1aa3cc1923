// A range mark that paste, move and conversion take off a line and put back later.
#pragma once

// Kept by value in the caller's list; the list owns its elements.
struct CLineFlagData
{
    // The line's Order1 in its node when paste remembers the mark, its ListID when a move does.
    long m_key = 0;
    // The LineFlag1 value the line had: 2 sub-subtotal start, 3 sub-subtotal end,
    // 4 unit-price range start, 5 unit-price range end.
    long m_mark = 0;
    // The line's UpperID (set by paste).
    long m_node = 0;
};
