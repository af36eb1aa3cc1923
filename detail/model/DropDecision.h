// DropDecision: what a drop of lines or work-type branches on a detail list does, decided without a
// window from what was dropped, where, with which button and keys, and the list's place.
#pragma once

namespace detail {

// Choices of the right-button drop menu.
inline constexpr int kDropChoiceCancel = 0;
inline constexpr int kDropChoicePaste = 1;
inline constexpr int kDropChoiceMove = 2;
inline constexpr int kDropChoicePasteEx = 0x1000;

struct DropInput
{
    bool ledger = false; // the view shows a master for reference: it takes no drop
    bool readOnly = false;
    bool estimateBlock = false; // an estimate's block is offered
    bool masterBlock = false;   // a master's block is offered (only copied)
    bool branchBlock = false;   // the block names work-type branches (else a line range)
    bool ctrl = false;          // Ctrl held: move instead of copy
    bool shift = false;         // Shift held: overwrite from the target line instead of inserting
    bool rightButton = false;   // the drag began with the right button: the menu decides
    int menuChoice = kDropChoiceCancel;
    bool sameFile = false;        // the block names the shown file
    bool sameList = false;        // ... and the shown list
    bool parentOfTarget = false;  // a dragged work type is the shown list or one of its ancestors
    int listLevel = 0;            // level of the shown list (0 below the estimate's root, at most 8)
    int draggedWorkTypeDepth = 0; // 0: no dragged line is a work type; else 1 + the deepest chain below
};

enum class DropAction {
    None,          // nothing happens (no block, ledger, read-only, cancelled)
    RefuseDepth,   // "階層が深くなりすぎるので処理できません。"
    RefuseParent,  // "ｺﾋﾟｰ元が親項目なので処理できません。"
    MoveInList,    // move the lines within the list (undo "行移動"); the source keeps nothing to remove
    Paste,         // paste the block (undo "ドロップ操作")
    PasteExDialog, // ask the extended-paste options, then paste
};

struct DropDecision
{
    DropAction action = DropAction::None;
    int flags = 0;                  // paste flags: 0x20 insert
    bool snapshotToOwnFile = false; // same file: read the lines from a snapshot of its own, never
                                    // through the copy buffer a cut may still name
    bool sourceRemoves = false;     // the drag source removes its lines afterwards (a move between lists)
    const char* message = nullptr;  // the refusal's text
};

DropDecision DecideDrop(const DropInput& in);

// The line dropped lines go before, for a drop on sub-row sub of line: that line over its upper
// sub-row, the next over its lower one. At or beyond the end of the list (lineCount lines) a row is
// an empty row of its own, and the lines go on that row whichever half takes them.
long DropTargetLine(long line, int sub, long lineCount);

} // namespace detail
