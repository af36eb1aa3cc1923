/*
 * Maps a right-click on the tree to a popup, and commands to their enabled state or help topic,
 * from plain values alone. The kind that ChooseTreeMenu returns is what ContextHelpTopic expects
 * as menuKind, and its position tells whether TreeMenuState::workTypeMenu holds. Nothing is kept
 * here, so the caller carries these results from one call to the next.
 */
#include "tree/model/TreeMenuRules.h"

namespace tree {

namespace {
// The top work type counts as 1, so a caret at depth 8 can still take a level inside it and one at
// 9 cannot.
constexpr int kDeepestDepth = 9;
} // namespace

TreeMenuChoice ChooseTreeMenu(bool referenceMaster, std::optional<NodeKind> hitKind, bool caretHasParent)
{
    TreeMenuChoice c;
    c.resource = referenceMaster ? kTreeMenuReference : kTreeMenuEdit;
    if (!hitKind)
        return c; // position 5 holds a plain item: no menu
    switch (*hitKind) {
    case NodeKind::Summary:
        c.position = 2;
        c.kind = kMenuKindSummary;
        break;
    case NodeKind::CoverRoot:
        c.position = 4;
        c.kind = kMenuKindCoverNode;
        break;
    case NodeKind::Cover:
        c.position = 1;
        c.kind = kMenuKindCover;
        break;
    case NodeKind::WorkType:
        // The caret, not the hit item, tells the top work type (7) from the lower ones (0).
        c.position = caretHasParent ? 0 : 7;
        c.kind = kMenuKindWorkType;
        break;
    }
    if (referenceMaster) {
        // The reference menu has popups at 0 (work types), 2 (summary) and 3 (toolbar) only.
        if (c.position == 7)
            c.position = 0;
        // Covers (1) and the cover node (4) end here; clearing kind as well leaves
        // ContextHelpTopic without an item topic.
        if (c.position != 0 && c.position != 2) {
            c.position = -1;
            c.kind = -1;
        }
    }
    return c;
}

std::optional<bool> TreeMenuEntryEnabled(int command, const TreeMenuState& s)
{
    switch (command) {
    case 33217: // above
    case 33218: // below
        return s.caretHasParent && s.workTypeMenu && !s.multiMark;
    case 33221: // inside
        return !s.caretHasChild && s.workTypeMenu && !s.multiMark && s.caretDepth < kDeepestDepth;
    case 33223: // delete
    case 32815: // open
        return !s.multiMark;
    case 33231: // undo
        return s.openForEdit && !s.readOnly && s.canUndo;
    case 33230: // paste a cover: into a file open for writing
        return s.clipboardHasCover && s.openForEdit && !s.readOnly;
    default:
        return std::nullopt;
    }
}

std::optional<int> ContextHelpTopic(int command, int menuKind)
{
    switch (command) {
    case ID_HELP_TREE_ITEM:
        switch (menuKind) {
        case kMenuKindWorkType:
            return 344;
        case kMenuKindCover:
            return 348;
        case kMenuKindSummary:
            return 346;
        case kMenuKindCoverNode:
            return 347;
        default:
            return std::nullopt;
        }
    case ID_HELP_TREE_COMMANDS:
        // Covers and the cover node have an item topic but none for commands.
        if (menuKind == kMenuKindWorkType)
            return 597;
        if (menuKind == kMenuKindSummary)
            return 599;
        return std::nullopt;
    case ID_HELP_TREE_MENU:
        return 601;
    default:
        return std::nullopt;
    }
}

} // namespace tree
