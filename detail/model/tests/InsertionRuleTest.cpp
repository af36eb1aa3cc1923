// Which cells of a detail view take a text from the unit or word ledger: the column alignment of both
// layouts, and the rule as one table over the view's state.
#include "detail/model/InsertionRule.h"

#include "detail/model/EstColumnData.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace detail {
namespace {

// Checks which cells take a text from a ledger, in two parts. The first runs
// IsLeftAlignedTextColumn over the column tables of both layouts. The second starts from a state
// that allows the insertion, spoils it in one or two ways per row, and asks CellTakesInsertion.
TEST(InsertionRule, TheLeftAlignedTextColumnsOfBothLayoutsAreNoNameSpecificationUnitAndRemarks)
{
    const std::set<int> text{kColNo, kColName, kColSpec, kColUnit, kColRemarks};
    for (const auto& table : {EstColumnTable(), MstColumnTable()})
        for (const EstColumnData& column : table)
            EXPECT_EQ(IsLeftAlignedTextColumn(column), text.count(column.id) == 1) << column.caption;
}

struct Row
{
    const char* what;
    // Gets the state that allows the insertion, so an empty lambda tests that state itself.
    std::function<void(CellInsertionState&)> change;
    bool takes;
};

TEST(InsertionRule, Table)
{
    const Row rows[] = {
        {"the editor on a writable text cell of a detail window", [](CellInsertionState&) {}, true},
        {"a figure column (right-aligned)", [](CellInsertionState& s) { s.leftAligned = false; }, false},
        {"the master ledger's reference view", [](CellInsertionState& s) { s.ledgerForm = true; }, false},
        {"a file opened read-only", [](CellInsertionState& s) { s.readOnlyFile = true; }, false},
        {"a write-protected cell (a sum)", [](CellInsertionState& s) { s.editorReadOnly = true; }, false},
        {"the editor hidden", [](CellInsertionState& s) { s.editorShown = false; }, false},
        {"the editor still holding another cell's text",
         [](CellInsertionState& s) { s.editorOnCell = false; }, false},
        {"lines selected", [](CellInsertionState& s) { s.linesSelected = true; }, false},
        {"a line move waiting for its place", [](CellInsertionState& s) { s.moving = true; }, false},
        {"a commit under way", [](CellInsertionState& s) { s.busy = true; }, false},
        {"read-only ledger view over a figure column",
         [](CellInsertionState& s) {
             // Two obstacles at once: the second must not cancel the first.
             s.ledgerForm = true;
             s.leftAligned = false;
         },
         false},
    };
    for (const Row& row : rows) {
        CellInsertionState state;
        // These three have to be true for an insertion. The remaining members keep their defaults,
        // which the first row shows to be no obstacle.
        state.leftAligned = true;
        state.editorShown = true;
        state.editorOnCell = true;
        row.change(state);
        EXPECT_EQ(CellTakesInsertion(state), row.takes) << row.what;
    }
}

} // namespace
} // namespace detail
