// The rules of a master's tree shown for reference in the master ledger pane "原本台帳": which of its
// commands it offers. The pane is tabbed with the others, so whether it is shown changes as the user
// moves between panes; the reference commands follow it.
#pragma once

#include "tree/model/TreeNode.h"

#include <optional>

namespace tree {

struct PaneUseState
{
    // The view is a master's tree shown for reference in the master ledger pane.
    bool inLedgerPane = false;
    // The kind of the selected node; nullopt: nothing is selected.
    std::optional<NodeKind> selected;
    // The master ledger pane is shown.
    bool ledgerPaneVisible = false;
};

// A view outside the master ledger pane: always. In it: a node other than "概要" is selected and the
// pane is shown. The caret moves (156, 153), copy and the window arrangement (57650-57652) follow it.
bool CanUseInPane(const PaneUseState& s);

// Copy of the tree (57634, 33227). In the master ledger pane: CanUseInPane, and the selected node is
// the top work type or lies under it (not "概要", the cover node or a cover). Elsewhere: a work type or
// a cover.
bool TreeCopyEnabled(const PaneUseState& s);

} // namespace tree
