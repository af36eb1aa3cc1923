// The master ledger pane's states as a table: what an attach keeps and which focus timer follows, and
// which view each command of the toolbars goes to in each state.
#include "master/model/MstPaneState.h"

#include <gtest/gtest.h>

namespace {

using master::MstPaneState;
using Slot = MstPaneState::Slot;

TEST(MstPaneStateTest, AnAttachFillsOnlyAnEmptySlotAndTheFocusFollowsASwitch)
{
    struct Step
    {
        Slot kind;
        bool store;
        int timer;
        int mode;
    };
    // From an empty pane: the first tree is kept without a timer; the first lines are kept (101);
    // back to the tree (100) keeps nothing new; a second tree or lines view is never kept.
    const Step steps[] = {{Slot::Tree, true, 0, 1},    {Slot::Tree, false, 0, 1},
                          {Slot::Lines, true, 101, 2}, {Slot::Lines, false, 101, 2},
                          {Slot::Tree, false, 100, 1}, {Slot::Lines, false, 101, 2}};
    MstPaneState state;
    EXPECT_EQ(state.mode, MstPaneState::NothingShown);
    EXPECT_EQ(state.shown(), Slot::None);
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        const MstPaneState::Attach attach = state.attach(step.kind);
        EXPECT_EQ(attach.store, step.store);
        EXPECT_EQ(attach.focusTimer, step.timer);
        EXPECT_EQ(state.mode, step.mode);
        EXPECT_EQ(state.shown(), step.kind);
    }
    // Released: no view shown, whatever the state was; the next master's tree is kept again.
    state.release();
    EXPECT_EQ(state.shown(), Slot::None);
    EXPECT_FALSE(state.forwardsEnterAndTab());
    EXPECT_TRUE(state.attach(Slot::Tree).store);
}

TEST(MstPaneStateTest, EachCommandGoesToTheViewItsStateNames)
{
    struct Row
    {
        int command;
        Slot empty; // state 0
        Slot tree;  // state 1
        Slot lines; // state 2
    };
    const Row rows[] = {
        {master::kCmdOpenSelected, Slot::None, Slot::Tree, Slot::Tree},
        {master::kCmdUpper, Slot::None, Slot::Tree, Slot::Lines},
        {master::kCmdLower, Slot::None, Slot::Tree, Slot::Lines},
        {master::kCmdEditCopy, Slot::None, Slot::Tree, Slot::Lines},
        {master::kCmdLineCopy, Slot::None, Slot::None, Slot::Lines},
        {master::kCmdOpenMaster, Slot::None, Slot::None, Slot::None}, // the pane's own
        {master::kCmdShowTree, Slot::None, Slot::None, Slot::None},
        {master::kCmdEditCut, Slot::None, Slot::None, Slot::None},
        {master::kCmdEditClear, Slot::None, Slot::None, Slot::None},
    };
    MstPaneState empty;
    MstPaneState tree;
    tree.attach(Slot::Tree);
    MstPaneState lines = tree;
    lines.attach(Slot::Lines);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(empty.targetOf(row.command), row.empty);
        EXPECT_EQ(tree.targetOf(row.command), row.tree);
        EXPECT_EQ(lines.targetOf(row.command), row.lines);
    }
    for (const int id :
         {master::kCmdOpenMaster, master::kCmdShowTree, master::kCmdEditCut, master::kCmdEditClear})
        EXPECT_TRUE(MstPaneState::handledByPane(id)) << id;
    EXPECT_FALSE(MstPaneState::handledByPane(master::kCmdEditCopy));
    EXPECT_FALSE(tree.forwardsEnterAndTab());
    EXPECT_TRUE(lines.forwardsEnterAndTab());
}

} // namespace
