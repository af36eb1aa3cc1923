// Whether the cell being edited takes a text from the unit or word ledger.
#include "detail/model/InsertionRule.h"

namespace detail {

bool IsLeftAlignedTextColumn(const EstColumnData& column)
{
    return column.inputKind == kInputText;
}

bool CellTakesInsertion(const CellInsertionState& s)
{
    if (s.ledgerForm || s.readOnlyFile || s.editorReadOnly)
        return false;
    if (!s.leftAligned)
        return false;
    // Text put into an editor the commit would not store (not shown, or still holding another cell's
    // text) would be lost while the ledger reported it inserted.
    if (!s.editorShown || !s.editorOnCell)
        return false;
    return !s.linesSelected && !s.moving && !s.busy;
}

} // namespace detail
