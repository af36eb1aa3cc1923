// LineTotals: the running totals of a walk over a node's lines, and the figures of one recalculated
// line, as seven pairs (estimate side, cost side).
#pragma once

#include "platform/currency/Currency.h"

// All fourteen values are a valid 0 after construction and Clear.
struct LineTotals
{
    platform::Currency m_Quantity1, m_Quantity2;   // pair 1
    platform::Currency m_Pair2_1, m_Pair2_2;       // pair 2, cleared and added with the others
    platform::Currency m_UnitPrice1, m_UnitPrice2; // pair 3
    platform::Currency m_Pair4_1, m_Pair4_2;       // pair 4, cleared and added with the others
    platform::Currency m_Amount1, m_Amount2;       // pair 5
    platform::Currency m_OldAmount1, m_OldAmount2; // pair 6: the amount before the recalculation
    platform::Currency m_Pair7_1, m_Pair7_2;       // pair 7, cleared and added with the others

    void Clear();
    // Adds every value of other to the value in the same position (a sum out of range is Invalid).
    void Add(const LineTotals& other);
};
