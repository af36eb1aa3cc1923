/*
 * Turns the facts of a drop into one action by testing refusals first, then a move within the
 * list, then the pastes, so the first condition that applies settles the result.
 */
#include "detail/model/DropDecision.h"

namespace detail {

namespace {
// A list at level 6 accepts a dragged depth of 2 (6 + 2 = 8) but refuses 3.
constexpr int kDeepestListLevel = 8;
constexpr int kInsert = 0x20;
} // namespace

DropDecision DecideDrop(const DropInput& in)
{
    DropDecision d;
    if (in.ledger || in.readOnly || (!in.estimateBlock && !in.masterBlock))
        return d;
    if (in.rightButton && in.menuChoice == kDropChoiceCancel)
        return d;
    // Plain lines fit any list; work-type lines need their chain of levels below the list.
    if (in.draggedWorkTypeDepth > 0 && in.listLevel + in.draggedWorkTypeDepth > kDeepestListLevel) {
        d.action = DropAction::RefuseDepth;
        d.message = "階層が深くなりすぎるので処理できません。";
        return d;
    }
    if (in.sameFile && in.parentOfTarget) {
        d.action = DropAction::RefuseParent;
        d.message = "ｺﾋﾟｰ元が親項目なので処理できません。";
        return d;
    }
    const bool move =
        in.rightButton ? in.menuChoice == kDropChoiceMove && !in.masterBlock : in.ctrl && !in.masterBlock;
    // Returns before sourceRemoves is set; otherwise the drag source would delete lines that had
    // only changed place.
    if (move && !in.branchBlock && in.sameFile && in.sameList) {
        d.action = DropAction::MoveInList;
        return d;
    }
    if (in.rightButton) {
        d.action = in.menuChoice == kDropChoicePasteEx ? DropAction::PasteExDialog : DropAction::Paste;
        d.flags = 0; // the menu's paste overwrites from the target line on
    } else {
        d.action = DropAction::Paste;
        d.flags = in.shift ? 0 : kInsert;
    }
    d.snapshotToOwnFile = in.sameFile;
    d.sourceRemoves = move;
    return d;
}

long DropTargetLine(long line, int sub, long lineCount)
{
    return sub == 1 && line < lineCount ? line + 1 : line;
}

} // namespace detail
