// The drop decision as one table: what is dropped, where, with which button and keys.
#include "detail/model/DropDecision.h"

#include "detail/model/LineDrop.h"

#include <functional>
#include <gtest/gtest.h>

namespace detail {
namespace {

// Checks DecideDrop row by row. Each row starts from a fresh DropInput with an estimate block on
// offer, lets its lambda change what differs, and compares the decision with the expected one.
// Flags, snapshot and source removal are compared only for a paste, and the two refusals must also
// bring a message. A second test sends a DragSourceEntry through Serialize and Parse and feeds
// Parse texts it has to refuse.
struct Row
{
    const char* what;
    // Runs after the loop has set estimateBlock, so a row can also withdraw the offer.
    std::function<void(DropInput&)> change;
    DropAction action;
    // Counts only when the decision is Paste; in the other rows the 0 is a filler that is not
    // compared.
    int flags;
    bool snapshot;
    bool sourceRemoves;
};

TEST(DropDecision, Table)
{
    using A = DropAction;
    const Row rows[] = {
        {"left drop from another file inserts", [](DropInput&) {}, A::Paste, 0x20, false, false},
        {"Shift overwrites", [](DropInput& i) { i.shift = true; }, A::Paste, 0, false, false},
        {"Ctrl from another file moves: the source removes", [](DropInput& i) { i.ctrl = true; }, A::Paste,
         0x20, false, true},
        {"Ctrl within the list moves the lines",
         [](DropInput& i) {
             i.ctrl = true;
             // Both are needed for a move: with Ctrl alone, the row above expects a paste after
             // which the source removes its lines.
             i.sameFile = i.sameList = true;
         },
         A::MoveInList, 0, false, false},
        {"a master's block is never moved",
         [](DropInput& i) {
             // The loop offers an estimate block by default, so it is withdrawn here to leave the
             // master block alone on offer. Ctrl then changes nothing: the source keeps its block.
             i.estimateBlock = false;
             i.masterBlock = true;
             i.ctrl = true;
         },
         A::Paste, 0x20, false, false},
        {"nothing offered", [](DropInput& i) { i.estimateBlock = false; }, A::None, 0, false, false},
        {"ledger", [](DropInput& i) { i.ledger = true; }, A::None, 0, false, false},
        {"read-only", [](DropInput& i) { i.readOnly = true; }, A::None, 0, false, false},
        {"plain lines into a level-8 list", [](DropInput& i) { i.listLevel = 8; }, A::Paste, 0x20, false,
         false},
        {"one work type into a level-7 list",
         [](DropInput& i) {
             // The deepest fit: level 7 plus a depth of 1 makes 8. The next two rows both come to
             // 9 and are refused.
             i.listLevel = 7;
             i.draggedWorkTypeDepth = 1;
         },
         A::Paste, 0x20, false, false},
        {"one work type into a level-8 list",
         [](DropInput& i) {
             i.listLevel = 8;
             i.draggedWorkTypeDepth = 1;
         },
         A::RefuseDepth, 0, false, false},
        {"a chain of three into a level-6 list",
         [](DropInput& i) {
             // The whole dragged chain counts, not just its top: 6 + 3 = 9 is refused although the
             // list itself lies above level 8.
             i.listLevel = 6;
             i.draggedWorkTypeDepth = 3;
         },
         A::RefuseDepth, 0, false, false},
        {"a work type into itself",
         [](DropInput& i) {
             i.sameFile = true;
             i.parentOfTarget = true;
         },
         A::RefuseParent, 0, false, false},
        {"right drop cancelled", [](DropInput& i) { i.rightButton = true; }, A::None, 0, false, false},
        {"right drop pasted in the same file reads its own snapshot",
         [](DropInput& i) {
             // The button alone decides nothing: the row above leaves menuChoice at its default
             // and gets None.
             i.rightButton = true;
             i.menuChoice = kDropChoicePaste;
             i.sameFile = true;
         },
         A::Paste, 0, true, false},
        {"right drop moved within the list",
         [](DropInput& i) {
             i.rightButton = true;
             i.menuChoice = kDropChoiceMove;
             i.sameFile = i.sameList = true;
         },
         A::MoveInList, 0, false, false},
        {"right drop extended",
         [](DropInput& i) {
             i.rightButton = true;
             i.menuChoice = kDropChoicePasteEx;
         },
         A::PasteExDialog, 0, false, false},
        {"branches moved within the file are pasted",
         [](DropInput& i) {
             // Same keys and same list as the Ctrl move above, yet branches go through a paste:
             // the data is read from a snapshot and the source removes the originals.
             i.branchBlock = true;
             i.ctrl = true;
             i.sameFile = i.sameList = true;
         },
         A::Paste, 0x20, true, true},
    };
    for (const Row& row : rows) {
        DropInput in;
        in.estimateBlock = true;
        row.change(in);
        const DropDecision d = DecideDrop(in);
        EXPECT_EQ(d.action, row.action) << row.what;
        if (d.action == A::Paste) {
            EXPECT_EQ(d.flags, row.flags) << row.what;
            EXPECT_EQ(d.snapshotToOwnFile, row.snapshot) << row.what;
            EXPECT_EQ(d.sourceRemoves, row.sourceRemoves) << row.what;
        }
        // The message is checked only for being there; its wording is left open.
        if (d.action == A::RefuseDepth || d.action == A::RefuseParent) {
            EXPECT_NE(d.message, nullptr) << row.what;
        }
    }
}

TEST(DragSourceEntry, OnlyTheExactFormReadsBack)
{
    DragSourceEntry right;
    right.button = 2;
    right.processId = 4242;
    const auto back = DragSourceEntry::Parse(right.Serialize());
    // Stops the test here on failure, because the next lines dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->button, 2);
    EXPECT_EQ(back->processId, 4242);
    // The refused texts cover missing parts, a button other than 1 or 2, a process id of zero or
    // below, a trailing space, a word in place of a number and the keyword in lower case.
    for (const char* bad : {"", "QVXDRAG", "QVXDRAG 2", "QVXDRAG 3 10", "QVXDRAG 1 0", "QVXDRAG 1 10 ",
                            "QVXDRAG x 10", "qvxdrag 1 10", "QVXDRAG 1 -5"})
        EXPECT_FALSE(DragSourceEntry::Parse(bad)) << bad;
}

} // namespace
} // namespace detail
