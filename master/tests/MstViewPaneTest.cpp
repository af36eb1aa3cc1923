// The master ledger pane with stand-ins for the master's tree view and line view: its states, the
// slots an attach fills, the commands its toolbars send to the view shown, Enter and Tab in the line
// state, and the views going back to their frames.
#include "master/MstViewPane.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/View.h"
#include "services/EstimateWindow.h"
#include "services/LedgerLineView.h"
#include "services/PaneHostedView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Records the commands of the pane it receives and the keys typed at it.
class StandInView : public framework::View, public services::PaneHostedView
{
public:
    explicit StandInView(Kind kind) : m_kind(kind)
    {
        for (const int id : {master::kCmdUpper, master::kCmdLower, master::kCmdEditCopy, master::kCmdLineCopy,
                             master::kCmdOpenSelected})
            commandMap().on(id, [this, id] { received.push_back(id); });
    }
    Kind paneViewKind() const override { return m_kind; }

    std::vector<int> received;
    std::vector<int> keys;

    bool ignoreKeys = false; // keys are left to the parents, as a view does with keys it has no use for

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        if (ignoreKeys)
            event->ignore();
    }
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key of the view

private:
    Kind m_kind;
};

class StandInTree : public StandInView, public services::EstimateWindow
{
public:
    StandInTree() : StandInView(Kind::Tree) {}
    bool openWorkTypeWindow(long, framework::WindowOpen) override { return false; }
    bool selectWorkType(long listId) override
    {
        selected.push_back(listId);
        return true;
    }
    bool rebuildTree() override { return false; }
    bool printBusy() const override { return false; }
    void printWorkType(long, framework::View*, int, bool) override {}

    std::vector<long> selected;
};

class StandInLines : public StandInView, public services::LedgerLineView
{
public:
    StandInLines() : StandInView(Kind::Detail) {}
    void LoadLineList(long listId) override { shown = listId; }
    long shownListId() const override { return shown; }

    long shown = 0;
};

// A document of the master with one hidden frame holding the view, as the template makes them.
template <class View> struct StandInWindow
{
    explicit StandInWindow(const std::string& shownPath) : frame(new framework::ChildFrame), view(new View)
    {
        frame->setView(view);
        document.AddView(view);
        document.SetPathName("/w/5f_work.QM2");
        document.openContext().shownPath = shownPath;
    }
    ~StandInWindow() { delete frame.data(); }

    framework::Document document;
    QPointer<framework::ChildFrame> frame;
    View* view;
};

class MstViewPaneTest : public ::testing::Test
{
protected:
    MstViewPaneTest() : pane(mainFrame)
    {
        pane.resize(300, 400);
        pane.show();
    }
    ~MstViewPaneTest() override { pane.ReleaseViews(); }

    bool enabled(int id) { return pane.router().isEnabled(id); }
    // The views the pane shows (the empty text counts as none).
    bool shows(QWidget* view) const { return view->isVisibleTo(&pane) && view->parentWidget() != nullptr; }

    framework::CommandTarget mainFrame;
    master::CMstViewPane pane;
};

const int kViewCommands[] = {master::kCmdOpenSelected, master::kCmdUpper, master::kCmdLower,
                             master::kCmdEditCopy, master::kCmdLineCopy};

TEST_F(MstViewPaneTest, AnEmptyPaneShowsItsTextAndOffersOnlyTheMasterChoice)
{
    EXPECT_EQ(pane.mode(), master::CMstViewPane::NothingShown);
    EXPECT_EQ(pane.emptyText()->text(), "原本が選択されていません");
    EXPECT_TRUE(pane.emptyText()->isVisibleTo(&pane));
    EXPECT_TRUE(pane.treeToolBar()->isVisibleTo(&pane));
    EXPECT_FALSE(pane.linesToolBar()->isVisibleTo(&pane));
    EXPECT_TRUE(pane.caption()->text().isEmpty());
    for (const int id : kViewCommands)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(master::kCmdOpenMaster)); // nobody opens masters yet
    std::vector<std::string> asked;
    pane.OpenMasterFile = [&asked](const std::string& path) {
        asked.push_back(path);
        return false;
    };
    EXPECT_TRUE(enabled(master::kCmdOpenMaster));
    EXPECT_TRUE(pane.router().execute(master::kCmdOpenMaster));
    EXPECT_EQ(asked, std::vector<std::string>{""});
    EXPECT_TRUE(pane.router().execute(master::kCmdShowTree)); // no tree: nothing happens
    EXPECT_EQ(pane.mode(), master::CMstViewPane::NothingShown);
}

TEST_F(MstViewPaneTest, AttachFillsOnlyAnEmptySlotAndCommandsGoToTheViewShown)
{
    StandInWindow<StandInTree> tree("/m/基本.QM2");
    StandInWindow<StandInTree> other("/m/別.QM2");
    StandInWindow<StandInLines> lines("/m/基本.QM2");

    pane.AttachView(tree.view);
    EXPECT_EQ(pane.mode(), master::CMstViewPane::TreeShown);
    EXPECT_EQ(pane.treeView(), tree.view);
    EXPECT_TRUE(tree.view->isInPane());
    EXPECT_TRUE(pane.isAncestorOf(tree.view));
    EXPECT_FALSE(pane.emptyText()->isVisibleTo(&pane));
    EXPECT_EQ(pane.masterShownPath(), "/m/基本.QM2");

    // Another tree view never replaces the one held; it stays in its own frame.
    pane.AttachView(other.view);
    EXPECT_EQ(pane.treeView(), tree.view);
    EXPECT_EQ(other.view->parentWidget(), other.frame.data());
    EXPECT_FALSE(other.view->isInPane());

    for (const int id : {master::kCmdOpenSelected, master::kCmdUpper, master::kCmdEditCopy})
        EXPECT_TRUE(pane.router().execute(id)) << id;
    EXPECT_FALSE(enabled(master::kCmdLineCopy)); // lines only
    EXPECT_EQ(tree.view->received,
              (std::vector<int>{master::kCmdOpenSelected, master::kCmdUpper, master::kCmdEditCopy}));

    pane.AttachView(lines.view);
    EXPECT_EQ(pane.mode(), master::CMstViewPane::DetailShown);
    EXPECT_EQ(pane.detailView(), lines.view);
    EXPECT_EQ(pane.lastView(), lines.view);
    EXPECT_FALSE(tree.view->isVisibleTo(&pane));
    EXPECT_TRUE(lines.view->isVisibleTo(&pane));
    EXPECT_TRUE(pane.linesToolBar()->isVisibleTo(&pane));
    EXPECT_FALSE(pane.treeToolBar()->isVisibleTo(&pane));
    for (const int id : {master::kCmdLower, master::kCmdEditCopy, master::kCmdLineCopy})
        EXPECT_TRUE(pane.router().execute(id)) << id;
    EXPECT_EQ(lines.view->received,
              (std::vector<int>{master::kCmdLower, master::kCmdEditCopy, master::kCmdLineCopy}));
    EXPECT_TRUE(pane.router().execute(master::kCmdOpenSelected)); // the tree's selection opens
    EXPECT_EQ(tree.view->received.back(), master::kCmdOpenSelected);
    EXPECT_TRUE(pane.router().execute(master::kCmdEditCut)); // accepted, and nothing happens
    EXPECT_EQ(lines.view->received.size(), 3u);

    // Back to the tree by the button, then with a work type selected.
    EXPECT_TRUE(pane.router().execute(master::kCmdShowTree));
    EXPECT_EQ(pane.mode(), master::CMstViewPane::TreeShown);
    EXPECT_FALSE(lines.view->isVisibleTo(&pane));
    EXPECT_TRUE(tree.view->selected.empty());
    pane.AttachView(lines.view);
    pane.ShowTree(7);
    EXPECT_EQ(pane.mode(), master::CMstViewPane::TreeShown);
    EXPECT_EQ(tree.view->selected, std::vector<long>{7});

    // The master choice names the master shown; a refused choice leaves the pane as it was.
    std::vector<std::string> asked;
    pane.OpenMasterFile = [&asked](const std::string& path) {
        asked.push_back(path);
        return false;
    };
    EXPECT_TRUE(pane.router().execute(master::kCmdOpenMaster));
    EXPECT_EQ(asked, std::vector<std::string>{"/m/基本.QM2"});
    EXPECT_EQ(pane.treeView(), tree.view);

    // Released: each view is back in its own frame and out of the pane, the slots are empty.
    pane.ReleaseViews();
    EXPECT_EQ(tree.view->parentWidget(), tree.frame.data());
    EXPECT_EQ(lines.view->parentWidget(), lines.frame.data());
    EXPECT_FALSE(tree.view->isInPane());
    EXPECT_FALSE(lines.view->isInPane());
    EXPECT_FALSE(pane.treeView());
    EXPECT_FALSE(pane.detailView());
    EXPECT_TRUE(pane.emptyText()->isVisibleTo(&pane));
    EXPECT_TRUE(pane.masterShownPath().empty());
    // The next master's tree is taken.
    pane.AttachView(other.view);
    EXPECT_EQ(pane.treeView(), other.view);
}

TEST_F(MstViewPaneTest, EnterAndTabTypedInThePaneReachTheLineView)
{
    StandInWindow<StandInTree> tree("/m/基本.QM2");
    StandInWindow<StandInLines> lines("/m/基本.QM2");
    pane.AttachView(tree.view);
    QToolBar* bar = pane.treeToolBar();
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_TRUE(lines.view->keys.empty()); // no line view yet

    pane.AttachView(lines.view);
    bar = pane.linesToolBar();
    QTest::keyClick(bar, Qt::Key_Return);
    QTest::keyClick(bar, Qt::Key_Tab);
    QTest::keyClick(pane.caption(), Qt::Key_Enter);
    QTest::keyClick(bar, Qt::Key_A); // other keys take their own way
    EXPECT_EQ(lines.view->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Enter}));
    QTest::keyClick(lines.view, Qt::Key_Tab); // typed in the view: delivered once
    EXPECT_EQ(lines.view->keys.size(), 4u);
    // A key the view leaves goes on up, once: it does not come back to the view.
    lines.view->ignoreKeys = true;
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(lines.view->keys.size(), 5u);
    lines.view->ignoreKeys = false;

    // Back in the tree they are the tree's again.
    pane.ShowTree(0);
    QTest::keyClick(pane.treeToolBar(), Qt::Key_Return);
    EXPECT_EQ(lines.view->keys.size(), 5u);
}

} // namespace
