// Every window of the program, as a user opens it, with the focus put in each of its widgets: no key
// is bound twice within the reach of that widget (Qt would run neither command and only say so on
// standard error). The main window is looked at with the estimate's tree and one of its lists in the
// tree pane, the master ledger's tree and lines in its pane, a cover window and the cover designer in
// the MDI area, and a master opened for editing with its tree and a list in windows of their own; the
// unit and word ledgers docked, floating and in their own windows.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiSelectDlg.h"
#include "detail/EstFrame.h"
#include "detail/EstView.h"
#include "framework/MdiWorkspace.h"
#include "ledgers/TaniPane.h"
#include "master/MstViewPane.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/KeyReach.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace covere2e;

constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=3 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

constexpr const char* kMaster = R"(
W 躯体工事
  L 型枠 p=3000 p2=2500
W 内装工事
  L 石膏ボード p=900 p2=700
)";

class KeyCollisionsTest : public CoverAppTest
{
protected:
    app::CMainFrame& frame() const { return *m_app->GetMainFrame(); }

    // The window made active (as a click on it does), then the focus in each of its widgets.
    void check(QWidget* window, const std::string& what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isVisible());
        window->raise();
        window->activateWindow();
        // The window itself, not one of its own (QWindow::isActive counts a dialog over it).
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        for (const std::string& fault : testsupport::KeyCollisionsIn(*window))
            ADD_FAILURE() << what << ": " << fault;
    }

    // Enter on a work type of a tree, the caret put on it first.
    static void openWorkType(CEstTreeView* tree, long listId)
    {
        tree::EstTreeModel& model = tree->model();
        CEstTreeCtrl* ctrl = tree->treeCtrl();
        ctrl->expand(model.indexOf(model.topWorkType()));
        ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(listId)));
        ctrl->setFocus();
        QTest::keyClick(ctrl, Qt::Key_Return);
    }

    // The visible MDI children of a frame class.
    template <class Frame> Frame* mdiChild() const
    {
        for (QMdiSubWindow* sub : frame().workspace().area()->subWindowList())
            if (auto* found = dynamic_cast<Frame*>(sub); found && found->isVisible())
                return found;
        return nullptr;
    }
};

TEST_F(KeyCollisionsTest, NoKeyIsBoundTwiceWhereverTheFocusIsInAnyWindow)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kEstimate);
    std::filesystem::create_directories(m_dir.file("原本"));
    const std::string ledgerMaster = m_dir.file("原本/標準 躯体.QM2").string();
    const testsupport::BuiltEstimate ledger = testsupport::BuildEstimate(ledgerMaster, kMaster);
    const std::string ownMaster = m_dir.file("原本/改修 内装.QM2").string();
    const testsupport::BuiltEstimate own = testsupport::BuildEstimate(ownMaster, kMaster);
    m_withLedgers = true;
    // The developer's start (its cover designer), the estimate dropped on the main window.
    start({"-EDIT"}, {1400, 900}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and the toolbars
    });
    ASSERT_TRUE(frame().unitLedger());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().unitPane()->isVisible() && frame().wordPane()->isVisible(); }));
    check(&frame(), "the main window with no file open");

    // A master opened for editing (ファイル > 開く, the kind 原本): its tree in a window of its own, a
    // list of it in another.
    m_dialogs.then<QDialog>([](QDialog* kind) {
        auto* list = kind->findChild<QListWidget*>();
        ASSERT_TRUE(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    m_dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, ownMaster); });
    ASSERT_TRUE(m_app->router().execute(app::ID_FILE_OPEN));
    waitForDialogs();
    CEstTreeFrame* ownTree = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ownTree = mdiChild<CEstTreeFrame>()) != nullptr; }));
    auto* ownView = dynamic_cast<CEstTreeView*>(ownTree->view());
    ASSERT_TRUE(ownView);
    check(&frame(), "the main window with a master's tree window");
    openWorkType(ownView, own.id("内装工事"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QMdiSubWindow* sub : frame().workspace().area()->subWindowList())
            if (auto* lines = dynamic_cast<CEstFrame*>(sub);
                lines && lines->isVisible() && lines->view() && lines->view()->GetDocument() &&
                lines->view()->GetDocument()->GetPathName() == ownView->GetDocument()->GetPathName())
                return true;
        return false;
    }));
    check(&frame(), "the main window with a master's detail window");

    // It closes (ファイル > 閉じる) with its windows; the instance works on the estimate from here.
    const QPointer<CEstTreeView> closing(ownView);
    ASSERT_TRUE(m_app->router().execute(app::ID_FILE_CLOSE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing && !mdiChild<CEstFrame>(); }));

    frame().OpenDroppedFiles({file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().activeTreeView() != nullptr; }));
    auto* tree = dynamic_cast<CEstTreeView*>(frame().activeTreeView());
    ASSERT_TRUE(tree);

    // The main window: the estimate's tree in its pane, the ledgers docked below.
    check(&frame(), "the main window with the estimate's tree");
    // One of its lists in the pane.
    openWorkType(tree, built.id("仮設工事"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
    check(&frame(), "the main window with a list in the tree pane");

    // The master ledger's pane in front, with a master's tree, then its lines.
    ASSERT_TRUE(frame().OpenMasterInLedger(ledgerMaster));
    master::CMstViewPane& masterPane = frame().masterLedgerPane();
    auto* masterTree = dynamic_cast<CEstTreeView*>(masterPane.treeView());
    ASSERT_TRUE(masterTree);
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.isVisible(); }));
    check(&frame(), "the main window with the master ledger's tree");
    openWorkType(masterTree, ledger.id("躯体工事"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.detailView() != nullptr; }));
    check(&frame(), "the main window with the master ledger's lines");

    // A cover window: "[表紙]" with the master 見積書表紙.
    frame().treePane().router().execute(app::ID_PANE_SHOW_TREE);
    cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_TRUE(coverFrame);
    check(&frame(), "the main window with a cover window");

    // The cover designer on a cover master (the developer's command).
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("見積書表紙_B5_横"));
        ClickLater(dlg, 1);
    });
    ASSERT_TRUE(m_app->router().execute(app::ID_EDIT_COVER_MASTER));
    waitForDialogs();
    ASSERT_TRUE(coverWindow("見積書表紙_B5_横"));
    // Its list of items, a window of its own that comes forward with it.
    QWidget* items = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("ｱｲﾃﾑ一覧")))
                items = top;
        return items && QApplication::activeWindow() == items;
    }));
    check(items, "the cover designer's item list");
    check(&frame(), "the main window with the cover designer");

    // The ledgers' own windows (Alt+T, Alt+S).
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QTest::keyClick(&frame(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().unitLedger()->IsTopLevelShown(); }));
    check(frame().unitLedger()->topLevel(), "the unit ledger's window");
    QWidget* words = frame().findChild<QWidget*>(QStringLiteral("StrDlg"));
    ASSERT_TRUE(words);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return words->isVisible(); }));
    check(words, "the word ledger's window");

    // The ledgers' panes floating over the main window.
    for (QDockWidget* pane : {frame().unitPane(), frame().wordPane()}) {
        pane->setFloating(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isVisible() && pane->isWindow(); }));
        check(pane, pane->windowTitle().toStdString() + ", floating");
    }
    m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO}); // "保存の確認" at the end
}

// The ribbon shows one tab at a time, and a command's key belongs to it wherever its buttons are: Alt+T
// and Alt+S open the ledgers with the ホーム tab in front (their buttons are on 表示), as the menu bar's
// mode does; and no key is bound twice in the ribbon's main window.
TEST_F(KeyCollisionsTest, TheMainWindowsKeysWorkInTheRibbonModeWhicheverTabShows)
{
    m_withLedgers = true;
    start({}, {1400, 900});
    frame().SetRibbonMode(true); // as the settings sheet's OK applies "ToolBar_On" 0
    ASSERT_TRUE(frame().IsRibbonMode());
    check(&frame(), "the main window in the ribbon mode");
    ASSERT_TRUE(frame().unitLedger());
    QWidget* units = frame().unitLedger()->topLevel();
    QWidget* words = frame().findChild<QWidget*>(QStringLiteral("StrDlg"));
    ASSERT_TRUE(units && words);
    for (const auto& [key, ledgerWindow] : {std::pair(Qt::Key_T, units), std::pair(Qt::Key_S, words)}) {
        SCOPED_TRACE(QKeySequence(Qt::ALT | key).toString().toStdString());
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }));
        ASSERT_FALSE(ledgerWindow->isVisible());
        QTest::keyClick(&frame(), key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ledgerWindow->isVisible(); }));
    }
}
} // namespace
