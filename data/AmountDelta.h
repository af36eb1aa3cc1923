// The record in which engine operations hand amount changes back to their callers.
#pragma once

#include "platform/currency/Currency.h"

// Six figures, all a valid 0 after construction. Storing a line sets the new and old amounts and
// adds the line's change to the two change figures; an operation on a range of lines uses one
// record per line and adds it into the caller's, so the caller ends with the change of the range.
struct AmountDelta
{
    platform::Currency m_change1; // change of amount 1 (estimate side), accumulated
    platform::Currency m_change2; // change of amount 2 (cost side), accumulated
    platform::Currency m_new1;    // new amount 1 of the row last stored
    platform::Currency m_new2;    // new amount 2 of the row last stored
    platform::Currency m_old1;    // old amount 1 of the row last stored
    platform::Currency m_old2;    // old amount 2 of the row last stored

    // Sets all six to a valid 0.
    void Clear();
    // Adds each figure of other to the figure in the same position (Currency addition: a sum out of
    // range becomes Invalid).
    void Add(const AmountDelta& other);
};
