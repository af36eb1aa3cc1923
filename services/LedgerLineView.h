// The line view of the master ledger pane as the master's tree and the pane see it: it shows the lines
// of another work type of the same master in place (no new window) and tells which one it shows. The
// detail view in its ledger form implements it.
#pragma once

namespace services {

class LedgerLineView
{
public:
    virtual ~LedgerLineView() = default;

    // Shows the lines of work type listId of the master this view shows, in this same view.
    virtual void LoadLineList(long listId) = 0;
    // The work type whose lines are shown.
    virtual long shownListId() const = 0;
};

} // namespace services
