// A master opened for editing, end to end through the program's own windows: ファイル > 開く (原本)
// gives it a tree window of its own in the MDI area while the 工種階層 pane stays empty; a work type
// opened from that tree shows its lines in a detail window of its own, whose split box splits the list;
// the main window's commands on the file reach the master's tree; ファイル > 閉じる closes the master
// with every window of it. A tab click and ウインドウ一覧 leave a list whose cursor is in a code cell;
// nothing is offered to be made beside the root; the list window's bar follows a level made from its menu.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/WindSltDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/DetailCommands.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstSplitPane.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Mouse.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MasterWindowTest : public ::testing::Test
{
protected:
    MasterWindowTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~MasterWindowTest() override { EndTestApp(m_app.get()); }

    // A start of the program with the files the launcher passes; the first start's request to check
    // the settings is answered.
    void start(const std::vector<std::string>& files = {})
    {
        m_app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(m_dir, m_prompter, m_printers));
        if (!m_started)
            m_prompter.answer(framework::IDOK);
        m_started = true;
        ASSERT_TRUE(m_app->InitInstance(files));
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(ShowFirstStartFrame(m_frame, 1100, 760));
    }

    void run(int id) { RunFrameCommand(m_frame, id); }

    // ファイル > 開く: the kind 原本 (the second entry), then the file named in the file dialog.
    void openThroughFileOpen(const fs::path& file)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>([](QDialog* kind) { ChooseFileKind(kind, true); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        run(app::ID_FILE_OPEN);
        Settle([&] { return dialogs.done(); });
    }

    // The visible MDI children of the main window of the given frame class.
    template <class Frame> std::vector<Frame*> windows() const
    {
        std::vector<Frame*> found;
        for (QMdiSubWindow* sub : m_frame->workspace().area()->subWindowList())
            if (auto* frame = dynamic_cast<Frame*>(sub); frame && frame->isVisible())
                found.push_back(frame);
        return found;
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
    bool m_started = false;
};

TEST_F(MasterWindowTest, AMasterOpenedWithFileOpenHasATreeWindowOfItsOwnWhoseListsSplit)
{
    const fs::path file = m_dir.file("基本.QM2");
    std::string lines = "W 仮設工事\n";
    for (int i = 1; i <= 40; ++i)
        lines += "  L 行" + std::to_string(i) + " q=1 p=" + std::to_string(100 + i) + "\n";
    testsupport::BuildEstimate(file, lines);
    start();
    ASSERT_FALSE(HasFatalFailure());

    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    // The tree of the master is in a window of its own; the pane shows no file.
    const std::vector<CEstTreeFrame*> trees = windows<CEstTreeFrame>();
    ASSERT_EQ(trees.size(), 1u);
    auto* tree = dynamic_cast<CEstTreeView*>(trees.front()->view());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parentWidget(), trees.front()) << "the view stays in its window";
    EXPECT_FALSE(m_frame->treePane().treeView());
    EXPECT_EQ(m_frame->treePane().mode(), app::CTreeViewPane::NothingShown);
    EXPECT_EQ(tree->estDoc()->fileKind(), framework::FileKind::Master);
    EXPECT_TRUE(tree->estDoc()->openContext().forEdit);
    EXPECT_EQ(m_frame->activeTreeView(), tree) << "the main window's file commands reach it";

    // Enter on 仮設工事 opens its lines in a detail window of its own.
    tree::EstTreeModel& model = tree->model();
    const tree::TreeNode* top = model.topWorkType();
    ASSERT_TRUE(top && !top->children.empty());
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(top));
    ctrl->setCurrentIndex(model.indexOf(top->children.front().get()));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return !windows<CEstFrame>().empty(); });
    const std::vector<CEstFrame*> details = windows<CEstFrame>();
    ASSERT_EQ(details.size(), 1u);
    auto* view = dynamic_cast<CEstView*>(details.front()->view());
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isInPane());
    EXPECT_FALSE(m_frame->treePane().detailView());
    Settle([&] { return view->lineCount() == 40; });
    ASSERT_EQ(view->lineCount(), 40);

    // The split box above the grid, dragged down, splits the list.
    details.front()->resize(800, 560);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the window's layout has taken the new size
    ASSERT_TRUE(view->splitPane()->isVisible());
    ASSERT_FALSE(view->isSplit());
    QSplitterHandle* box = view->splitter()->handle(1);
    ASSERT_TRUE(box);
    const QPoint from = box->rect().center();
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, from + QPoint(0, 200));
    QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(0, 200));
    Settle([&] { return view->isSplit(); });
    EXPECT_TRUE(view->isSplit());
    EXPECT_GT(view->splitPane()->height(), 150);

    // ファイル > 閉じる closes the master with its windows.
    const QPointer<CEstTreeView> watched(tree);
    run(app::ID_FILE_CLOSE);
    Settle([&] { return !watched && windows<CEstFrame>().empty(); });
    EXPECT_FALSE(watched);
    EXPECT_TRUE(windows<CEstFrame>().empty());
    EXPECT_TRUE(windows<CEstTreeFrame>().empty());
    EXPECT_FALSE(m_frame->activeTreeView());
}

// A master's list whose cursor stands in a code cell lets the user go to another window: a click on
// the tree's tab or another list's tab, or ウインドウ一覧's ウインドウを表示, brings that window forward
// and it stays there (the list, laid out anew behind it, took the focus and its window back).
TEST_F(MasterWindowTest, ATabClickOrTheWindowListLeavesAListWithItsCursorInACodeCell)
{
    const fs::path file = m_dir.file("基本.QM2");
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=100\nW 構工事\n  L 型枠 q=1 p=200\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    ASSERT_EQ(windows<CEstTreeFrame>().size(), 1u);
    CEstTreeFrame* treeFrame = windows<CEstTreeFrame>().front();
    auto* tree = dynamic_cast<CEstTreeView*>(treeFrame->view());
    ASSERT_TRUE(tree);
    QMdiArea* area = m_frame->workspace().area();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView); // as a fresh installation has it
    const std::string work = tree->estDoc()->workPath();
    const auto listOf = [&](long listId) -> CEstView* {
        const services::CWindowMap* e =
            m_app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(listId));
        return e && e->frame && e->frame->isVisible() ? dynamic_cast<CEstView*>(e->frame->view()) : nullptr;
    };
    const auto inFront = [&](QMdiSubWindow* window) {
        QWidget* focus = QApplication::focusWidget();
        return area->activeSubWindow() == window && focus && window->isAncestorOf(focus);
    };
    // The tab of a window, clicked.
    const auto clickTab = [&](QMdiSubWindow* window) {
        auto* tabs = area->findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        const int index = static_cast<int>(area->subWindowList(QMdiArea::CreationOrder).indexOf(window));
        ASSERT_GE(index, 0);
        ASSERT_EQ(tabs->tabText(index), window->windowTitle());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    };
    // ウインドウ一覧, the window's row chosen, ウインドウを表示.
    const auto showFromWindowList = [&](QMdiSubWindow* window) {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CWindSltDlg>([window](app::CWindSltDlg* dialog) {
            const QList<QListWidgetItem*> rows =
                dialog->list()->findItems(window->windowTitle(), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {},
                              dialog->list()->visualItemRect(rows.front()).center());
            QTest::mouseClick(dialog->showButton(), Qt::LeftButton);
        });
        run(app::IDM_WINDOW_SLT);
        Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
    };
    // The list comes forward again with its cursor in the code cell of its first line, the editor on it.
    const auto backToList = [&](CEstView* list) {
        clickTab(list->GetParentFrame());
        Settle(
            [&] { return inFront(list->GetParentFrame()) && QApplication::focusWidget() == list->editor(); });
        ASSERT_EQ(QApplication::focusWidget(), list->editor());
        ASSERT_EQ(list->columns().idAt(list->cursor().col), detail::kColCode);
        ASSERT_EQ(list->cursor().line, 0);
    };

    // A double click on the root "[code] name" opens its list, the cursor in the code cell of line 1.
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    const QModelIndex root = model.indexOf(model.topWorkType());
    testsupport::DoubleClick(ctrl->viewport(), ctrl->visualRect(root).center());
    Settle([&] { return listOf(built.topId) != nullptr; });
    CEstView* rootList = listOf(built.topId);
    ASSERT_TRUE(rootList);
    Settle([&] { return QApplication::focusWidget() == rootList->editor(); });
    ASSERT_EQ(QApplication::focusWidget(), rootList->editor());
    ASSERT_EQ(rootList->columns().idAt(rootList->cursor().col), detail::kColCode);
    ASSERT_EQ(rootList->cursor().line, 0);

    // 構工事's list from the tree, and a click into the code cell of its first line.
    clickTab(treeFrame);
    Settle([&] { return inFront(treeFrame); });
    ctrl->setFocus();
    ctrl->expand(root);
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("構工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return listOf(built.id("構工事")) != nullptr; });
    CEstView* otherList = listOf(built.id("構工事"));
    ASSERT_TRUE(otherList);
    Settle([&] { return inFront(otherList->GetParentFrame()); });
    const detail::GridRect code =
        otherList->geometry().cellRect(otherList->FindColumn(detail::kColCode), 0, 0);
    QTest::mouseClick(otherList->gridArea()->viewport(), Qt::LeftButton, {},
                      QPoint(code.left + 3, code.top + 3));
    Settle([&] { return QApplication::focusWidget() == otherList->editor(); });
    ASSERT_EQ(otherList->columns().idAt(otherList->cursor().col), detail::kColCode);

    struct Road
    {
        const char* name;
        CEstView* from;
        QMdiSubWindow* to;
        std::function<void(QMdiSubWindow*)> go;
    };
    const Road roads[] = {
        {"the tree's tab from the root's list", rootList, treeFrame, clickTab},
        {"another list's tab from the root's list", rootList, otherList->GetParentFrame(), clickTab},
        {"ウインドウを表示 from the root's list", rootList, treeFrame, showFromWindowList},
        {"the tree's tab from 構工事's list", otherList, treeFrame, clickTab},
        {"ウインドウを表示 from 構工事's list", otherList, rootList->GetParentFrame(), showFromWindowList},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        backToList(road.from);
        ASSERT_FALSE(HasFatalFailure());
        road.go(road.to);
        ASSERT_FALSE(HasFatalFailure());
        Settle([&] { return inFront(road.to); });
        // Whatever the list's window posted as it went behind has run: the window chosen stays in front.
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        EXPECT_TRUE(inFront(road.to)) << area->activeSubWindow()->windowTitle().toStdString();
    }
}

// 工種新規作成 on a master's root "[code] name": nothing is made beside the top work type, so 上に作成 and
// 下に作成 are grey there (they were offered and made nothing, saying nothing); 中に作成 stays, and a work
// type below the root offers all three.
TEST_F(MasterWindowTest, TheRootOffersToCreateInsideItOnly)
{
    const fs::path file = m_dir.file("基本.QM2");
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=100\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    ASSERT_EQ(windows<CEstTreeFrame>().size(), 1u);
    auto* tree = dynamic_cast<CEstTreeView*>(windows<CEstTreeFrame>().front()->view());
    ASSERT_TRUE(tree);
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));

    // A right-click on the node: the entries of its 工種新規作成, by text, enabled or not.
    const auto createEntries = [&](const tree::TreeNode* node) {
        std::map<std::string, bool> entries;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            shown = true;
            for (QAction* a : popup->actions())
                if (a->menu() && a->text() == QStringLiteral("工種新規作成(&N)"))
                    for (QAction* b : a->menu()->actions())
                        entries[b->text().toStdString()] = b->isEnabled();
            popup->close();
        });
        const QPoint point = ctrl->visualRect(model.indexOf(node)).center();
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, point);
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, ctrl->viewport()->mapToGlobal(point));
        QApplication::sendEvent(ctrl->viewport(), &request); // what a right-click on the node sends
        EXPECT_TRUE(shown);
        return entries;
    };
    const std::map<std::string, bool> onRoot = createEntries(model.topWorkType());
    const std::map<std::string, bool> rootExpected = {
        {"上に作成(&A)", false}, {"下に作成(&B)", false}, {"中に作成(&I)", true}};
    EXPECT_EQ(onRoot, rootExpected);
    const std::map<std::string, bool> onWorkType = createEntries(model.FindTreeMap(built.id("仮設工事")));
    const std::map<std::string, bool> workTypeExpected = {
        {"上に作成(&A)", true}, {"下に作成(&B)", true}, {"中に作成(&I)", true}};
    EXPECT_EQ(onWorkType, workTypeExpected);
}

// The bar of a master's list window follows the list without a key or click in it: 養生, made a work
// type with the list's 下層明細 (its lines opening in a window of their own, as the master's settings
// say), can be opened from the bar's 下の階層 once its window is in front again.
TEST_F(MasterWindowTest, TheListWindowsBarFollowsALowerLevelMadeFromItsMenu)
{
    const fs::path file = m_dir.file("基本.QM2");
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 養生 q=1 p=100\n  L 単管 q=2 p=50\n");
    platform::db::Database::open(file.string())->execute("UPDATE EstData SET Set_NewWindow = 1");
    start();
    ASSERT_FALSE(HasFatalFailure());
    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    auto* tree = dynamic_cast<CEstTreeView*>(windows<CEstTreeFrame>().front()->view());
    ASSERT_TRUE(tree);
    EnterOnWorkType(tree, built.id("仮設工事"));
    Settle([&] { return windows<CEstFrame>().size() == 1; });
    ASSERT_EQ(windows<CEstFrame>().size(), 1u);
    CEstFrame* lines = windows<CEstFrame>().front();
    auto* view = dynamic_cast<CEstView*>(lines->view());
    ASSERT_TRUE(view);
    Settle([&] { return view->lineCount() == 2; });
    const auto button = [&](int id) {
        for (QAction* action : lines->toolBar()->actions())
            if (action->data().toInt() == id)
                return action;
        ADD_FAILURE() << "no button " << id;
        return static_cast<QAction*>(nullptr);
    };
    QAction* lower = button(detail::IDM_LOWERWINDOW);
    QAction* make = button(detail::ID_LOWER_DETAIL);
    ASSERT_TRUE(lower && make);
    const auto onName = [&](long line) {
        const detail::GridRect r = view->geometry().cellRect(view->FindColumn(detail::kColName), line, 0);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, {}, onName(0));
    Settle([&] { return make->isEnabled(); });
    ASSERT_FALSE(lower->isEnabled()) << "養生 has no lines of its own yet";
    ASSERT_TRUE(make->isEnabled());

    m_prompter.answer(framework::IDYES); // "養生の細目入力を新規作成します。…"
    testsupport::ChooseInNextPopup(QStringLiteral("下層明細(&L)"));
    testsupport::RightClick(view->gridArea()->viewport(), onName(0));
    Settle([&] { return windows<CEstFrame>().size() == 2; });
    ASSERT_EQ(windows<CEstFrame>().size(), 2u) << "養生's lines in a window of their own";
    m_frame->workspace().activate(lines);
    Settle([&] { return lower->isEnabled(); });
    EXPECT_EQ(view->cursor().line, 0);
    EXPECT_TRUE(lower->isEnabled()) << "養生's lines are there";
    tree->estDoc()->ClearFileModified();
}

// A save stores the main window's place on the screen in the file; a master's tree window opened at
// the next start takes only the divider from it and fills the tabbed area, as it does when opened
// with ファイル > 開く.
TEST_F(MasterWindowTest, AMasterSavedAndOpenedAtTheNextStartFillsTheArea)
{
    const fs::path file = m_dir.file("基本.QM2");
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=100\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->move(288, 147); // away from the screen's corner, as a user's window stands
    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    ASSERT_EQ(windows<CEstTreeFrame>().size(), 1u);
    EXPECT_TRUE(windows<CEstTreeFrame>().front()->isMaximized());
    const fs::path saved = m_dir.file("保存.QM2");
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, saved); });
        run(app::ID_FILE_SAVE_AS);
        Settle([&] { return dialogs.done(); });
    }
    run(app::ID_FILE_CLOSE);
    Settle([&] { return windows<CEstTreeFrame>().empty(); });
    EndTestApp(m_app.get());
    m_app.reset();

    start({saved.string()});
    ASSERT_FALSE(HasFatalFailure());
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    ASSERT_EQ(windows<CEstTreeFrame>().size(), 1u);
    CEstTreeFrame* tree = windows<CEstTreeFrame>().front();
    QMdiArea* area = m_frame->workspace().area();
    Settle([&] { return tree->isMaximized(); });
    EXPECT_TRUE(tree->isMaximized());
    EXPECT_TRUE(area->viewport()->rect().contains(tree->geometry()))
        << "the window " << testing::PrintToString(tree->geometry()) << " in the area "
        << testing::PrintToString(area->viewport()->rect());
}

} // namespace
