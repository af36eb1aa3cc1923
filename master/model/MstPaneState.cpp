// The pane's states (see MstPaneState.h).
#include "master/model/MstPaneState.h"

namespace master {

MstPaneState::Attach MstPaneState::attach(Slot kind)
{
    Attach result;
    if (kind == Slot::Tree) {
        result.store = !treeHeld;
        // The first tree shown gets the focus through the open that brought it; a switch back from
        // the lines moves it once the switch has settled.
        result.focusTimer = detailHeld ? kTreeFocusTimer : 0;
        treeHeld = true;
        mode = TreeShown;
    } else if (kind == Slot::Lines) {
        result.store = !detailHeld;
        result.focusTimer = kLinesFocusTimer;
        detailHeld = true;
        mode = DetailShown;
    }
    return result;
}

void MstPaneState::release()
{
    treeHeld = false;
    detailHeld = false;
}

MstPaneState::Slot MstPaneState::shown() const
{
    if (mode == TreeShown && treeHeld)
        return Slot::Tree;
    if (mode == DetailShown && detailHeld)
        return Slot::Lines;
    return Slot::None;
}

MstPaneState::Slot MstPaneState::targetOf(int command) const
{
    const Slot view = shown();
    switch (command) {
    case kCmdOpenSelected:
        // The tree opens the node selected there; from the lines too (the tree stays selected).
        return view != Slot::None && treeHeld ? Slot::Tree : Slot::None;
    case kCmdUpper:
    case kCmdLower:
    case kCmdEditCopy:
        return view;
    case kCmdLineCopy:
        return view == Slot::Lines ? Slot::Lines : Slot::None;
    default:
        return Slot::None;
    }
}

bool MstPaneState::handledByPane(int command)
{
    return command == kCmdOpenMaster || command == kCmdShowTree || command == kCmdEditCut ||
           command == kCmdEditClear;
}

} // namespace master
