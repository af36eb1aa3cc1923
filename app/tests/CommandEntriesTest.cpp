// Every command a window of the program has a handler for reaches it from an entry a user has: the
// main window's menus (in the menu bar's mode and the ribbon's), its toolbars and their customisation
// list, its keys, the windows' own menus, toolbars and keys. The program is walked as a user opens its
// windows; in each state the windows the user then works in are asked which commands they handle.
#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "detail/DetailCommands.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/CommandRouter.h"
#include "framework/Document.h"
#include "framework/MdiWorkspace.h"
#include "framework/View.h"
#include "master/MstViewPane.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace covere2e;

// The commands some entries send, each with where it was found.
using Entries = std::map<int, std::string>;

// Commands a window handles that no entry sends, each with the window's class (null: any) and the
// reason. An inert one does nothing: the window takes it so that nothing behind the window acts on it.
struct HiddenCommands
{
    std::vector<int> ids;
    const char* owner;
    bool inert;
    const char* reason;
};
constexpr bool kInert = true;
constexpr bool kActs = false;
const HiddenCommands kHidden[] = {
    {{57667, 57669, 57671, 136, 32836}, "app::CMainFrame", kInert, "taken by the main window"},
    {{211, 212, 213, 214}, "app::CMainFrame", kInert, "in the looks' range, but no look"},
    {{136, 137, 138}, "app::CTreeViewPane", kInert, "taken by the tree pane"},
    {{33212}, "app::CTreeViewPane", kInert, "the pane's 新規作成 button opens its menu instead"},
    {{32920}, "cover::CHyosiFrame", kInert, "taken by the cover window"},
    {{57607, 57609, 32952, 32942}, "cover::CHyosiInpView", kInert, "taken by the cover's input view"},
    {{32921}, "cover::CHyosiView", kInert, "入力項目設定 stays off in the cover designer"},
    {{1164}, "app::CTreeViewPane", kActs, "the tree again: 表示 > 階層ウインドウ does it from a list"},
    {{135}, "app::CTreeViewPane", kActs, "a box \"プロパティ...\" on none of the pane's buttons"},
    {{343}, "cover::CHyosiView", kActs, "a master's layout saved: 上書き保存 saves it"},
    {{33227}, "CEstTreeView", kActs, "one more number of コピー (57634, 33229, 33271 are on menus)"},
    {{32828}, "CEstTreeView", kActs, "the tree's marks inverted: no text and no entry"},
    {{33275}, nullptr, kActs, "the PDF output's test page: on no menu, ribbon or key"},
    {{32797, 32798, 32803}, nullptr, kActs, "an input field's menu of a text dropped with the right button"},
};

const HiddenCommands* HiddenOf(const std::string& owner, int id)
{
    for (const HiddenCommands& hidden : kHidden)
        if ((!hidden.owner || owner == hidden.owner) &&
            std::find(hidden.ids.begin(), hidden.ids.end(), id) != hidden.ids.end())
            return &hidden;
    return nullptr;
}

// The commands an input field runs by its own keys as well.
const Entries kFieldKeys = {{57643, "Ctrl+Z in an input field"}, {57635, "Ctrl+X in an input field"},
                            {57634, "Ctrl+C in an input field"}, {57637, "Ctrl+V in an input field"},
                            {57632, "Del in an input field"},    {57642, "Ctrl+A in an input field"}};

std::string ClassOf(const framework::CommandTarget* target)
{
    const char* mangled = typeid(*target).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

class CommandEntriesTest : public CoverAppTest
{
protected:
    app::CMainFrame& frame() const { return *m_app->GetMainFrame(); }

    // The command an action sends: one of the main window's or a pane's, else the id a window's own
    // menu or toolbar keeps in it (0: none).
    int commandOf(const QAction* action) const
    {
        for (framework::CommandActions* actions :
             {&frame().actions(), &frame().treePane().actions(), &frame().masterLedgerPane().actions()})
            if (const int id = actions->idOf(action))
                return id;
        bool ok = false;
        const int id = action->data().toInt(&ok);
        return ok ? id : 0;
    }

    void addAction(const QAction* action, const std::string& where, Entries& into) const
    {
        if (action->isSeparator())
            return;
        if (const int id = commandOf(action))
            into.emplace(id, where + " \"" + action->text().toStdString() + "\"");
    }

    // A menu as it shows (what opening it adds), its submenus included.
    void addMenu(QMenu* menu, const std::string& where, Entries& into) const
    {
        if (!menu)
            return;
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                addMenu(action->menu(), where + " > " + action->text().toStdString(), into);
            else
                addAction(action, where, into);
        }
    }

    // Every button of the bars in and under window, their menus included.
    void addToolBars(QWidget* window, const std::string& where, Entries& into) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions())
                addAction(action, where + " " + bar->windowTitle().toStdString(), into);
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                addMenu(button->menu(), where + " " + bar->windowTitle().toStdString(), into);
        }
    }

    // The main window's entries in its mode: menus or ribbon, toolbars, the keys of every window's
    // actions, the status bar's menu.
    void addMainWindow(Entries& into) const
    {
        if (app::CEstRibbonBar* ribbon = frame().ribbonBar()) {
            addMenu(ribbon->applicationButton()->menu(), "the ribbon's ファイル", into);
            for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
                if (button->defaultAction())
                    addAction(button->defaultAction(), "the ribbon", into);
                if (button != ribbon->applicationButton())
                    addMenu(button->menu(), "the ribbon", into);
            }
        } else {
            for (QAction* top : frame().menuBar()->actions())
                addMenu(top->menu(), top->text().toStdString(), into);
            for (QToolBar* bar : frame().findChildren<QToolBar*>())
                if (bar->parentWidget() == &frame())
                    for (QAction* action : bar->actions())
                        addAction(action, "the toolbar " + bar->windowTitle().toStdString(), into);
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QAction* action : top->findChildren<QAction*>())
                if (!action->shortcut().isEmpty())
                    addAction(action, "the key " + action->shortcut().toString().toStdString(), into);
        std::unique_ptr<QMenu> status(frame().makeContextMenu(frame().statusBar()));
        addMenu(status.get(), "the status bar's menu", into);
    }

    // The entries of the menu a right click at a point of widget opens.
    void addRightClick(QWidget* widget, const QPoint& at, const std::string& where, Entries& into)
    {
        bool seen = false;
        testsupport::WithNextPopup([&](QMenu& menu) {
            seen = true;
            addMenu(&menu, where, into);
        });
        testsupport::RightClick(widget, at);
        EXPECT_TRUE(seen) << where;
        // Without a menu the look is still to come: it comes now, before anything else opens one.
        EXPECT_TRUE(testsupport::DeliverPostedEvents());
    }

    // The menus of the input fields shown in root.
    void addFieldMenus(QWidget* root, const std::string& where, Entries& into)
    {
        for (QWidget* field : root->findChildren<QWidget*>())
            if (dynamic_cast<CEstEditCtrl*>(field) && field->isVisible() && field->isEnabled())
                addRightClick(field, QPoint(3, 3), where + "'s input field", into);
    }

    // The tree's menus at each kind of node: a work type, the top one, the covers' node, a cover, the
    // summary.
    void addTreeMenus(CEstTreeView* view, const std::string& where, Entries& into)
    {
        tree::EstTreeModel& model = view->model();
        CEstTreeCtrl* ctrl = view->treeCtrl();
        ctrl->expand(model.indexOf(model.topWorkType()));
        std::vector<const tree::TreeNode*> nodes{model.topWorkType(), model.FindSpecialRoot(1),
                                                 model.FindSpecialRoot(2)};
        if (!model.topWorkType()->children.empty())
            nodes.push_back(model.topWorkType()->children.front().get());
        if (const tree::TreeNode* covers = model.FindSpecialRoot(1)) {
            ctrl->expand(model.indexOf(covers));
            for (const auto& cover : covers->children)
                nodes.push_back(cover.get());
        }
        for (const tree::TreeNode* node : nodes) {
            if (!node)
                continue;
            const QModelIndex index = model.indexOf(node);
            ctrl->scrollTo(index);
            QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, ctrl->visualRect(index).center());
            addRightClick(ctrl->viewport(), ctrl->visualRect(index).center(), where + " at " + node->text,
                          into);
        }
        ctrl->setFocus();
    }

    // A list's menus: its cells, its marks' column and its lines' column, for a line and for two, and
    // its totals bar's; its input field's.
    void addListMenus(CEstView* list, const std::string& where, Entries& into)
    {
        QWidget* grid = list->gridArea()->viewport();
        const auto at = [&](int columnId, long line) {
            const detail::GridRect r = list->geometry().cellRect(list->FindColumn(columnId), line, 0);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        const bool reference = list->IsReadOnly();
        for (const bool range : {false, true})
            for (const auto& [name, column] :
                 {std::pair("cell", detail::kColName), std::pair("marks", detail::kColFlag),
                  std::pair("lines", detail::kColClick)}) {
                if (reference && column == detail::kColFlag)
                    continue; // no menu there
                QTest::mouseClick(grid, Qt::LeftButton, {}, at(detail::kColClick, 0));
                if (range)
                    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, at(detail::kColClick, 1));
                addRightClick(grid, at(column, 0), where + "'s " + name + (range ? ", two lines" : ""), into);
            }
        QTest::mouseClick(grid, Qt::LeftButton, {}, at(detail::kColName, 0));
        for (QWidget* child : list->findChildren<QWidget*>())
            if (dynamic_cast<EstTotalsBar*>(child)) // no QObject of its own: found by its class
                addRightClick(child, QPoint(5, 5), where + "'s totals", into);
        if (auto* splitBox = list->findChild<QWidget*>(QStringLiteral("frozenBarBox"));
            splitBox && splitBox->isVisible() && list->hasCommandHandler(detail::ID_SAVE_SPLIT_POS))
            addRightClick(splitBox, QPoint(1, 1), where + "'s split button", into);
        addFieldMenus(list, where, into);
        list->gridArea()->setFocus();
    }

    // The command targets of a window: its widgets shown that take commands, their documents and frames.
    static std::vector<framework::CommandTarget*> TargetsIn(QWidget* root)
    {
        std::vector<framework::CommandTarget*> targets;
        const auto add = [&](framework::CommandTarget* target) {
            if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
                targets.push_back(target);
        };
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue; // a list the pane keeps behind the tree, a field not being edited
            add(dynamic_cast<framework::CommandTarget*>(widget));
            if (auto* view = dynamic_cast<framework::View*>(widget)) {
                add(view->GetDocument());
                add(view->GetParentFrame());
            }
        }
        return targets;
    }

    // The commands target handles, each with the state it was seen in first.
    void recordHandled(framework::CommandTarget* target, const std::string& state)
    {
        std::map<int, std::string>& handled = m_handled[ClassOf(target)];
        for (int id = 1; id <= 0xFFFF; ++id)
            if (target->hasCommandHandler(id))
                handled.emplace(id, state);
    }

    // One state of the program: the main window's entries reach the targets of its route; each window
    // the user works with in it is reached by its own entries.
    // routeFollows: the main window's menus go to the window the keyboard is in.
    void record(const std::string& state, QWidget* keyboard,
                const std::vector<std::pair<QWidget*, Entries>>& windows, bool routeFollows = true)
    {
        keyboard->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(keyboard->window())) << state;
        keyboard->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard->hasFocus(); })) << state;
        const auto leads = [&] {
            const auto* view = dynamic_cast<const QWidget*>(m_app->router().route().front());
            return view && (view == keyboard || view->isAncestorOf(keyboard));
        };
        if (routeFollows) {
            ASSERT_TRUE(QTest::qWaitFor(leads))
                << state << ": the route leads to " << ClassOf(m_app->router().route().front());
        }
        Entries main = m_always;
        addMainWindow(main);
        for (framework::CommandTarget* target : m_app->router().route()) {
            m_reaching[ClassOf(target)].insert(main.begin(), main.end());
            recordHandled(target, state);
            for (int id = 1; id <= 0xFFFF; ++id) {
                const HiddenCommands* hidden = HiddenOf(ClassOf(target), id);
                if (target->hasCommandHandler(id) && !(hidden && hidden->inert))
                    m_onRoute.insert(id);
            }
        }
        for (const auto& [root, own] : windows)
            for (framework::CommandTarget* target : TargetsIn(root)) {
                m_reaching[ClassOf(target)].insert(own.begin(), own.end());
                if (dynamic_cast<CEstEditCtrl*>(target))
                    m_reaching[ClassOf(target)].insert(kFieldKeys.begin(), kFieldKeys.end());
                recordHandled(target, state);
            }
    }

    Entries m_always;                                            // what every state offers
    std::map<std::string, Entries> m_reaching;                   // by class: the entries that reach it
    std::map<std::string, std::map<int, std::string>> m_handled; // by class: its commands
    std::set<int> m_onRoute; // the commands a target of the main window's route handles
};

TEST_F(CommandEntriesTest, EveryCommandAWindowHandlesHasAnEntryAUserHas)
{
    const auto [file, built, ledgerMaster, ledger, ownMaster, own] = buildWalkFiles();
    m_withLedgers = true;
    // The developer's start: its items are entries too.
    start({"-EDIT"}, {1400, 900}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and the toolbars
    });

    // What every state offers besides the menu bar's mode: the commands the toolbars' customisation
    // puts on a bar, and the ribbon (the other mode of the menus).
    std::set<int> listed;
    m_dialogs.then<app::CToolbarCustomizeDlg>([&](app::CToolbarCustomizeDlg* dialog) {
        QListWidget* list = dialog->commandList();
        for (int row = 0; row < list->count(); ++row) {
            const int id = list->item(row)->data(Qt::UserRole).toInt();
            listed.insert(id);
            m_always.emplace(id, "the toolbars' list \"" + list->item(row)->text().toStdString() + "\"");
        }
        dialog->reject();
    });
    RunFrameCommand(&frame(), app::ID_VIEW_CUSTOMIZE);
    waitForDialogs();
    ASSERT_FALSE(listed.empty());
    frame().SetRibbonMode(true);
    addMainWindow(m_always);
    frame().SetRibbonMode(false);

    // The ledgers' panes, docked.
    {
        Entries ledgers;
        for (QDockWidget* pane : {frame().unitPane(), frame().wordPane()})
            addFieldMenus(pane, pane->windowTitle().toStdString(), ledgers);
        record("no file open", &frame(), {{frame().unitPane(), ledgers}, {frame().wordPane(), ledgers}});
    }

    // A master opened for editing (ファイル > 開く, the kind 原本): its tree in a window of its own, a
    // list of it in another.
    m_dialogs.then<QDialog>([](QDialog* kind) { ChooseFileKind(kind, true); });
    m_dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, ownMaster); });
    RunFrameCommand(&frame(), app::ID_FILE_OPEN);
    waitForDialogs();
    framework::ChildFrame* ownTreeFrame = nullptr;
    CEstTreeView* ownTree = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QMdiSubWindow* sub : frame().workspace().area()->subWindowList())
            if (auto* child = dynamic_cast<framework::ChildFrame*>(sub); child && child->isVisible())
                if (auto* view = dynamic_cast<CEstTreeView*>(child->view()))
                    ownTreeFrame = child, ownTree = view;
        return ownTree != nullptr;
    }));
    bringForward(ownTreeFrame);
    {
        Entries treeWindow;
        addTreeMenus(ownTree, "the master's tree", treeWindow);
        addToolBars(ownTreeFrame, "the master's tree window's bar", treeWindow);
        for (QToolBar* bar : ownTreeFrame->findChildren<QToolBar*>())
            addRightClick(bar, QPoint(2, 2), "the master's tree window's bar", treeWindow);
        record("a master's tree window", ownTree->treeCtrl(), {{ownTreeFrame, treeWindow}});
    }
    EnterOnWorkType(ownTree, own.id("内装工事"));
    CEstFrame* ownLinesFrame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QMdiSubWindow* sub : frame().workspace().area()->subWindowList())
            if (auto* lines = dynamic_cast<CEstFrame*>(sub); lines && lines->isVisible())
                ownLinesFrame = lines;
        return ownLinesFrame != nullptr;
    }));
    bringForward(ownLinesFrame);
    auto* ownLines = dynamic_cast<CEstView*>(ownLinesFrame->view());
    ASSERT_TRUE(ownLines);
    {
        Entries listWindow;
        addListMenus(ownLines, "the master's list", listWindow);
        addToolBars(ownLinesFrame, "the master's list window's bar", listWindow);
        record("a master's list window", ownLines->gridArea(), {{ownLinesFrame, listWindow}});
    }
    // It closes (ファイル > 閉じる) with its windows; the instance works on the estimate from here.
    const QPointer<CEstTreeView> closing(ownTree);
    RunFrameCommand(&frame(), app::ID_FILE_CLOSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }));

    // The estimate with a cover, its tree in its pane with the keyboard.
    frame().OpenDroppedFiles({file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().activeTreeView() != nullptr; }));
    auto* estimateTree = dynamic_cast<CEstTreeView*>(frame().activeTreeView());
    ASSERT_TRUE(estimateTree);
    cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_TRUE(coverFrame);
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    estimateTree->treeCtrl()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return estimateTree->treeCtrl()->hasFocus(); }));
    {
        Entries pane;
        addTreeMenus(estimateTree, "the tree", pane);
        addToolBars(&frame().treePane(), "the tree pane's bar", pane);
        record("the estimate's tree", estimateTree->treeCtrl(), {{&frame().treePane(), pane}});
    }

    // One of its lists in the pane, the keyboard in its grid.
    EnterOnWorkType(estimateTree, built.id("仮設工事"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
    auto* paneList = dynamic_cast<CEstView*>(frame().treePane().detailView());
    ASSERT_TRUE(paneList);
    {
        Entries pane;
        addListMenus(paneList, "the list", pane);
        addToolBars(&frame().treePane(), "the tree pane's bar", pane);
        record("a list in the tree pane", paneList->gridArea(), {{&frame().treePane(), pane}});
    }

    // The master ledger's pane: a master's tree, then its lines, the keyboard in them.
    ASSERT_TRUE(frame().OpenMasterInLedger(ledgerMaster));
    master::CMstViewPane& masterPane = frame().masterLedgerPane();
    auto* masterTree = dynamic_cast<CEstTreeView*>(masterPane.treeView());
    ASSERT_TRUE(masterTree);
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.isVisible(); }));
    masterTree->treeCtrl()->setFocus();
    {
        Entries pane;
        addTreeMenus(masterTree, "the master ledger's tree", pane);
        addToolBars(&masterPane, "the master ledger's bar", pane);
        // The menus stay with the list the tree pane shows: only the lines of the ledger take them.
        record("the master ledger's tree", masterTree->treeCtrl(), {{&masterPane, pane}}, false);
    }
    EnterOnWorkType(masterTree, ledger.id("躯体工事"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.detailView() != nullptr; }));
    auto* masterLines = dynamic_cast<CEstView*>(masterPane.detailView());
    ASSERT_TRUE(masterLines);
    {
        Entries pane;
        addListMenus(masterLines, "the master ledger's lines", pane);
        addToolBars(&masterPane, "the master ledger's bar", pane);
        record("the master ledger's lines", masterLines->gridArea(), {{&masterPane, pane}});
    }

    // The cover window in front.
    bringForward(coverFrame);
    {
        Entries window;
        std::unique_ptr<QMenu> menu(coverFrame->BuildContextMenu(coverFrame));
        addMenu(menu.get(), "the cover window's menu", window);
        addToolBars(coverFrame, "the cover window's bar", window);
        addFieldMenus(coverFrame, "the cover window", window);
        record("a cover window", coverFrame->inputView(), {{coverFrame, window}});
    }

    // The cover designer on a cover master (the developer's command).
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("見積書表紙_B5_横"));
        ClickLater(dlg, 1);
    });
    RunFrameCommand(&frame(), app::ID_EDIT_COVER_MASTER);
    waitForDialogs();
    cover::CHyosiFrame* designer = coverWindow("見積書表紙_B5_横");
    ASSERT_TRUE(designer);
    bringForward(designer);
    {
        Entries window;
        std::unique_ptr<QMenu> menu(designer->BuildContextMenu(designer));
        addMenu(menu.get(), "the cover designer's menu", window);
        addToolBars(designer, "the cover designer's bar", window);
        addFieldMenus(designer, "the cover designer", window);
        record("the cover designer", designer->view(), {{designer, window}});
    }

    for (const auto& [name, handled] : m_handled) {
        const Entries& reaching = m_reaching[name];
        for (const auto& [id, state] : handled)
            if (!reaching.count(id) && !HiddenOf(name, id))
                ADD_FAILURE() << id << " of " << name << " (" << state << ") has no entry";
    }
    // And the toolbars' list offers only what acts: a window of the menus' route handles it, and it is
    // none of the commands kept hidden in every window.
    for (const int id : listed) {
        EXPECT_TRUE(m_onRoute.count(id))
            << m_always[id] << " (" << id << "): no window of the route acts on it";
        if (const HiddenCommands* hidden = HiddenOf("", id); hidden && !hidden->owner)
            ADD_FAILURE() << m_always[id] << " (" << id << ") is kept hidden: " << hidden->reason;
    }
    m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO, framework::IDNO});
}

} // namespace
