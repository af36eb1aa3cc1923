// InsertionRule: whether the cell being edited in a detail view takes a text inserted from the unit or
// word ledger. Window-free, so the whole table is tested on its own; the view only gathers the state.
#pragma once

#include "detail/model/EstColumnData.h"

namespace detail {

// The columns whose cells show their text left-aligned: the text columns No, 名称, 摘要, 単位 and 備考.
// The figure columns are right-aligned; the click, flag, code and calculation-class columns take fixed
// inputs (marks, a code, one letter) and show no text of the user's.
bool IsLeftAlignedTextColumn(const EstColumnData& column);

// What the view knows when a ledger asks whether it may insert.
struct CellInsertionState
{
    bool ledgerForm = false;     // the master ledger's reference view (never edited)
    bool readOnlyFile = false;   // the file was opened read-only
    bool leftAligned = false;    // IsLeftAlignedTextColumn of the cursor column
    bool editorShown = false;    // the editor stands over the cursor cell ...
    bool editorOnCell = false;   // ... holding that cell's text, which the cell's commit stores
    bool editorReadOnly = false; // the editor is write-protected (sum cells, read-only files)
    bool linesSelected = false;  // lines are selected (the editor is down meanwhile)
    bool moving = false;         // a line move waits for its place
    bool busy = false;           // a commit or a line command runs
};

// True when an inserted text replaces the editor's selection and reaches the line with the cell's
// next commit: an ordinary detail window of a writable file, its editor shown and writable over a
// left-aligned text cell whose text it holds, and no line selection, move or commit under way.
bool CellTakesInsertion(const CellInsertionState& state);

} // namespace detail
