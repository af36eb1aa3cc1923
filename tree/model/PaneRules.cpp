/*
 * Decides from a passed-in state which commands a tree offers; the copy rule builds on the pane
 * rule, which proves a selection before its kind is read.
 */
#include "tree/model/PaneRules.h"

namespace tree {

bool CanUseInPane(const PaneUseState& s)
{
    if (!s.inLedgerPane)
        return true;
    return s.selected && *s.selected != NodeKind::Summary && s.ledgerPaneVisible;
}

bool TreeCopyEnabled(const PaneUseState& s)
{
    if (s.inLedgerPane)
        return CanUseInPane(s) && *s.selected == NodeKind::WorkType;
    return s.selected && (*s.selected == NodeKind::WorkType || *s.selected == NodeKind::Cover);
}

} // namespace tree
