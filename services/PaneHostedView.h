// What the tree pane needs of the views it hosts: the estimate's tree view and its detail view.
#pragma once

#include <string>

namespace services {

// Implemented by the views that can be moved into the tree pane (alongside framework::View).
class PaneHostedView
{
public:
    enum class Kind { Tree, Detail };

    virtual ~PaneHostedView() = default;
    virtual Kind paneViewKind() const = 0;
    // Told when the view is moved into the pane (true) or given back to its own frame (false).
    virtual void setInPane(bool inPane) { m_inPane = inPane; }
    bool isInPane() const { return m_inPane; }
    // The name of the pending undo step ("" when none) and whether there is one.
    virtual std::string GetUndoText() const { return {}; }
    virtual bool CanUndo() const { return false; }
    // Before the pending step is undone: false when the user declines. A step whose undo would also
    // take back what was changed after it asks first; a go-ahead holds for the undo that follows.
    virtual bool ConfirmUndo() { return true; }
    // A tree view newly moved into the pane loads its saved window data (the file's KoSyuWinDt row of
    // the tree window) and lays itself out again.
    virtual void RestorePanePlacement() {}

private:
    bool m_inPane = false;
};

} // namespace services
