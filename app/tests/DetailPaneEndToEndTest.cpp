// The detail view in the tree pane, as a fresh installation lays the main window out (menu bar, MDI
// children as tabs, the pane 260 pixels wide), end to end through the program's own windows: every road that
// opens a list shows its remembered cell and stores nothing; a work type made with 下層明細 and undone closes
// its list and keeps its line and its name; the undo of a line paste leaves the list as it was; the main
// window's menus reach the pane's view; the pane's view has no MDI child of its own and the tree comes back
// when its window closes; the pane keeps its width; no part of the grid's header row is left unpainted; the
// line menu's undo entry; the formula calculator from the calculation menu.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/ListAppFixture.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/EstViewHeader.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/ViewTreeState.h"
#include "files/model/OpenRoad.h"
#include "framework/ChildFrame.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/StrDlg.h"
#include "ledgers/StrDlgList.h"
#include "platform/db/Database.h"
#include "print/EstPrintDlg.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrtPreview.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Mouse.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tools/KakeSimDlg.h"
#include "tools/LineCalcDlg.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"
#include "widgets/MSFlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The top list: 仮設工事, 解体工事 (work types) and 諸経費; 仮設工事's list: 足場 (a work type), 養生, 単管.
constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=3 p=500 p2=300
  L 単管 q=5 p=200 p2=150
W 解体工事
  L 撤去 q=2 p=100 p2=50
L 諸経費 q=1 p=1000
)";

using testsupport::ChooseInNextPopup;

// Every modal dialog that opens is recorded by its title and cancelled.
class ModalWatch
{
public:
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                titles.push_back(dialog->windowTitle().toStdString());
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    std::vector<std::string> titles;

private:
    QTimer m_timer;
};

class DetailPaneTest : public ListAppTest
{
protected:
    DetailPaneTest() : ListAppTest(kEstimate, "本社 改修.QV1") {}

    // The first start, 仮設工事 shown open in the tree.
    void start()
    {
        ListAppTest::start();
        if (HasFatalFailure())
            return;
        tree::EstTreeModel& model = m_tree->model();
        m_tree->treeCtrl()->expand(model.indexOf(model.topWorkType()));
        m_tree->treeCtrl()->expand(model.indexOf(model.FindTreeMap(id("仮設工事"))));
    }

    app::CTreeViewPane& pane() const { return m_frame->treePane(); }

    // A point in the grid: the given column of a line's upper row, as the view lays it out now.
    static QPoint cellPoint(CEstView* view, int column, long line)
    {
        const detail::GridRect band = view->geometry().lineRect(line);
        return QPoint(view->geometry().columnX(column) + 3, band.top + 3);
    }
    CEstView* waitForWindow(long listId) const
    {
        Settle([&] { return windowOf(listId) != nullptr; });
        CEstView* view = windowOf(listId);
        EXPECT_TRUE(testsupport::DeliverPostedEvents()); // the updates the opening posted (the cursor check)
        return view;
    }

    // The tree back in the pane, the caret on a work type.
    QModelIndex showTreeAt(long listId) const
    {
        EXPECT_TRUE(pane().router().execute(app::ID_PANE_SHOW_TREE));
        tree::EstTreeModel& model = m_tree->model();
        const QModelIndex index = model.indexOf(model.FindTreeMap(listId));
        m_tree->treeCtrl()->setCurrentIndex(index);
        m_tree->treeCtrl()->setFocus();
        return index;
    }

    // A work type's list opened from the tree with Enter, as a user opens it, once its window exists.
    CEstView* openList(const std::string& name) const
    {
        showTreeAt(id(name));
        QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
        return waitForWindow(id(name));
    }

    // Every line of the work copy: names and figures of both sides.
    std::string lines() const
    {
        auto db = platform::db::Database::open(m_work);
        return db
            ->queryValue("SELECT group_concat(row, '|') FROM (SELECT ListID || ':' || UpperID || ':' || "
                         "Order1 || ':' || ifnull(Name1, '-') || ':' || ifnull(Name2, '-') || ':' || "
                         "ifnull(Suryo1, '-') || ':' || ifnull(Tanka1, '-') || ':' || ifnull(Kingaku1, '-') "
                         "|| ':' || ifnull(Tanka2, '-') || ':' || ifnull(Kingaku2, '-') || ':' || LineFlag1 "
                         "|| ':' || LineFlag3 AS row FROM EstItem ORDER BY ListID)")
            ->toText();
    }

    // The cell a list remembers, written as its window writes it when it closes.
    void remember(long listId, int columnIndex, long line)
    {
        estdata::RecordsetHost& records = *m_app;
        detail::ViewTreeState state;
        ASSERT_TRUE(state.Load(records, m_work, listId));
        state.cursorColumn = columnIndex;
        state.cursorLine = line;
        state.cursorSub = 0;
        state.topLine = 0;
        state.leftPixels = 0;
        ASSERT_TRUE(state.Save(records, m_work, listId));
    }

    // The action of a main-window menu entry, updated as when its menu opens.
    QAction* menuEntry(const QString& menuTitle, int id) const
    {
        for (QAction* top : m_frame->menuBar()->actions())
            if (top->text() == menuTitle && top->menu()) {
                QMetaObject::invokeMethod(top->menu(), "aboutToShow");
                return m_frame->actions().action(id);
            }
        ADD_FAILURE() << "no menu " << menuTitle.toStdString();
        return nullptr;
    }
};

// Column indexes of an estimate's grid: ｸﾘｯｸ, ﾌﾗｸﾞ, No, 名称, 摘要, 数量, 単位, 単価, 金額, ...
constexpr int kNameColumn = 3;
constexpr int kAmountColumn = 8;

TEST_F(DetailPaneTest, EveryRoadThatOpensAListShowsTheRememberedCellAndStoresNothing)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    struct Road
    {
        const char* name;
        std::function<CEstView*()> open; // opens 仮設工事's list
    };
    const long list = id("仮設工事");
    const Road roads[] = {
        {"Enter in the tree",
         [&] {
             showTreeAt(list);
             QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
             return waitForWindow(list);
         }},
        {"a double-click in the tree",
         [&] {
             const QModelIndex index = showTreeAt(list);
             QWidget* viewport = m_tree->treeCtrl()->viewport();
             testsupport::DoubleClick(viewport, m_tree->treeCtrl()->visualRect(index).center());
             return waitForWindow(list);
         }},
        {"細目表示 on the pane's toolbar",
         [&] {
             showTreeAt(list);
             QAction* open = pane().actions().action(app::ID_OPEN_SELECTED);
             Settle([&] { return open->isEnabled(); }); // the bar follows the pane on its next update
             QWidget* button = pane().toolBar()->widgetForAction(open);
             EXPECT_TRUE(button);
             if (button)
                 QTest::mouseClick(button, Qt::LeftButton);
             return waitForWindow(list);
         }},
        {"下の階層 from the list above",
         [&] {
             // The top list remembers the line of 仮設工事 (a name cell too).
             remember(m_built.topId, kNameColumn, 0);
             showTreeAt(m_built.topId);
             QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
             CEstView* top = waitForWindow(m_built.topId);
             EXPECT_TRUE(top);
             if (!top)
                 return static_cast<CEstView*>(nullptr);
             EXPECT_EQ(top->editor()->GetText(), "仮設工事");
             QToolBar* bar = top->frame()->toolBar();
             for (QAction* action : bar->actions())
                 if (action->text() == QStringLiteral("下の階層"))
                     QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
             return waitForWindow(list);
         }},
        {"上の階層 from the list below",
         [&] {
             CEstView* below = openList("足場");
             EXPECT_TRUE(below);
             if (!below)
                 return static_cast<CEstView*>(nullptr);
             QTest::keyClick(below->editor(), Qt::Key_Backspace, Qt::ShiftModifier);
             return waitForWindow(list);
         }},
    };
    struct Cell
    {
        const char* name;
        int column;
        long line;
        const char* shown; // what the editor shows
    };
    const Cell cells[] = {
        {"the name of a work type's line", kNameColumn, 0, "足場"},
        {"the name of a line", kNameColumn, 1, "養生"},
        {"the amount of a line with a quantity", kAmountColumn, 1, "1500"},
    };

    const std::string before = lines();
    for (const Road& road : roads)
        for (const Cell& cell : cells) {
            SCOPED_TRACE(std::string(road.name) + ", " + cell.name);
            remember(list, cell.column, cell.line);
            ModalWatch questions;
            CEstView* view = road.open();
            ASSERT_TRUE(view);
            EXPECT_EQ(pane().detailView(), view);
            EXPECT_EQ(view->cursor().col, cell.column);
            EXPECT_EQ(view->cursor().line, cell.line);
            EXPECT_EQ(view->editor()->GetText(), cell.shown);
            EXPECT_TRUE(questions.titles.empty()) << questions.titles.front();
            EXPECT_EQ(lines(), before);
            // Next road: the list's window goes (its view state with it) and the tree comes back.
            view->GetParentFrame()->close();
            Settle([&] { return windowOf(list) == nullptr; });
        }
    EXPECT_EQ(lines(), before);
}

TEST_F(DetailPaneTest, AWorkTypeMadeWithTheLowerLevelCommandAndUndoneKeepsItsLineAsItWas)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);
    const std::string before = lines();

    // 下層明細 (Ctrl+Enter) on 単管, answered Yes: its own list opens in the pane.
    view->MoveCursor(kNameColumn, 2, 0, true);
    m_prompter.answer(framework::IDYES);
    QTest::keyClick(view->editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitForWindow(id("単管")));
    ASSERT_NE(lines(), before);

    // [行]元に戻す→[工種の新規作成] from the Edit menu: the work type's list goes with it. Then 仮設工事
    // opened again from the tree: the line remembered there is 単管's, with its name.
    QAction* undo = menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO);
    ASSERT_TRUE(undo && undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("[行]元に戻す→[工種の新規作成](&U)\tCtrl+Z"));
    undo->trigger();
    Settle([&] { return lines() == before; });
    EXPECT_EQ(lines(), before);
    Settle([&] { return windowOf(id("単管")) == nullptr; });
    EXPECT_EQ(windowOf(id("単管")), nullptr) << "the list of a work type the undo took back";
    view = openList("仮設工事");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cursor().line, 2);
    EXPECT_EQ(view->editor()->GetText(), "単管");
    EXPECT_EQ(lines(), before);
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

TEST_F(DetailPaneTest, UndoOfALinePasteLeavesTheListAsItWasBeforeThePaste)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    showTreeAt(m_built.topId);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(m_built.topId);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->lineCount(), 3);
    const std::string before = lines();
    QWidget* grid = view->gridArea()->viewport();

    // 行コピー of 諸経費 from the click column's menu, 行貼り付け on the empty line after the list.
    ChooseInNextPopup(QStringLiteral("行コピー(&Y)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, 0, 2));
    ChooseInNextPopup(QStringLiteral("行貼り付け(&V)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, kNameColumn, 3));
    ASSERT_EQ(view->lineCount(), 4);
    ASSERT_EQ(view->cursor().line, 3);
    ASSERT_EQ(view->editor()->text(), QStringLiteral("諸経費"));

    // The user looks along the pasted line (the pane is narrow): the name cell leaves the screen.
    QScrollBar* sideways = view->gridArea()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the scroll posted (the cursor check)

    // [行]元に戻す from the Edit menu, then the cursor moves on.
    QAction* undo = menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO);
    ASSERT_TRUE(undo && undo->isEnabled());
    undo->trigger();
    Settle([&] { return view->lineCount() == 3 && lines() == before; });
    ASSERT_EQ(windowOf(m_built.topId), view);
    EXPECT_EQ(view->lineCount(), 3);
    EXPECT_EQ(lines(), before);
    QTest::keyClick(view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea(),
                    Qt::Key_Down);
    // Nothing may come of the key (a line of the undone paste stored again): what it posted has run.
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_EQ(view->lineCount(), 3);
    EXPECT_EQ(lines(), before);
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

TEST_F(DetailPaneTest, TheMainWindowsMenusReachTheDetailViewInThePane)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {1300}, Qt::Horizontal); // the whole line in view
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);
    view->MoveCursor(kNameColumn, 1, 0, true); // 養生
    view->editor()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("養生材"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() == view->editor() &&
                   QApplication::clipboard()->text() == QStringLiteral("養生材");
        },
        5000));

    struct Entry
    {
        const char* menu;
        int id;
    };
    const Entry entries[] = {
        {"特殊(&P)", app::IDM_FREELINE},
        {"特殊(&P)", app::IDM_CALCSTART},
        {"特殊(&P)", app::IDM_CALCEND},
        {"特殊(&P)", app::IDM_TANKA_START},
        {"特殊(&P)", app::IDM_TANKA_END},
        {"特殊(&P)", app::IDM_DISCOUNTLINE},
        {"特殊(&P)", app::IDM_FLAG1_DEL},
        {"計算(&C)", app::ID_SP_TANKACALC},
        {"計算(&C)", app::ID_SP_RIEKICALC},
        {"計算(&C)", app::ID_SP_MARUME},
        {"計算(&C)", app::ID_SU_KAKE},
        {"編集(&E)", app::ID_FIND_STR},
        {"編集(&E)", app::ID_SAI_LIST_INS},
        {"編集(&E)", app::ID_SAI_LINE_DEL},
        {"編集(&E)", app::ID_SAILINECLS},
        {"編集(&E)", app::ID_SAILINECUT},
        {"編集(&E)", app::ID_EDITCTRL_EXPASTE_MBAR},
    };
    for (const Entry& e : entries) {
        QAction* action = menuEntry(QString::fromUtf8(e.menu), e.id);
        ASSERT_TRUE(action) << e.id;
        EXPECT_TRUE(action->isEnabled()) << e.menu << " " << action->text().toStdString();
    }

    // Commands run on the pane's view: a line inserted before 養生, then 養生 made a note line.
    menuEntry(QStringLiteral("編集(&E)"), app::ID_SAI_LIST_INS)->trigger();
    // A field of the stored line "name".
    const auto stored = [&](const char* field, const std::string& name) {
        return platform::db::Database::open(m_work)
            ->queryValue(std::string("SELECT ") + field + " FROM EstItem WHERE ListID = ?1",
                         {platform::db::Value(static_cast<std::int64_t>(id(name)))})
            ->toInt64();
    };
    Settle([&] { return stored("Order1", "養生") == 2; });
    EXPECT_EQ(stored("Order1", "養生"), 2);
    view->MoveCursor(kNameColumn, 2, 0, true);
    menuEntry(QStringLiteral("特殊(&P)"), app::IDM_FREELINE)->trigger();
    Settle([&] { return stored("LineFlag1", "養生") == 1; });
    EXPECT_EQ(stored("LineFlag1", "養生"), 1);

    // The dialogs of find, the rounding run and the paste count open over the pane's view; after a
    // find, the next and previous finds are there too.
    ModalWatch dialogs;
    for (const Entry& e : {Entry{"編集(&E)", app::ID_FIND_STR}, Entry{"計算(&C)", app::ID_SP_MARUME},
                           Entry{"編集(&E)", app::ID_EDITCTRL_EXPASTE_MBAR}}) {
        const std::size_t seen = dialogs.titles.size();
        menuEntry(QString::fromUtf8(e.menu), e.id)->trigger();
        Settle([&] { return dialogs.titles.size() > seen && !QApplication::activeModalWidget(); });
    }
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"検索", "丸め処理-仮設工事", "貼り付け回数指定"}));
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

TEST_F(DetailPaneTest, TheTreeCommandBringsTheTreeBackFromAnyListInThePane)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const long list : {m_built.topId, id("仮設工事"), id("足場")}) {
        SCOPED_TRACE(list);
        showTreeAt(list);
        QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
        CEstView* view = waitForWindow(list);
        ASSERT_TRUE(view);
        ASSERT_EQ(pane().mode(), app::CTreeViewPane::DetailShown);
        EXPECT_FALSE(pane().toolBar()->isHidden()); // the pane's own bar stays over the list
        // The user moves the tree's caret away meanwhile; the list is what counts.
        view->editor()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view->editor(); }, 5000));

        // 表示 > 階層ウインドウ: the tree again, on the list's work type, the pane still shown.
        QAction* treeCommand = menuEntry(QStringLiteral("表示(&V)"), app::IDM_SHOWTREEWINDOW);
        ASSERT_TRUE(treeCommand && treeCommand->isEnabled());
        treeCommand->trigger();
        Settle([&] {
            const tree::TreeNode* caret = m_tree->treeCtrl()->caretNode();
            return pane().isVisible() && pane().mode() == app::CTreeViewPane::TreeShown &&
                   !m_tree->isHidden() && !pane().toolBar()->isHidden() && caret && caret->id == list;
        });
        EXPECT_TRUE(pane().isVisible());
        EXPECT_EQ(pane().mode(), app::CTreeViewPane::TreeShown);
        EXPECT_FALSE(m_tree->isHidden());
        EXPECT_FALSE(pane().toolBar()->isHidden());
        const tree::TreeNode* caret = m_tree->treeCtrl()->caretNode();
        ASSERT_TRUE(caret);
        EXPECT_EQ(caret->id, list);

        // Enter on it shows the list again in the pane.
        QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
        Settle([&] { return pane().mode() == app::CTreeViewPane::DetailShown; });
        EXPECT_EQ(pane().mode(), app::CTreeViewPane::DetailShown);
        ASSERT_TRUE(pane().detailView());
        EXPECT_FALSE(pane().detailView()->isHidden());
        EXPECT_EQ(dynamic_cast<CEstView*>(pane().detailView())->shownListId(), list);
    }

    // With the tree shown, the command is the main window's again: it hides the pane.
    showTreeAt(m_built.topId);
    QAction* treeCommand = menuEntry(QStringLiteral("表示(&V)"), app::IDM_SHOWTREEWINDOW);
    ASSERT_TRUE(treeCommand);
    treeCommand->trigger();
    Settle([&] { return !pane().isVisible(); });
    EXPECT_FALSE(pane().isVisible());
}

// Enter held down on a work type, and a double click, through the main window as the desktop delivers
// them: the list opens once the key or the second click comes up, and nothing of the gesture (the
// key repeating while held, the button) reaches it: the cursor stays on the cell the list remembers.
TEST_F(DetailPaneTest, EnterOrADoubleClickInTheTreeLeavesNothingOfItselfInTheListItOpens)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    QWindow* window = m_frame->windowHandle();
    ASSERT_TRUE(window);
    const auto onRememberedCell = [&](CEstView* view) {
        EXPECT_EQ(view->cursor().col, kNameColumn);
        EXPECT_EQ(view->cursor().line, 1);
        EXPECT_EQ(view->cursor().sub, 0);
        EXPECT_EQ(view->editor()->GetText(), "養生");
    };

    // Enter, held long enough to repeat.
    remember(list, kNameColumn, 1);
    showTreeAt(list);
    // The key held down: the time between the desktop's repeats is the input, and a list opened too
    // early would show meanwhile (it must not).
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"));
    QTest::qWait(50);
    for (int i = 0; i < 3; ++i) {
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Return, {}, QStringLiteral("\r"), true);
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"), true);
        QTest::qWait(50);
    }
    EXPECT_FALSE(windowOf(list)) << "the list opens when the key comes up";
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Return, {}, QStringLiteral("\r"));
    CEstView* view = waitForWindow(list);
    ASSERT_TRUE(view);
    EXPECT_EQ(pane().detailView(), view);
    onRememberedCell(view);
    view->GetParentFrame()->close();
    Settle([&] { return windowOf(list) == nullptr; });

    // A double click: the second click's button comes up a moment after it went down.
    remember(list, kNameColumn, 1);
    const QModelIndex index = showTreeAt(list);
    const QPoint at =
        m_tree->treeCtrl()->viewport()->mapTo(m_frame, m_tree->treeCtrl()->visualRect(index).center());
    const QPointF global = window->mapToGlobal(QPointF(at));
    const int t = QTest::lastMouseTimestamp + 1000;
    // The gesture's moments are the input (the events' times say them), and a list opened before the
    // last button came up would show in the moment after each event (it must not).
    const auto mouse = [&](QEvent::Type type, Qt::MouseButtons held, int when) {
        qt_handleMouseEvent(window, at, global, held, Qt::LeftButton, type, {}, when);
        QTest::qWait(30);
    };
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, t);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton, t + 60);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, t + 120); // the double click
    EXPECT_FALSE(windowOf(list)) << "the list opens when the button comes up";
    mouse(QEvent::MouseButtonRelease, Qt::NoButton, t + 300);
    QTest::lastMouseTimestamp = t + 2000; // QTest's next clicks are no double click with these
    view = waitForWindow(list);
    ASSERT_TRUE(view);
    EXPECT_EQ(pane().detailView(), view);
    onRememberedCell(view);
}

TEST_F(DetailPaneTest, TheViewInThePaneHasNoMdiChildAndTheTreeComesBackWhenItsWindowCloses)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    QMdiArea* area = m_frame->workspace().area();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView); // as a fresh installation has it
    CEstView* view = nullptr;
    for (const char* name : {"仮設工事", "解体工事"}) {
        SCOPED_TRACE(name);
        view = openList(name);
        ASSERT_TRUE(view);
        // The frame that gave its view to the pane is no MDI child: no window, no tab to close it by.
        EXPECT_TRUE(area->subWindowList().isEmpty());
        for (QTabBar* tabs : area->findChildren<QTabBar*>())
            EXPECT_EQ(tabs->count(), 0);
    }

    // A detail window closed by another road (the estimate's undo may close it) leaves the tree.
    view->GetParentFrame()->close();
    Settle([&] { return !m_tree->isHidden(); });
    EXPECT_EQ(pane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_FALSE(m_tree->isHidden());
    EXPECT_FALSE(pane().toolBar()->isHidden());
}

TEST_F(DetailPaneTest, ThePaneKeepsTheWidthTheUserGaveIt)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {300}, Qt::Horizontal);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the main window's layout, as the resize left it
    const int width = pane().width();
    for (const char* name : {"仮設工事", "解体工事", "足場"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(openList(name));
        EXPECT_EQ(pane().width(), width);
    }
}

// A narrow pane keeps its width when its file is closed (the pane then shows its placeholder) and
// opened again, and at the next start, which brings the bars and panes back as they were.
TEST_F(DetailPaneTest, ANarrowPaneKeepsItsWidthOverClosingTheFileAndTheNextStart)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    // Narrower than the placeholder's text, not narrower than the panes below it allow.
    m_frame->resizeDocks({&pane()}, {190}, Qt::Horizontal);
    Settle([&] { return pane().width() == 190; });
    const int width = pane().width();
    ASSERT_EQ(width, 190);
    ASSERT_GT(QFontMetrics(pane().placeholder()->font())
                  .horizontalAdvance(QString::fromUtf8(app::CTreeViewPane::kPlaceholderText)),
              width);

    // ファイル > 閉じる, then the file opened again.
    QAction* close = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_FILE_CLOSE);
    ASSERT_TRUE(close && close->isEnabled());
    close->trigger();
    Settle([&] { return pane().mode() == app::CTreeViewPane::NothingShown && pane().width() == width; });
    ASSERT_EQ(pane().mode(), app::CTreeViewPane::NothingShown);
    EXPECT_EQ(pane().width(), width);
    ASSERT_EQ(m_app->openRoad().Open(m_file, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
    Settle([&] { return pane().mode() == app::CTreeViewPane::TreeShown && pane().width() == width; });
    ASSERT_EQ(pane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_EQ(pane().width(), width);

    // The next start.
    EndTestApp(m_app.get());
    m_app.reset();
    app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
    env.paths.programFolder = testsupport::BuildProgramFolder();
    m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    ASSERT_TRUE(m_app->InitInstance({m_file}));
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(m_frame);
    Settle([&] { return pane().mode() == app::CTreeViewPane::TreeShown && pane().width() == width; });
    EXPECT_EQ(pane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_EQ(pane().width(), width);
}

TEST_F(DetailPaneTest, TheHeaderRowIsPaintedRightOfTheLastColumn)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {1500}, Qt::Horizontal);
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);

    // Nothing of what was on the screen there before (the tree's header) may show through.
    int left = 0;
    int right = 0;
    ASSERT_TRUE(view->scrollingHeader()->GetColumnRect(-1, &left, &right));
    QWidget* viewport = view->gridArea()->viewport();
    ASSERT_LT(right + 10, viewport->width());
    QImage painted(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    viewport->render(&painted, {}, {}, QWidget::DrawChildren);
    for (int x = right + 2; x < viewport->width(); x += 7)
        EXPECT_EQ(qAlpha(painted.pixel(x, view->geometry().rowHeight() / 2)), 255) << x;
}

} // namespace

namespace {

// What a user types into a list that has no lines yet, in the pane at its first width, is stored: the
// first cell typed into is stored when it is left, also when it was not wholly on screen.
TEST_F(DetailPaneTest, WhatIsTypedIntoANewListIsStored)
{
    std::filesystem::remove(m_file);
    m_built = testsupport::BuildEstimate(m_file, "W 仮設工事\n  L 養生 q=3 p=500\nW 内装工事\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("内装工事");
    showTreeAt(list);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(list);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->lineCount(), 0);
    // Keys go where the keyboard's focus is; characters as an input method commits them.
    const auto focused = [&] {
        return QApplication::focusWidget() ? QApplication::focusWidget() : view->gridArea();
    };
    // The new list's cursor stands on the No column; Tab goes on to the name.
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColNo);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColName);
    for (const QChar ch : QStringLiteral("床張り")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(focused(), &press);
    }
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(platform::db::Database::open(m_work)
                  ->queryValue("SELECT ifnull(group_concat(Name1, ','), '') FROM EstItem WHERE UpperID = ?1",
                               {list})
                  ->toText(),
              "床張り");
    m_tree->estDoc()->ClearFileModified();
}

// A mark chosen from the flag column's menu of a line other than the cursor's, in the narrow pane: the
// mark lands on the clicked line, and leaving the list afterwards changes no name.
TEST_F(DetailPaneTest, AMarkFromTheFlagColumnsMenuKeepsEveryNameWhenTheListIsLeft)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    showTreeAt(list);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(list);
    ASSERT_TRUE(view);
    QWidget* grid = view->gridArea()->viewport();
    const auto names = [&] {
        return platform::db::Database::open(m_work)
            ->queryValue("SELECT group_concat(Name1, ',') FROM (SELECT Name1 FROM EstItem WHERE UpperID = ?1"
                         " ORDER BY Order1)",
                         {list})
            ->toText();
    };
    const std::string before = names();
    // The cursor on the first line's name, as after typing there.
    const auto focused = [&] {
        return QApplication::focusWidget() ? QApplication::focusWidget() : view->gridArea();
    };
    QTest::keyClick(focused(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4 && view->columns().idAt(view->cursor().col) != detail::kColName; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(view->cursor().line, 0);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColName);
    ChooseInNextPopup(QStringLiteral("値引行設定(&D)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, 1, 2));
    EXPECT_EQ(platform::db::Database::open(m_work)
                  ->queryValue("SELECT LineFlag1 FROM EstItem WHERE Name1 = '単管'")
                  ->toInt64(),
              6);
    EXPECT_EQ(names(), before);
    ASSERT_TRUE(pane().router().execute(app::IDM_UPPERWINDOW));
    ASSERT_TRUE(waitForWindow(m_built.topId));
    EXPECT_EQ(names(), before);
    m_tree->estDoc()->ClearFileModified();
}

// "[行]元に戻す(&U)" of the click column's menu undoes the file's last step as the Edit menu does, with
// the window that asks the user to wait while the step is restored.
TEST_F(DetailPaneTest, TheLineMenusUndoEntryRestoresTheLastStepWhileTheUserIsAskedToWait)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    showTreeAt(m_built.topId);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(m_built.topId);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->lineCount(), 3);
    const std::string before = lines();
    QWidget* grid = view->gridArea()->viewport();
    ChooseInNextPopup(QStringLiteral("行削除(&D)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, 0, 2));
    ASSERT_EQ(view->lineCount(), 2);
    ASSERT_NE(lines(), before);

    // The wait window of the restore: its text while it is up.
    struct WaitWatch : QObject
    {
        std::vector<std::string> texts;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (event->type() == QEvent::Show && dialog &&
                dialog->windowTitle() == QStringLiteral("元に戻す"))
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->property("controlId").toInt() == 1142)
                        texts.push_back(label->text().toStdString());
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    ChooseInNextPopup(QStringLiteral("[行]元に戻す(&U)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, 0, 0));
    const auto waitShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("元に戻す"))
                return true;
        return false;
    };
    Settle([&] { return !waitShown() && view->lineCount() == 3 && lines() == before; });
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.texts, std::vector<std::string>{"行削除を元に戻しています。\nしばらくお待ち下さい。"});
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("元に戻す"));
    ASSERT_EQ(windowOf(m_built.topId), view);
    EXPECT_EQ(view->lineCount(), 3);
    EXPECT_EQ(lines(), before);
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

// 計算式電卓 of the main window's calculation menu and toolbar opens the calculator on the cell of
// the pane's view; its answer goes into the cell and the file.
TEST_F(DetailPaneTest, TheFormulaCalculatorOfTheCalculationMenuAnswersIntoTheCell)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {1300}, Qt::Horizontal); // the whole line in view
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);
    const int quantityColumn = view->FindColumn(detail::kColQuantity);
    view->MoveCursor(quantityColumn, 1, 0, true); // 養生
    view->editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view->editor(); }, 5000));

    QAction* calculator = menuEntry(QStringLiteral("計算(&C)"), app::ID_LINE_CALC);
    ASSERT_TRUE(calculator);
    EXPECT_EQ(calculator->text(), QStringLiteral("計算式電卓(&F)..."));
    ASSERT_TRUE(calculator->isEnabled());
    ASSERT_GE(m_frame->toolBars().size(), 2u);
    EXPECT_EQ(m_frame->toolBars()[1]->windowTitle(), QStringLiteral("計算"));
    EXPECT_TRUE(m_frame->toolBars()[1]->actions().contains(calculator));

    const QString cellText = QString::fromStdString(view->editor()->GetText());
    EXPECT_TRUE(cellText.startsWith(QLatin1Char('3'))) << cellText.toStdString();
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CLineCalcDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        auto* formula = dialog->findChild<QLineEdit*>("formula");
        EXPECT_EQ(formula->text(), cellText); // the cell's quantity
        formula->selectAll();
        QTest::keyClicks(formula, "3*4");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    calculator->trigger();
    ASSERT_TRUE(driven);
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    const auto quantity = [&] {
        return platform::db::Database::open(m_work)
            ->queryValue("SELECT Suryo1 FROM EstItem WHERE ListID = ?1",
                         {platform::db::Value(static_cast<std::int64_t>(id("養生")))})
            ->toInt64();
    };
    Settle([&] { return quantity() == 120000; });
    EXPECT_EQ(quantity(), 120000);
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

// [行]元に戻す names the step it takes back in the Edit menu and the status bar. Undoing a step after
// which the user typed asks first (いいえ leaves everything), and an undone file is a changed file: the
// close asks to save it, and the save writes the undone state.
TEST_F(DetailPaneTest, AnUndoThatWouldTakeBackLaterTypingAsksFirstAndLeavesTheFileToBeSaved)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    showTreeAt(m_built.topId);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(m_built.topId);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->lineCount(), 3);
    const std::string before = lines();
    const auto userFileLines = [&] {
        return platform::db::Database::open(m_file, platform::db::OpenMode::ReadOnly)
            ->queryValue(
                "SELECT group_concat(Name1, ',') FROM (SELECT ifnull(Name1, '') AS Name1 FROM EstItem"
                " WHERE UpperID = ?1 ORDER BY Order1)",
                {m_built.topId})
            ->toText();
    };
    const std::string saved = userFileLines();

    // 行挿入 from the click column's menu: an empty line above 諸経費.
    QWidget* grid = view->gridArea()->viewport();
    ChooseInNextPopup(QStringLiteral("行挿入(&I)"));
    QTest::mouseClick(grid, Qt::RightButton, {}, cellPoint(view, 0, 2));
    ASSERT_EQ(view->lineCount(), 4);
    QAction* undo = menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO);
    ASSERT_TRUE(undo && undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("[行]元に戻す→[行挿入](&U)\tCtrl+Z"));
    undo->showStatusText(m_frame);
    EXPECT_EQ(m_frame->statusPanes().pane(0)->text(), QStringLiteral("[行]元に戻す→[行挿入]"));

    // A name typed into the new line afterwards.
    view->MoveCursor(kNameColumn, 2, 0, true);
    view->editor()->setFocus();
    for (const QChar ch : QStringLiteral("運搬費")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(view->editor(), &press);
    }
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    const std::string typed = lines();
    ASSERT_NE(typed.find("運搬費"), std::string::npos);

    // The undo would take the typed name too: asked, and いいえ keeps everything.
    const std::size_t asked = m_prompter.shown().size();
    m_prompter.answer(framework::IDNO);
    undo = menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO);
    undo->trigger();
    Settle([&] { return m_prompter.shown().size() > asked; });
    ASSERT_EQ(m_prompter.shown().size(), asked + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "[行挿入]を元に戻すと、その後に入力・変更した内容も元に戻ります。\n元に戻してよろしいですか？");
    EXPECT_EQ(m_prompter.shown().back().caption, "元に戻す");
    EXPECT_EQ(lines(), typed);

    // はい: the line and what was typed into it go; the file waits to be saved.
    m_tree->estDoc()->ClearFileModified();
    m_prompter.answer(framework::IDYES);
    menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO)->trigger();
    Settle([&] { return lines() == before; });
    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(m_tree->estDoc()->IsFileModified());
    EXPECT_EQ(menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO)->text(),
              QStringLiteral("[行]元に戻す(&U)"));

    // 閉じる asks to save; はい writes the undone state into the user's file.
    m_prompter.answer(framework::IDYES);
    const std::size_t beforeClose = m_prompter.shown().size();
    QAction* close = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_FILE_CLOSE);
    ASSERT_TRUE(close && close->isEnabled());
    close->trigger();
    Settle([&] { return m_prompter.shown().size() > beforeClose && userFileLines() == saved; });
    ASSERT_EQ(m_prompter.shown().size(), beforeClose + 1);
    EXPECT_EQ(m_prompter.shown().back().caption, "保存の確認");
    EXPECT_EQ(userFileLines(), saved);
}

// Ctrl+Z after a rate run from a list does what the Edit menu's entry shows it with: the run is taken
// back and the file is marked changed (the cell editor used to take the key as its own undo, which
// had nothing to undo). Typing in the cell is taken back first, the step by the next Ctrl+Z.
TEST_F(DetailPaneTest, CtrlZAfterARateRunFromAListTakesTheRunBack)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    showTreeAt(list);
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_Return);
    CEstView* view = waitForWindow(list);
    ASSERT_TRUE(view);
    // A click into the name cell of the second line, as the user puts the cell editor there.
    const auto clickName = [&] {
        m_frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame));
        QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, {}, cellPoint(view, kNameColumn, 1));
        Settle([&] { return QApplication::focusWidget() == view->editor(); });
        ASSERT_EQ(QApplication::focusWidget(), view->editor());
    };
    clickName();
    const std::string before = lines();
    m_tree->estDoc()->ClearFileModified();
    for (const int command : {app::ID_SP_TANKACALC, app::ID_SP_RIEKICALC, app::ID_SU_KAKE}) {
        SCOPED_TRACE(command);
        QAction* entry = menuEntry(QStringLiteral("計算(&C)"), command);
        ASSERT_TRUE(entry && entry->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            auto* rate = dialog->findChild<QLineEdit*>("rate");
            ASSERT_TRUE(rate);
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, "10");
            m_prompter.answer(framework::IDOK); // 掛率計算を実行します。
            QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
            ran = dialog->result() == QDialog::Accepted;
            if (dialog->isVisible())
                dialog->reject();
        });
        entry->trigger();
        ASSERT_TRUE(ran);
        ASSERT_NE(lines(), before);
        clickName();
        m_tree->estDoc()->ClearFileModified();
        // The Edit menu's entry, as the main window's idle update leaves it: enabled, naming the run.
        QAction* undo = m_frame->actions().action(app::ID_LINE_UNDO);
        Settle([&] { return undo->isEnabled(); });
        ASSERT_TRUE(undo->isEnabled());
        QTest::keyClick(view->editor(), Qt::Key_Z, Qt::ControlModifier);
        Settle([&] { return lines() == before; });
        EXPECT_EQ(lines(), before);
        EXPECT_TRUE(m_tree->estDoc()->IsFileModified());
    }

    // Typing first: the first Ctrl+Z takes the typing back, the next the run.
    QAction* entry = menuEntry(QStringLiteral("計算(&C)"), app::ID_SP_TANKACALC);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* rate = dialog->findChild<QLineEdit*>("rate");
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, "10");
        m_prompter.answer(framework::IDOK);
        QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
    });
    entry->trigger();
    const std::string afterRun = lines();
    ASSERT_NE(afterRun, before);
    clickName();
    const QString name = view->editor()->text();
    QTest::keyClicks(view->editor(), "x");
    ASSERT_NE(view->editor()->text(), name);
    QTest::keyClick(view->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->editor()->text(), name);
    EXPECT_EQ(lines(), afterRun);
    QTest::keyClick(view->editor(), Qt::Key_Z, Qt::ControlModifier);
    Settle([&] { return lines() == before; });
    EXPECT_EQ(lines(), before);
    m_tree->estDoc()->ClearFileModified();
}

// The two rate simulations of the calculation menu, opened while a list in the pane has the focus,
// name the estimate by its code and name in their title and their first row.
TEST_F(DetailPaneTest, TheRateSimulationsOpenedFromAListNameTheEstimate)
{
    platform::db::Database::open(m_file)->execute("UPDATE EstData SET Code = '00000101', Name = 'WalkC'");
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);
    view->MoveCursor(kNameColumn, 1, 0, true);
    view->editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view->editor(); }, 5000));
    struct Case
    {
        int id;
        const char* title;
    };
    for (const Case& c : {Case{app::ID_SIM_TANKACALC, "単価掛率シミュレート[00000101]WalkC"},
                          Case{app::ID_SIM_RIEKICALC, "利益率掛率シミュレート[00000101]WalkC"}}) {
        SCOPED_TRACE(c.title);
        QAction* command = menuEntry(QStringLiteral("計算(&C)"), c.id);
        ASSERT_TRUE(command && command->isEnabled());
        QString title;
        QString firstRow;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<tools::CKakeSimDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            title = dialog->windowTitle();
            firstRow = dialog->grid()->item(0, 0)->text();
            static_cast<QDialog*>(dialog)->reject();
        });
        command->trigger();
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(firstRow, QStringLiteral("･[00000101]WalkC"));
    }
}

} // namespace

namespace {

// After the pane is made narrower or wider, the grid shows its first scrolled column from its start
// (a name in it is read from its first character): the position the resize leaves falls on the left
// edge of a column, also where the cursor had scrolled the grid to the line's right end before.
TEST_F(DetailPaneTest, AResizedPaneShowsTheFirstScrolledColumnFromItsStart)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {520}, Qt::Horizontal);
    CEstView* view = openList("仮設工事");
    ASSERT_TRUE(view);
    // The cursor on the line's last cell: the grid scrolls to show it, its right edge at the grid's.
    view->MoveCursor(view->columns().count() - 1, 1, 0, true);
    Settle([&] { return view->geometry().hPos() > 0; });
    ASSERT_GT(view->geometry().hPos(), 0);
    const auto aligned = [&] {
        const detail::GridGeometry& geo = view->geometry();
        const int x = geo.frozenBoundary() + geo.hPos();
        for (int c = geo.frozenCount(); c <= geo.columnCount(); ++c)
            if (geo.columnLeft(c) == x)
                return true;
        return false;
    };
    for (const int width : {560, 600, 640, 700, 470, 530, 900, 1500}) {
        SCOPED_TRACE(width);
        m_frame->resizeDocks({&pane()}, {width}, Qt::Horizontal);
        Settle([&] { return pane().width() == width; });
        Settle([&] {
            return aligned() && view->gridArea()->horizontalScrollBar()->value() == view->geometry().hPos();
        });
        EXPECT_TRUE(aligned()) << "position " << view->geometry().hPos() << " boundary "
                               << view->geometry().frozenBoundary();
        EXPECT_EQ(view->gridArea()->horizontalScrollBar()->value(), view->geometry().hPos());
    }
}

} // namespace

namespace {

constexpr const char* kEstimateBlock = "application/x-qvx5-esttreeclipboarddata";

// The clipboard's text, and whether it holds a copied branch of the estimate.
std::string ClipboardText()
{
    return QApplication::clipboard()->text().toStdString();
}
bool ClipboardHoldsABranch()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(kEstimateBlock));
}

// A list in the pane: the Edit menu's コピー, 切り取り and 貼り付け (and their keys) are the cell's, as in
// a detail window; its work type is never copied (pasted, it would nest the work type in itself). With
// the tree shown again, Ctrl+C copies the work type at the caret.
TEST_F(DetailPaneTest, TheClipboardCommandsInAListActOnTheCellAndNeverCopyItsWorkType)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->resizeDocks({&pane()}, {1300}, Qt::Horizontal); // the whole line in view
    const QModelIndex node = showTreeAt(id("解体工事"));
    testsupport::DoubleClick(m_tree->treeCtrl()->viewport(), m_tree->treeCtrl()->visualRect(node).center());
    CEstView* view = waitForWindow(id("解体工事"));
    ASSERT_TRUE(view);
    ASSERT_EQ(pane().detailView(), view);
    ASSERT_EQ(view->lineCount(), 1);
    const std::string before = lines();
    QApplication::clipboard()->setText(QStringLiteral("養生材"));
    QWidget* grid = view->gridArea()->viewport();

    // The click column of 撤去: the line is marked, no cell editor shows.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(view, 0, 0));
    Settle([&] { return !view->editor()->isVisible(); });
    ASSERT_FALSE(view->editor()->isVisible());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && pane().isAncestorOf(focus));
    for (const int id : {app::ID_EDIT_COPY, app::ID_EDIT_CUT, app::ID_EDIT_PASTE}) {
        QAction* entry = menuEntry(QStringLiteral("編集(&E)"), id);
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
    }
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(ClipboardHoldsABranch());
    EXPECT_EQ(ClipboardText(), "養生材");
    // So nothing to paste as lines on the empty line after the list.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(view, 0, 1));
    QAction* linePaste = menuEntry(QStringLiteral("編集(&E)"), app::ID_SAILINEPASTE);
    ASSERT_TRUE(linePaste);
    EXPECT_FALSE(linePaste->isEnabled());
    EXPECT_EQ(lines(), before);

    // The name cell of 撤去 with its text selected: the menu's コピー, 切り取り and 貼り付け are the cell's.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(view, kNameColumn, 0));
    Settle([&] { return view->editor()->isVisible() && view->editor()->hasFocus(); });
    ASSERT_EQ(view->editor()->GetText(), "撤去");
    QTest::keyClick(view->editor(), Qt::Key_Home);
    QTest::keyClick(view->editor(), Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(view->editor()->selectedText(), QStringLiteral("撤去"));
    QAction* copy = menuEntry(QStringLiteral("編集(&E)"), app::ID_EDIT_COPY);
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(ClipboardText(), "撤去");
    EXPECT_FALSE(ClipboardHoldsABranch());
    QAction* cut = menuEntry(QStringLiteral("編集(&E)"), app::ID_EDIT_CUT);
    ASSERT_TRUE(cut && cut->isEnabled());
    cut->trigger();
    EXPECT_EQ(view->editor()->GetText(), "");
    EXPECT_EQ(ClipboardText(), "撤去");
    QApplication::clipboard()->setText(QStringLiteral("内装撤去"));
    QAction* paste = menuEntry(QStringLiteral("編集(&E)"), app::ID_EDIT_PASTE);
    ASSERT_TRUE(paste && paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(view->editor()->GetText(), "内装撤去");

    // The tree again: Ctrl+C copies the work type at its caret.
    QApplication::clipboard()->setText(QStringLiteral("養生材"));
    showTreeAt(id("解体工事"));
    ASSERT_EQ(pane().mode(), app::CTreeViewPane::TreeShown);
    // Once the main window's idle update offers the tree's copy (the route has followed the focus).
    QAction* treeCopy = m_frame->actions().action(app::ID_EDIT_COPY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeCopy->isEnabled(); }));
    QTest::keyClick(m_tree->treeCtrl(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ClipboardHoldsABranch());
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

// The word ledger docked beside a list in the pane, as a new user's main window has it: Ctrl+C in its
// list copies the word, as the ledger says, never the cell or the work type of the list.
TEST_F(DetailPaneTest, CtrlCInTheDockedWordLedgerCopiesItsWordBesideAList)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList("解体工事");
    ASSERT_TRUE(view);
    QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, {}, cellPoint(view, kNameColumn, 0));
    auto* ledger = m_frame->wordPane()->findChild<ledgers::CStrDlg*>(QStringLiteral("StrDlgPane"));
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->isVisible(); }));
    QApplication::clipboard()->setText(QStringLiteral("養生材"));

    // A click on the second word of the group, Esc, Ctrl+C.
    ledgers::CStrDlgList* list = ledger->list();
    const QRect word = list->visualRect(list->model()->index(1, 0));
    const QString text = list->model()->index(1, 0).data().toString();
    ASSERT_FALSE(text.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, word.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(ledger->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_FALSE(ClipboardHoldsABranch());
}

// 印刷 from a list in the pane (the ファイル menu, Ctrl+P) prints the estimate as its tree does, and is off
// while the estimate's preview is open, as in the tree.
TEST_F(DetailPaneTest, PrintFromAListIsOffWhileTheEstimatesPreviewIsOpen)
{
    // The forms a file made by the program names: the standard group, B5 landscape.
    platform::db::Database::open(m_file)->execute("UPDATE EstData SET Set_FormSize = 13, Set_FormOrient = 2,"
                                                  " DefFormGrpName = '標準ﾌｫｰﾑ'");
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList("解体工事");
    ASSERT_TRUE(view);
    QWidget* grid = view->gridArea()->viewport();
    QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(view, 0, 0));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && pane().isAncestorOf(focus));

    // 印刷プレビュー from the list: the estimate's print dialog (its one button), then its preview.
    QTimer paperQuestion; // the question about the printer's paper, should the form differ from it
    QObject::connect(&paperQuestion, &QTimer::timeout, [] {
        if (auto* check = dynamic_cast<print::CPrintChkDlg*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialogs::findControl<QPushButton>(check, print::CPrintChkDlg::IDC_OK),
                              Qt::LeftButton);
    });
    paperQuestion.start(10);
    testsupport::ModalDialogs dialogs;
    dialogs.then<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, print::CEstPrintDlg::IDC_PRINT),
                          Qt::LeftButton);
    });
    QAction* preview = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_EST_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(preview && preview->isEnabled());
    preview->trigger();
    Settle([&] { return dialogs.done() && m_tree->printCommands().preview() != nullptr; });
    print::CPrtPreview* shown = m_tree->printCommands().preview();
    ASSERT_TRUE(shown);

    // Back in the list: 印刷 and 印刷プレビュー are off, and Ctrl+P does nothing (no print dialog, no
    // word that a print is running).
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(view, 0, 0));
    focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && pane().isAncestorOf(focus));
    for (const int id : {app::ID_EST_FILE_PRINT, app::ID_EST_FILE_PRINT_PREVIEW}) {
        QAction* entry = menuEntry(QStringLiteral("ファイル(&F)"), id);
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
    }
    ModalWatch modal;
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_TRUE(modal.titles.empty()) << modal.titles.front();

    // The preview closed, 印刷 is there again.
    const QPointer<print::CPrtPreview> watched(shown);
    shown->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    Settle([&] { return !watched && !m_tree->printCommands().busy(); });
    ASSERT_FALSE(m_tree->printCommands().busy());
    QAction* print = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_EST_FILE_PRINT);
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isEnabled());
}

} // namespace
