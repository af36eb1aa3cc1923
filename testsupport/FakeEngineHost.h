// Fakes of what the line engine and the detail document ask of windows: recorded messages, notices,
// repaints and refreshes, and a progress sink that can cancel after a number of steps.
#pragma once

#include "data/EngineServices.h"
#include "data/EngineView.h"
#include "data/EstDocView.h"
#include "data/EstItemData.h"
#include "framework/core/ProgressSink.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class FakeProgress : public framework::ProgressSink
{
public:
    // Cancels from the poll after `cancelAfterSteps` steps; -1 never cancels.
    explicit FakeProgress(int cancelAfterSteps = -1) : m_cancelAfter(cancelAfterSteps) {}
    void setText(std::string_view text) override { m_text = std::string(text); }
    // Leaves m_steps alone, so a cancel threshold counts steps across all ranges of an operation,
    // not from the start of the latest one.
    void setRange(int lower, int upper) override { m_lower = lower, m_upper = upper; }
    void addRange(int count) override { m_upper += count; }
    void step() override { ++m_steps; }
    // With a threshold of 3 the polls after one and two steps return false and the one after the
    // third returns true; it stays true, as m_steps never goes down. A threshold of 0 cancels at
    // the first poll, before any step.
    bool isCancelled() override { return m_cancelAfter >= 0 && m_steps >= m_cancelAfter; }

    std::string m_text;
    int m_lower = 0, m_upper = 0, m_steps = 0;
    int m_cancelAfter;
};

// Every role of EngineServices in one recording object, the prompter included: services(records)
// hands the set to an engine, document or edit runner.
struct FakeEngineHost : framework::Prompter,
                        estdata::ChangeNotices,
                        estdata::ViewRefresh,
                        estdata::TreeDisplay,
                        estdata::FileWindows,
                        estdata::ProgressSource,
                        estdata::UndoStoreAccess,
                        estdata::LineQuestions
{
    struct Message
    {
        std::string text;
        std::string caption;
        unsigned flags;
    };
    struct Repaint
    {
        std::string path;
        long node;
        long order1;
    };

    // Hands out this same object for every role except the record-set host, so it has to outlive
    // whatever uses the set. The entries are positional and must follow the member order of
    // EngineServices. Boxes shown through this set land in m_messages here, not in a list that
    // `records` may keep for its own prompter.
    estdata::EngineServices services(estdata::RecordsetHost& records)
    {
        return {*this, records, *this, *this, *this, *this, *this, *this, *this};
    }

    // framework::Prompter: every box is recorded; it answers m_questionAnswer when the box offers that
    // button, else its first button (OK for a plain message).
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        m_messages.push_back({text, caption, flags});
        const framework::PrompterButtons buttons = framework::prompterButtons(flags);
        return buttons.contains(m_questionAnswer) ? m_questionAnswer : buttons.ids[0];
    }
    // estdata::ChangeNotices
    void postUpdateData(std::unique_ptr<EstUpdateData> notice) override { m_notices.push_back(*notice); }
    // estdata::ViewRefresh
    void repaintLine(const std::string& path, long node, long order1) override
    {
        m_repaints.push_back({path, node, order1});
    }
    void updateFileViews(const std::string& path) override { m_fileViewUpdates.push_back(path); }
    // Only the node id is kept, so a test with several open files cannot tell from this list which
    // file was meant.
    void updateNodeViews(const std::string&, long node) override { m_nodeViewUpdates.push_back(node); }
    void refreshFileAmounts(const std::string& path) override { m_amountRefreshes.push_back(path); }
    // estdata::TreeDisplay
    void refreshTree(const std::string& path) override { m_treeRefreshes.push_back(path); }
    void showTreeNodeBusy(const std::string&, long node, bool busy) override
    {
        // The sign carries the state: marking node 7 busy and putting it back records 7, then -7.
        // A test can so check both the pairing and the order.
        m_busyNodes.push_back(busy ? node : -node);
    }
    void setTreeItemAmounts(const std::string&, long node, const platform::Currency& amount1,
                            const platform::Currency&) override
    {
        // Keeps the first amount only, and a later call for the same node replaces the earlier
        // one, so the map shows the final state and not the history.
        m_treeAmounts[node] = amount1;
    }
    // estdata::FileWindows
    std::vector<estdata::FileWindow> fileWindows(const std::string&) override { return m_windows; }
    void closeWindow(std::uintptr_t id) override
    {
        // The id is recorded even if no window in m_windows has it; the erase below makes later
        // fileWindows calls leave the window out, as after a real close.
        m_closed.push_back(id);
        std::erase_if(m_windows, [id](const estdata::FileWindow& w) { return w.id == id; });
    }
    void refreshCoverWindow(std::uintptr_t id) override { m_coverRefreshes.push_back(id); }
    // estdata::ProgressSource
    framework::ProgressSink* progress() override { return m_progress; }
    // estdata::UndoStoreAccess
    CEstUndoBuf* undoStore() override { return m_undo; }
    // estdata::LineQuestions
    int askEraseLowerLevels() override
    {
        ++m_eraseQuestions;
        return m_eraseAnswer;
    }

    // Not owned: the test sets it and keeps the store alive. While it is null, undoStore() returns
    // null.
    CEstUndoBuf* m_undo = nullptr;
    std::vector<estdata::FileWindow> m_windows;
    std::vector<std::uintptr_t> m_closed;
    std::vector<std::uintptr_t> m_coverRefreshes;
    std::vector<long> m_busyNodes; // +id when marked busy, -id when put back
    std::map<long, platform::Currency> m_treeAmounts;
    std::vector<long> m_nodeViewUpdates;
    std::vector<std::string> m_amountRefreshes;

    std::vector<Message> m_messages; // every message box and question
    std::vector<EstUpdateData> m_notices;
    std::vector<Repaint> m_repaints;
    std::vector<std::string> m_fileViewUpdates;
    std::vector<std::string> m_treeRefreshes;
    // Not owned; null until a test sets one, such as a FakeProgress.
    framework::ProgressSink* m_progress = nullptr;
    // With this default a Yes/No box is answered Yes, while an OK/Cancel box has no such button
    // and gets its first one, OK. Set it before the operation to take another branch.
    int m_questionAnswer = framework::IDYES;
    int m_eraseQuestions = 0;
    // Separate from m_questionAnswer, because askEraseLowerLevels does not pass through MessageBox
    // and leaves nothing in m_messages.
    int m_eraseAnswer = framework::IDOK;
};

// Answers from plain fields that a test may change between calls to stand for another kind of
// view, frame or node.
struct FakeEngineView : estdata::EngineView
{
    Kind viewKind() const override { return m_kind; }
    std::uintptr_t frameId() const override { return m_frame; }
    long shownNodeId() const override { return m_node; }

    Kind m_kind = Kind::Detail;
    std::uintptr_t m_frame = 0x5100;
    long m_node = 0;
};

// Setters store what the document last asked for, and getters return what the test prepared, so a
// test can check the document's effect on its view without a window.
struct FakeDocView : estdata::EstDocView
{
    // Hands out the member itself, so what the document writes into the buffer can be read
    // afterwards in m_buffer.
    CEstItemData& lineBuffer() override { return m_buffer; }
    int nodeLevel() const override { return m_level; }
    void setTreeFrameState(int state) override { m_treeFrameState = state; }
    void updateScrollBars(long count) override { m_scrollCount = count; }
    void invalidateLines(long first, long last) override { m_invalidated.push_back({first, last}); }
    void visibleLines(long* first, long* last) const override
    {
        *first = m_firstVisible;
        *last = m_lastVisible;
    }
    void showAmountTotals(const platform::Currency& rootEstimate, const platform::Currency& rootCost,
                          const platform::Currency& nodeEstimate, const platform::Currency& nodeCost) override
    {
        // Replaces the previous totals. The order is fixed: index 0 and 1 are the root's estimate
        // and cost, 2 and 3 the node's. The vector is empty until the first call, so check its
        // size before indexing.
        m_totals = {rootEstimate, rootCost, nodeEstimate, nodeCost};
    }
    void selectTreeNode(long listId) override { m_selectedNode = listId; }
    void requeryTreeLineSet() override { ++m_treeRequeries; }
    bool hideOnClose() const override { return m_hideOnClose; }
    void hideFrame() override { m_hidden = true; }

    CEstItemData m_buffer;
    int m_level = 0;
    // Stays -1 until setTreeFrameState is called, which tells an untouched frame from one set to
    // state 0.
    int m_treeFrameState = -1;
    long m_scrollCount = -1;
    // One first and last line pair per call, in call order; overlapping ranges are not merged.
    std::vector<std::pair<long, long>> m_invalidated;
    // The range visibleLines reports; move it to test lines that lie outside the visible part.
    long m_firstVisible = 0, m_lastVisible = 50;
    std::vector<platform::Currency> m_totals;
    long m_selectedNode = 0;
    int m_treeRequeries = 0;
    bool m_hideOnClose = false;
    bool m_hidden = false;
};

} // namespace testsupport
