// TreeMenuRules: which popup of the tree's context menu a right-click opens, and which of its entries
// are enabled, decided without a window.
#pragma once

#include "tree/model/TreeNode.h"

#include <optional>

namespace tree {

// The menu resources: 547 for files opened for editing or not in a pane, 526 for a master shown for
// reference in the master-ledger pane.
inline constexpr int kTreeMenuEdit = 547;
inline constexpr int kTreeMenuReference = 526;

// Menu kinds remembered for the help commands.
inline constexpr int kMenuKindWorkType = 0;
inline constexpr int kMenuKindCover = 1;
inline constexpr int kMenuKindSummary = 2;
inline constexpr int kMenuKindCoverNode = 4;

struct TreeMenuChoice
{
    int resource = kTreeMenuEdit;
    int position = -1; // the popup's position in the resource; -1: no menu
    int kind = -1;     // one of kMenuKind*
};

// hitKind: the kind of the item whose icon or label was hit (nullopt: no item hit);
// caretHasParent: the caret is below the root level (a work type other than the top one).
TreeMenuChoice ChooseTreeMenu(bool referenceMaster, std::optional<NodeKind> hitKind, bool caretHasParent);

struct TreeMenuState
{
    bool workTypeMenu = false; // the chosen menu is the work-type one (positions 0 or 7)
    bool caretHasParent = false;
    bool caretHasChild = false;
    int caretDepth = 0; // the top work type has depth 1
    bool multiMark = false;
    bool openForEdit = true;
    bool readOnly = false;
    bool canUndo = false;
    bool clipboardHasCover = false;
};

// The enabling of a menu entry of a view in a pane; nullopt for entries this table does not rule (their
// command's own update rule decides).
std::optional<bool> TreeMenuEntryEnabled(int command, const TreeMenuState& state);

// The context-help commands: help on the caret's item (32849) and on the item's commands (32913),
// both shown next to the caret, and help on the menu itself at the menu's point (32914).
inline constexpr int ID_HELP_TREE_ITEM = 32849;
inline constexpr int ID_HELP_TREE_COMMANDS = 32913;
inline constexpr int ID_HELP_TREE_MENU = 32914;

// The help topic of a context-help command for the kind of the last context menu; nullopt: the
// command shows nothing for that kind (or is no context-help command).
std::optional<int> ContextHelpTopic(int command, int menuKind);

} // namespace tree
