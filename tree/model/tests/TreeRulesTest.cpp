// The tree's window-free rules: the close question, where a node's window opens, the backup interval
// and the divider fit.
#include "framework/core/ScriptedPrompter.h"
#include "tree/model/ClosePrompt.h"
#include "tree/model/OpenRules.h"
#include "tree/model/PaneRules.h"
#include "tree/model/TreeMenuRules.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using framework::IDCANCEL;
using framework::IDNO;
using framework::IDYES;
using tree::CloseOutcome;

// One row of the table: the document's state, the user's answer and what save returns, followed by
// the outcome and the number of saves expected.
struct CloseCase
{
    bool modified;
    bool readOnly;
    bool preview;
    // Also decides whether an answer is queued and whether one prompt or none must have been
    // shown.
    int answer; // 0: no question expected
    bool saveResult;
    CloseOutcome outcome;
    int saves; // how often save ran
};

TEST(ClosePrompt, EveryCombinationOfModifiedReadOnlyAnswerAndSaveResult)
{
    // The save result matters only after IDYES, where a failed save keeps the document open. IDNO
    // closes and IDCANCEL refuses whatever save would have returned, and neither runs it.
    const CloseCase cases[] = {
        {false, false, false, 0, true, CloseOutcome::Close, 0},
        {false, true, false, 0, true, CloseOutcome::Close, 0},
        {true, true, false, 0, true, CloseOutcome::Close, 0}, // read-only never asks
        {true, false, false, IDYES, true, CloseOutcome::Saved, 1},
        {true, false, false, IDYES, false, CloseOutcome::Refused, 1},
        {true, false, false, IDNO, true, CloseOutcome::Close, 0},
        {true, false, false, IDNO, false, CloseOutcome::Close, 0},
        {true, false, false, IDCANCEL, true, CloseOutcome::Refused, 0},
        {true, false, false, IDCANCEL, false, CloseOutcome::Refused, 0},
        {true, false, true, framework::IDOK, true, CloseOutcome::Refused, 0}, // preview: told, stays
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.modified << c.readOnly << c.preview << ' ' << c.answer << c.saveResult);
        // Whatever the prompter reports through this callback fails the test.
        framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
        // Queued only for rows that expect a prompt; the others must get by without one.
        if (c.answer)
            prompter.answer(c.answer);
        int saves = 0;
        tree::CloseState state;
        state.modified = c.modified;
        state.readOnly = c.readOnly;
        state.previewRunning = c.preview;
        state.estimateName = "本社改修";
        // Stands in for the real save: counts the calls and returns the row's result.
        const CloseOutcome outcome = tree::RunClosePrompt(prompter, state, [&] {
            ++saves;
            return c.saveResult;
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(saves, c.saves);
        // At most one prompt for each close, and none when the answer is 0.
        EXPECT_EQ(prompter.shown().size(), c.answer ? 1u : 0u);
        // The preview row answers IDOK to a notice with another text, so only the save question's
        // wording is checked here.
        if (c.answer == IDYES || c.answer == IDNO || c.answer == IDCANCEL) {
            EXPECT_EQ(prompter.shown()[0].text, "\"本社改修\" は変更されています。保存して終了しますか?");
            EXPECT_EQ(prompter.shown()[0].caption, "保存の確認");
        }
    }
    framework::ScriptedPrompter silent([](const std::string& what) { ADD_FAILURE() << what; });
    tree::CloseState hosted;
    // A hosted tree is hidden and not closed. Even with changes it asks nothing, and no save
    // function is needed.
    hosted.hosted = hosted.modified = true;
    EXPECT_EQ(tree::RunClosePrompt(silent, hosted, {}), CloseOutcome::HideOnly);
}

TEST(DetailOpen, NewReuseAndPaneModesTheLimitAndTheMinimiseRule)
{
    using A = tree::DetailOpenAction;
    using W = framework::WindowOpen;
    // The inputs of one decision and the action expected; windows is the number already
    // registered.
    struct Case
    {
        framework::WindowOpen mode;
        bool setting, inPane, existing, paneView;
        int windows;
        A action;
    };
    // The rows pin the order of the rules. A window already open for the node wins over the mode,
    // and over the pane's detail view too. The limit lies between 29, which still opens, and 30,
    // which does not, and it is skipped in the pane, where even 99 windows do not matter.
    const Case cases[] = {
        {W::NewWindow, false, false, false, false, 3, A::CreateWindow},
        {W::AsSetting, true, false, false, false, 3, A::CreateWindow},     // the setting says new
        {W::AsSetting, false, false, true, false, 3, A::ActivateExisting}, // the same node twice
        {W::NewWindow, false, false, true, false, 3, A::ActivateExisting},
        {W::NewWindow, false, false, false, false, 30, A::LimitReached}, // 30 windows: nothing opens
        {W::Reuse, false, false, false, false, 29, A::CreateForPane},
        {W::Reuse, false, false, false, false, 30, A::LimitReached},
        {W::Reuse, false, true, false, true, 3, A::ReusePaneView},     // reuse the detail view beside it
        {W::NewWindow, false, true, false, true, 3, A::CreateForPane}, // Alt: a new window
        {W::Reuse, false, true, false, false, 99, A::CreateForPane},   // in the pane the limit does not count
        {W::Reuse, false, true, true, true, 3, A::ActivateExisting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << c.setting << c.inPane << c.existing
                                        << c.paneView << ' ' << c.windows);
        // A fresh state for each row. ledgerReference is left at its default here; the ledger pane
        // has its own table in the next test.
        tree::DetailOpenState s;
        s.mode = c.mode;
        s.newWindowSetting = c.setting;
        s.inPane = c.inPane;
        s.existingWindow = c.existing;
        s.paneDetailView = c.paneView;
        s.registeredWindows = c.windows;
        EXPECT_EQ(tree::DecideDetailOpen(s).action, c.action);
    }
    tree::DetailOpenState s;
    s.mode = framework::WindowOpen::NewWindow;
    // The setting alone is not enough: the tree is minimised when a window really opens in normal
    // running, not during start or end.
    s.minimizeSetting = true;
    EXPECT_TRUE(tree::DecideDetailOpen(s).minimizeTree);
    s.startingOrEnding = true; // the saved windows are being restored
    EXPECT_FALSE(tree::DecideDetailOpen(s).minimizeTree);
    s.startingOrEnding = false;
    // At the limit no window opens, so the tree must stay as it is.
    s.registeredWindows = 30;
    EXPECT_FALSE(tree::DecideDetailOpen(s).minimizeTree);

    // Of these three pairs only the one with both arguments true gives Reuse; either one alone
    // gives a new window.
    EXPECT_EQ(tree::OpenModeFor(true, false), framework::WindowOpen::NewWindow);
    EXPECT_EQ(tree::OpenModeFor(true, true), framework::WindowOpen::Reuse);
    EXPECT_EQ(tree::OpenModeFor(false, true), framework::WindowOpen::NewWindow);
}

// Here the pane's line view decides alone: present, it is reused; absent, it is made. An open
// window for the node does not win as it does in a plain pane, where the same state gives
// ActivateExisting.
TEST(DetailOpen, AMasterInTheLedgerPaneShowsEveryWorkTypeInThePanesLineView)
{
    using A = tree::DetailOpenAction;
    using W = framework::WindowOpen;
    // lineView tells whether the pane already holds its line view. It is the one input here that
    // changes the action.
    struct Case
    {
        framework::WindowOpen mode;
        bool setting, existing, lineView;
        A action;
    };
    const Case cases[] = {
        // Once the pane holds its line view, no mode, setting or open window makes another one.
        {W::AsSetting, false, false, true, A::ReusePaneView},
        {W::AsSetting, true, false, true, A::ReusePaneView},
        {W::NewWindow, false, false, true, A::ReusePaneView}, // Alt, or the restore's open
        {W::Reuse, false, true, true, A::ReusePaneView},      // the line view is the node's window
        // The first work type makes the pane's line view, the way the tree is shown.
        {W::AsSetting, true, false, false, A::CreateForPane},
        {W::NewWindow, false, false, false, A::CreateForPane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << c.setting << c.existing << c.lineView);
        tree::DetailOpenState s;
        s.mode = c.mode;
        s.newWindowSetting = c.setting;
        // Both flags together select the ledger rule; inPane alone leads to the plain pane's rule
        // of the test before.
        s.inPane = true;
        s.ledgerReference = true;
        s.existingWindow = c.existing;
        s.ledgerLineView = c.lineView;
        s.registeredWindows = 30; // the pane is exempt from the limit
        // Switched on for all rows to show that opening inside the pane leaves the tree
        // unminimised, whatever the action.
        s.minimizeSetting = true;
        const tree::DetailOpenDecision d = tree::DecideDetailOpen(s);
        EXPECT_EQ(d.action, c.action);
        EXPECT_FALSE(d.minimizeTree);
    }
}

TEST(PaneRules, TheLedgerPanesCommandsFollowTheSelectionAndThePanesVisibility)
{
    using K = tree::NodeKind;
    // canUse is the general answer for the pane's commands, copy the stricter one for copying. A
    // cover in the pane shows the difference: it can be used but not copied.
    struct Case
    {
        bool inLedgerPane;
        // Empty when no node is selected. Outside the pane that still allows use, inside it does
        // not.
        std::optional<K> selected;
        bool visible;
        bool canUse, copy;
    };
    // Each column matters on its own in the pane: WorkType with the pane shown allows both, and
    // the same node with the pane hidden allows neither.
    const Case cases[] = {
        // Outside the pane nothing depends on the pane; copy takes work types and covers.
        {false, std::nullopt, false, true, false},
        {false, K::Summary, false, true, false},
        {false, K::CoverRoot, true, true, false},
        {false, K::Cover, false, true, true},
        {false, K::WorkType, false, true, true},
        // In the pane: a node other than "概要", the pane shown; copy only in the top work type's branch.
        {true, std::nullopt, true, false, false},
        {true, K::Summary, true, false, false},
        {true, K::CoverRoot, true, true, false},
        {true, K::Cover, true, true, false},
        {true, K::WorkType, true, true, true},
        {true, K::WorkType, false, false, false}, // the pane is hidden (another tab is in front)
        {true, K::CoverRoot, false, false, false},
    };
    for (const Case& c : cases) {
        // -1 stands for no selection in the trace, as no node kind could be printed for it.
        SCOPED_TRACE(testing::Message()
                     << c.inLedgerPane << ' ' << (c.selected ? static_cast<int>(*c.selected) : -1) << ' '
                     << c.visible);
        tree::PaneUseState s;
        s.inLedgerPane = c.inLedgerPane;
        s.selected = c.selected;
        s.ledgerPaneVisible = c.visible;
        EXPECT_EQ(tree::CanUseInPane(s), c.canUse);
        EXPECT_EQ(tree::TreeCopyEnabled(s), c.copy);
    }
}

TEST(TreeRules, AZeroBackupIntervalMeansNoTimerAndTheDividerFit)
{
    EXPECT_EQ(tree::AutoBackupIntervalMs(0), 0);
    // A negative interval is treated like 0 and does not reach the timer as a negative time.
    EXPECT_EQ(tree::AutoBackupIntervalMs(-5), 0);
    // The interval is given in minutes: 5 x 60 x 1000 = 300000 ms.
    EXPECT_EQ(tree::AutoBackupIntervalMs(5), 300000);
    // The amounts need 190 + 30 = 220, more than the 200 there are, so the divider goes to 200 /
    // 2.
    EXPECT_EQ(tree::FitDivider(200, 190), 100); // narrower than the amounts + 30: the middle
    // Wide enough: 600 - 200 leaves 400, and the divider sits 8 before that.
    EXPECT_EQ(tree::FitDivider(600, 200), 392);
}

} // namespace

TEST(TreeMenuRules, TheHitItemChoosesThePopupAndTheReferenceMenuOffersFewer)
{
    using tree::NodeKind;
    // What was hit and whether the caret has a parent, with the popup expected. -1 in position and
    // kind means no menu.
    struct Case
    {
        bool reference;
        std::optional<NodeKind> hit;
        bool caretHasParent;
        int position;
        int kind;
    };
    // In the edit menu a work type without a parent is the top one and gets popup 7 and not 0,
    // while the kind stays the same. The reference menu makes no such difference: the top work
    // type gets 0 there as well.
    const Case cases[] = {
        {false, std::nullopt, true, -1, -1}, // empty space: no menu
        {false, NodeKind::Summary, true, 2, tree::kMenuKindSummary},
        {false, NodeKind::CoverRoot, true, 4, tree::kMenuKindCoverNode},
        {false, NodeKind::Cover, false, 1, tree::kMenuKindCover},
        {false, NodeKind::WorkType, true, 0, tree::kMenuKindWorkType},
        {false, NodeKind::WorkType, false, 7, tree::kMenuKindWorkType}, // the top work type
        {true, NodeKind::WorkType, false, 0, tree::kMenuKindWorkType},
        {true, NodeKind::Summary, true, 2, tree::kMenuKindSummary},
        {true, NodeKind::Cover, true, -1, -1}, // plain items only
        {true, NodeKind::CoverRoot, true, -1, -1},
    };
    for (const Case& c : cases) {
        const tree::TreeMenuChoice choice = tree::ChooseTreeMenu(c.reference, c.hit, c.caretHasParent);
        // The resource follows from the reference flag alone and is filled in even when no popup
        // is chosen.
        EXPECT_EQ(choice.resource, c.reference ? tree::kTreeMenuReference : tree::kTreeMenuEdit);
        EXPECT_EQ(choice.position, c.position) << c.reference << " " << c.caretHasParent;
        EXPECT_EQ(choice.kind, c.kind);
    }
}

TEST(TreeMenuRules, EnablingOfTheEntriesInAPane)
{
    // The starting point of all rows: a work type at depth 3 with a parent, no marks and something
    // to undo. Each row changes only what it is about, so a different result comes from that
    // change.
    tree::TreeMenuState plain;
    plain.workTypeMenu = true;
    plain.caretHasParent = true;
    plain.caretDepth = 3;
    plain.canUndo = true;
    struct Case
    {
        const char* what;
        int command;
        // Gets a copy of the plain state to alter; an empty function leaves it as it is.
        std::function<void(tree::TreeMenuState&)> change;
        // Three answers: enabled, disabled, or empty when this rule does not decide about the
        // command, as with copy.
        std::optional<bool> enabled;
    };
    // Inserting inside is allowed from depth 8 and refused from depth 9, or when the node already
    // has children. Unlike inserting above, it works on the top work type, which has no parent.
    const Case cases[] = {
        {"above", 33217, [](auto&) {}, true},
        {"above, top work type", 33217, [](auto& s) { s.caretHasParent = false; }, false},
        {"below, marks", 33218, [](auto& s) { s.multiMark = true; }, false},
        {"below, cover menu", 33218, [](auto& s) { s.workTypeMenu = false; }, false},
        {"inside at depth 8", 33221, [](auto& s) { s.caretDepth = 8; }, true},
        {"inside at depth 9", 33221, [](auto& s) { s.caretDepth = 9; }, false},
        {"inside with children", 33221, [](auto& s) { s.caretHasChild = true; }, false},
        {"inside on the top work type", 33221, [](auto& s) { s.caretHasParent = false; }, true},
        {"delete", 33223, [](auto&) {}, true},
        {"delete, marks", 33223, [](auto& s) { s.multiMark = true; }, false},
        {"open, marks", 32815, [](auto& s) { s.multiMark = true; }, false},
        {"undo", 33231, [](auto&) {}, true},
        {"undo, read-only", 33231, [](auto& s) { s.readOnly = true; }, false},
        {"undo, not for editing", 33231, [](auto& s) { s.openForEdit = false; }, false},
        {"undo, nothing to undo", 33231, [](auto& s) { s.canUndo = false; }, false},
        {"paste without a cover", 33230, [](auto&) {}, false},
        {"paste with a cover", 33230, [](auto& s) { s.clipboardHasCover = true; }, true},
        {"paste with a cover, read-only", 33230,
         [](auto& s) {
             // The cover has to be there, or paste would be off for that reason and the read-only
             // flag would prove nothing.
             s.clipboardHasCover = true;
             s.readOnly = true;
         },
         false},
        {"paste with a cover, not for editing", 33230,
         [](auto& s) {
             // Again with a cover, so that only openForEdit can switch paste off.
             s.clipboardHasCover = true;
             s.openForEdit = false;
         },
         false},
        {"copy: its own rule", 33229, [](auto&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A copy for each row, so that no change carries over to the next one.
        tree::TreeMenuState s = plain;
        c.change(s);
        EXPECT_EQ(tree::TreeMenuEntryEnabled(c.command, s), c.enabled) << c.what;
    }
}

TEST(TreeMenuRules, ContextHelpTopicsByTheKindOfTheLastMenu)
{
    // The topic depends on the pair of command and menu kind; an empty topic means that there is
    // no help for the pair.
    struct Case
    {
        int command;
        int kind;
        std::optional<int> topic;
    };
    // 32849 has a topic of its own for each of the kinds 0, 1, 2 and 4, and 32913 only for 0 and
    // 2. 32914 gives 601 even for -1, the kind ChooseTreeMenu returns when no menu comes up,
    // whereas 32849 has nothing for it. 32815 has no topic here, although it is a menu command as
    // well.
    const Case cases[] = {
        {32849, 0, 344},           {32849, 1, 348},          {32849, 2, 346}, {32849, 4, 347},
        {32849, -1, std::nullopt}, {32849, 3, std::nullopt}, {32913, 0, 597}, {32913, 2, 599},
        {32913, 1, std::nullopt},  {32913, 4, std::nullopt}, {32914, 0, 601}, {32914, -1, 601},
        {32815, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree::ContextHelpTopic(c.command, c.kind), c.topic) << c.command << " kind " << c.kind;
}
