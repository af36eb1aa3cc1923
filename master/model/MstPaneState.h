// What the master ledger pane shows and which view a command goes to, without widgets.
#pragma once

namespace master {

struct MstPaneState
{
    bool treeHeld = false;   // a tree view of the master is hosted
    bool detailHeld = false; // a line view is hosted
    int mode = 0;            // 0 nothing shown, 1 the tree, 2 the lines
};

} // namespace master
