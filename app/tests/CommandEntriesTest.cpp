// Every command a window of the program handles reaches it from an entry a user has where the command
// is meant to run: the main window's menus (in the menu bar's mode and, as its other mode, the ribbon's),
// its toolbars as they show, its keys, the windows' own menus, toolbars, keys and drop menus. The program
// is walked as a user opens its windows; in each state the windows the user then works in are asked
// which commands they handle and which of them they would run there, and each of those needs an entry
// that shows in that state and is enabled there.
#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrame.h"
#include "app/MainFrameTables.h"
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
#include "ledgers/StrDlg.h"
#include "ledgers/TaniDlg.h"
#include "ledgers/model/UnitLedgerController.h"
#include "ledgers/model/WordLedgerController.h"
#include "master/MstViewPane.h"
#include "print/EstPrintDlg.h"
#include "print/PrintCommands.h"
#include "print/PrtPreview.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/KeyReach.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tools/KakeSimDlg.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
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

// The entries of one state: the commands they send, each with where it was found, enabled or greyed.
struct Entries
{
    std::map<int, std::string> enabled;
    std::map<int, std::string> greyed;

    void add(int id, bool on, const std::string& where)
    {
        if (id != 0)
            (on ? enabled : greyed).emplace(id, where);
    }
    void add(const Entries& more)
    {
        enabled.insert(more.enabled.begin(), more.enabled.end());
        greyed.insert(more.greyed.begin(), more.greyed.end());
    }
};

// Commands a window handles that no entry sends, each with the window's class (null: any) and the
// reason; where a state names where it holds (in: states whose name has that text; notIn: all but
// those), only there. An inert one does nothing: the window takes it so that nothing behind the window
// acts on it.
struct HiddenCommands
{
    std::vector<int> ids;
    const char* owner;
    bool inert;
    const char* reason;
    const char* in = nullptr;
    const char* notIn = nullptr;
};
constexpr bool kInert = true;
constexpr bool kActs = false;
const HiddenCommands kHidden[] = {
    {{57667, 57669, 57671, 136, 32836}, "app::CMainFrame", kInert, "taken by the main window"},
    {{211, 212, 213, 214}, "app::CMainFrame", kInert, "in the looks' range, but no look"},
    {{136, 137, 138, 57632, 57635}, "app::CTreeViewPane", kInert, "taken by the tree pane"},
    {{57632, 57635}, "master::CMstViewPane", kInert, "taken by the master ledger's pane"},
    {{33212}, "app::CTreeViewPane", kInert, "the pane's 新規作成 button opens its menu instead"},
    {{32920}, "cover::CHyosiFrame", kInert, "taken by the cover window"},
    {{57607, 57609, 32952, 32942}, "cover::CHyosiInpView", kInert, "taken by the cover's input view"},
    {{32921}, "cover::CHyosiView", kInert, "入力項目設定 stays off in the cover designer"},
    {{57601},
     "app::CMainFrame",
     kActs,
     "ファイルを開く: 開く (32807, Ctrl+O) of the menus, ribbon and bar does it"},
    {{1164}, "app::CTreeViewPane", kActs, "the tree again: 表示 > 階層ウインドウ does it from a list"},
    {{135}, "app::CTreeViewPane", kActs, "a box \"プロパティ...\" on none of the pane's buttons"},
    {{1164},
     "master::CMstViewPane",
     kActs,
     "the tree again while it shows: the lines' bar has it",
     "ledger's tree"},
    {{32815},
     "master::CMstViewPane",
     kActs,
     "the tree's window while the lines show: the tree's bar has it",
     "ledger's lines"},
    {{32817, 32818, 32819, 32820, 32821, 32822, 32827, 32842, 32847, 32848, 32853, 32854, 33217, 33218, 33221,
      33223, 33229, 33273},
     "CEstTreeView",
     kActs,
     "a master shown for reference: its menu and the ledger's bar copy and open only",
     "ledger's tree"},
    {{32862},
     "CEstFrame",
     kActs,
     "the list window's help: the ledger shows its lines without their window",
     "ledger's lines"},
    {{343}, "cover::CHyosiView", kActs, "a master's layout saved: 上書き保存 saves it"},
    {{33227}, "CEstTreeView", kActs, "one more number of コピー (57634, 33229, 33271 are on menus)"},
    {{33271},
     "CEstTreeView",
     kActs,
     "the reference tree's number of コピー: this tree's menus copy with 33229",
     nullptr,
     "the master ledger's tree"},
    {{32828}, "CEstTreeView", kActs, "the tree's marks inverted: no text and no entry"},
    {{32853, 32854},
     "CEstTreeView",
     kActs,
     "the tree window's bar and its help: a tree in the pane has neither",
     "the estimate's tree"},
    {{32803}, "EditCtrl", kActs, "the drop menu's キャンセル: the grid's editor cancels with its own 32800"},
    {{33275}, nullptr, kActs, "the PDF output's test page: on no menu, ribbon or key"},
};

const HiddenCommands* HiddenOf(const std::string& owner, int id, const std::string& state = {})
{
    for (const HiddenCommands& hidden : kHidden)
        if ((!hidden.owner || owner == hidden.owner) &&
            std::find(hidden.ids.begin(), hidden.ids.end(), id) != hidden.ids.end() &&
            (!hidden.in || state.find(hidden.in) != std::string::npos) &&
            (!hidden.notIn || state.find(hidden.notIn) == std::string::npos))
            return &hidden;
    return nullptr;
}

// The commands whose only entry is the toolbars' customisation (ツール > ツールバーカスタマイズ): a
// button the user puts on a bar. Every other command needs an entry that shows without a bar built
// first, so for no other command does the customisation's list count.
struct ListedOnly
{
    int id;
    const char* reason;
};
const ListedOnly kOnlyInTheToolbarsList[] = {
    {app::ID_EDIT_UNDO,
     "元に戻す of a cell being typed in: a button of the list only; the cell's field takes its "
     "typing back with its own menu and Ctrl+Z, the menus take back lines ([行]元に戻す)"},
    {app::ID_EDIT_CLEAR,
     "削除: a button of the list only; a cover's menu and Del delete it with 32850, a field its "
     "own 削除"},
    {app::IDM_NEWLOWERLIST,
     "下層明細 in a window of its own: a button of the list only (the master ledger's own "
     "bar, where it is off); the lists' menus open the lower level with 下層明細 (32788)"},
};

// The commands an input field runs by its own keys as well (the field takes them before any shortcut).
const std::map<int, const char*> kFieldKeys = {
    {57643, "Ctrl+Z in an input field"}, {57635, "Ctrl+X in an input field"},
    {57634, "Ctrl+C in an input field"}, {57637, "Ctrl+V in an input field"},
    {57632, "Del in an input field"},    {57642, "Ctrl+A in an input field"}};

std::string Demangled(const char* mangled)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

// The command as the main window's table names it, for the failures ("" when the table has no text).
std::string NameOf(int id)
{
    const app::MainCommand* command = app::FindMainCommand(id);
    return command && command->text && *command->text ? " \"" + std::string(command->text) + "\"" : "";
}

std::string ClassOf(const framework::CommandTarget* target)
{
    return Demangled(typeid(*target).name());
}

std::string ClassOf(const QWidget* window)
{
    return Demangled(typeid(*window).name());
}

// The commands of a window that runs its commands itself (no command map, so no target to ask): those
// its class names, each with whether the window's own rule (the one its menus and buttons follow)
// runs it now. Empty for any other window.
std::map<int, bool> OwnCommandsOf(QWidget* window)
{
    if (auto* preview = dynamic_cast<print::CPrtPreview*>(window)) {
        using P = print::CPrtPreview;
        std::map<int, bool> commands;
        for (const int id : {P::ID_PREVIEW_CLOSE, P::ID_PREVIEW_NUMPAGE, P::ID_PREVIEW_NEXT,
                             P::ID_PREVIEW_PREV, P::ID_PREVIEW_PRINT, P::ID_PREVIEW_ZOOMIN,
                             P::ID_PREVIEW_ZOOMOUT, P::ID_LOAD_ALL, P::ID_SHOW_SELECTION})
            commands[id] = preview->IsCommandEnabled(id);
        return commands;
    }
    if (dynamic_cast<tools::CKakeSimDlg*>(window))
        return {{tools::CKakeSimDlg::ID_SELECT_ALL_ROWS, true}};
    if (auto* units = dynamic_cast<ledgers::CTaniDlg*>(window)) {
        using U = ledgers::CTaniDlg;
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        const ledgers::UnitCommandState s = units->controller().commandState(clip && clip->hasText());
        return {{U::ID_TANI_INSERT, s.insertEnabled && units->InsertUnit(false)},
                {U::ID_TANI_COPY, s.copyEnabled},
                {U::ID_TANI_CUT, s.cutEnabled},
                {U::ID_TANI_DELETE, s.deleteEnabled},
                {U::ID_TANI_INSERT_ROW, s.insertRowEnabled},
                {U::ID_TANI_PASTE, s.pasteEnabled},
                {U::ID_TANI_EDIT_MODE, s.editModeEnabled},
                {U::ID_TANI_ALWAYS_SHOW, s.alwaysShowEnabled}};
    }
    if (auto* words = dynamic_cast<ledgers::CStrDlg*>(window)) {
        using W = ledgers::CStrDlg;
        const ledgers::WordCommandState s = words->controller().commandState();
        return {{W::ID_INSERT, s.insertEnabled && words->InsertWord(false)},
                {W::ID_COPY, s.copyEnabled},
                {W::ID_CUT_ROW, s.cutEnabled},
                {W::ID_DELETE_ROW, s.deleteEnabled},
                {W::ID_INSERT_ROW, s.insertRowEnabled},
                {W::ID_PASTE_ROWS, s.pasteEnabled},
                {W::ID_EDIT_GROUPS, s.editGroupsEnabled},
                {W::ID_EDIT_MODE, s.editModeEnabled},
                {W::ID_ALWAYS_SHOW, s.alwaysShowEnabled},
                {W::ID_HELP_CONTENTS, true}};
    }
    return {};
}

// Whether the widget with the focus (or a filter of the application) takes the key for itself before
// any shortcut sees it, as an input field takes Ctrl+C.
bool TakenByFocus(const QKeySequence& keys)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || keys.count() != 1)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
    probe.ignore();
    QApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

class CommandEntriesTest : public CoverAppTest
{
protected:
    // Where the main window's menus, bars and keys go in a state: to the window the keyboard is in, or
    // nowhere the state checks (a window of its own, a dialog: the main window is behind it; a pane
    // whose views the menus never take: they go on to a window walked in a state of its own).
    enum class MainMenus { FollowKeyboard, NotChecked };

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

    void addAction(const QAction* action, bool reachable, const std::string& where, Entries& into) const
    {
        if (action->isSeparator() || !action->isVisible())
            return;
        into.add(commandOf(action), reachable && action->isEnabled(),
                 where + " \"" + action->text().toStdString() + "\"");
    }

    // A menu as it shows (what opening it adds and enables), its submenus included; the entries of a
    // menu that cannot open (reachable false) count as greyed.
    void addMenu(QMenu* menu, const std::string& where, Entries& into, bool reachable = true) const
    {
        if (!menu)
            return;
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu() && action->isVisible())
                addMenu(action->menu(), where + " > " + action->text().toStdString(), into,
                        reachable && action->isEnabled());
            else
                addAction(action, reachable, where, into);
        }
    }

    // The buttons of the bars shown in window, and the menus of its buttons (a bar's, a pane's メニュー).
    void addBars(QWidget* window, const std::string& where, Entries& into) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (bar->isVisible())
                for (QAction* action : bar->actions())
                    addAction(action, true, where + " " + bar->windowTitle().toStdString(), into);
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->isVisible())
                addMenu(button->menu(), where + "'s button " + button->text().toStdString(), into,
                        button->isEnabled());
    }

    // The main window in ribbon mode or back in menu-bar mode, its bars shown (the layout shows a bar it
    // takes in later, from the event loop).
    void switchMode(bool ribbon)
    {
        frame().SetRibbonMode(ribbon);
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return ribbon ? frame().ribbonBar() && frame().ribbonBar()->isVisible()
                          : frame().menuBar()->isVisible();
        }));
    }

    // The commands of the ribbon (its buttons, their menus, its File menu), read once in ribbon mode:
    // its buttons are the main window's command actions, so in any state each is enabled as its action
    // is in menu-bar mode. (A menu opened while a state is read would take the activation with it on
    // this platform: the menus that are the same everywhere are read here.)
    void readRibbon()
    {
        switchMode(true);
        app::CEstRibbonBar* ribbon = frame().ribbonBar();
        ASSERT_TRUE(ribbon);
        Entries found;
        addMenu(ribbon->applicationButton()->menu(), "the ribbon's ファイル", found);
        for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
            if (button->defaultAction())
                addAction(button->defaultAction(), true, "the ribbon", found);
            if (button != ribbon->applicationButton())
                addMenu(button->menu(), "the ribbon", found);
        }
        for (const auto* ids : {&found.enabled, &found.greyed})
            m_ribbon.insert(ids->begin(), ids->end());
        switchMode(false);
        ASSERT_FALSE(m_ribbon.empty());
        // And the menu of a right click on a toolbar, which is the same in every state.
        ASSERT_FALSE(frame().toolBars().empty());
        addRightClick(frame().toolBars().front(), QPoint(2, 2), "the toolbars' menu", m_barsMenu);
    }

    // The main window's entries as they show now: its menus and the toolbars it shows in menu-bar
    // mode, the ribbon of the other mode, the toolbars' and the status bar's menus, the toolbars'
    // list for the few commands it alone offers.
    Entries mainWindowEntries()
    {
        Entries main;
        frame().actions().updateAll(); // as the idle update has the buttons
        for (QAction* top : frame().menuBar()->actions())
            if (top->isVisible())
                addMenu(top->menu(), top->text().toStdString(), main, top->isEnabled());
        for (QToolBar* bar : frame().findChildren<QToolBar*>())
            if (bar->parentWidget() == &frame() && bar->isVisible())
                for (QAction* action : bar->actions())
                    addAction(action, true, "the toolbar " + bar->windowTitle().toStdString(), main);
        main.add(m_barsMenu);
        std::unique_ptr<QMenu> status(frame().makeContextMenu(frame().statusBar()));
        addMenu(status.get(), "the status bar's menu", main);
        for (const auto& [id, where] : m_ribbon) {
            const QAction* action = frame().actions().action(id);
            main.add(id, action && action->isEnabled(), where);
        }
        for (const ListedOnly& only : kOnlyInTheToolbarsList)
            if (m_listed.count(only.id))
                if (const QAction* action = frame().actions().action(only.id))
                    main.add(only.id, action->isEnabled(),
                             "the toolbars' list \"" + m_listed[only.id] + "\"");
        return main;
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

    // A text dragged onto the field with the right button held and dropped there, as the platform
    // delivers a drag: the menu the field then shows, when it takes the drop, is dismissed.
    void addDropMenu(CEstEditCtrl* field, const std::string& where, Entries& into)
    {
        if (!field->acceptDrops())
            return;
        QMimeData text;
        text.setText(QStringLiteral("養生"));
        const QPoint at(3, field->height() / 2);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &text, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        if (!enter.isAccepted())
            return; // no drop here (a read-only field)
        QDragMoveEvent move(at, actions, &text, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        ASSERT_TRUE(move.isAccepted()) << where;
        bool seen = false;
        testsupport::WithNextPopup([&](QMenu& menu) {
            seen = true;
            addMenu(&menu, where + "'s drop menu", into);
        });
        QDropEvent drop(QPointF(at), actions, &text, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        EXPECT_TRUE(seen) << where << ": a text dropped with the right button showed no menu";
        m_dropTakers.insert(field);
        EXPECT_TRUE(testsupport::DeliverPostedEvents());
    }

    // The menus of the input fields shown in root: a right click, a text dropped with the right button.
    // What a field's menu runs on the field itself reaches that field only; an entry its window adds
    // to it (入力項目設定) reaches the window.
    void addFieldMenus(QWidget* root, const std::string& where, Entries& into)
    {
        for (QWidget* widget : root->findChildren<QWidget*>())
            if (auto* field = dynamic_cast<CEstEditCtrl*>(widget);
                field && field->isVisible() && field->isEnabled()) {
                Entries menus;
                addRightClick(field, QPoint(3, 3), where + "'s input field", menus);
                addDropMenu(field, where + "'s input field", menus);
                Entries& own = m_fieldEntries[field];
                for (const auto* found : {&menus.enabled, &menus.greyed})
                    for (const auto& [id, at] : *found)
                        (field->hasCommandHandler(id) ? own : into).add(id, found == &menus.enabled, at);
            }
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

    // The keys within reach of the keyboard now that send a command: a key of the main window's goes
    // along its route, a key of a window's own action to that window.
    void addKeys(Entries& main, std::vector<std::pair<QWidget*, Entries>>& windows) const
    {
        for (const testsupport::KeyBinding& binding : testsupport::KeysInReach()) {
            const auto* action = qobject_cast<const QAction*>(binding.owner);
            const int id = action ? commandOf(action) : 0;
            if (!id || TakenByFocus(binding.keys))
                continue;
            const std::string where = "the key " + binding.keys.toString().toStdString();
            if (frame().actions().idOf(action)) {
                main.add(id, action->isEnabled(), where);
                continue;
            }
            for (auto& [root, own] : windows)
                for (const QObject* object : action->associatedObjects())
                    if (const auto* widget = qobject_cast<const QWidget*>(object);
                        widget && (widget == root || root->isAncestorOf(widget)))
                        own.add(id, action->isEnabled(), where);
        }
    }

    // The commands target handles that a user is owed an entry for in this state: those it would run
    // (its update handler leaves them on), unless another target on the route takes them first or the
    // hidden list names them; each needs an enabled entry among reaching.
    void checkTarget(const std::string& state, framework::CommandTarget* target, const Entries& reaching,
                     const std::vector<framework::CommandTarget*>& route)
    {
        const std::string name = ClassOf(target);
        m_classesMet.insert(name);
        const auto onRoute = std::find(route.begin(), route.end(), target);
        for (int id = 1; id <= 0xFFFF; ++id) {
            if (!target->hasCommandHandler(id))
                continue;
            const HiddenCommands* hidden = HiddenOf(name, id, state);
            if (onRoute != route.end()) {
                if (!(hidden && hidden->inert))
                    m_onRoute.insert(id);
                if (std::any_of(route.begin(), onRoute,
                                [id](const framework::CommandTarget* t) { return t->hasCommandHandler(id); }))
                    continue; // a target before it takes the command
            }
            if (hidden) {
                m_hiddenMet.emplace(hidden, id);
                continue;
            }
            framework::CommandUi ui(id);
            if (target->onUpdateCommand(ui) && ui.enabled() && !*ui.enabled())
                continue; // rightly off here: no entry owed
            if (reaching.enabled.count(id))
                continue;
            const auto greyed = reaching.greyed.find(id);
            ADD_FAILURE() << id << NameOf(id) << " of " << name << " (" << state << ") has no enabled entry"
                          << (greyed != reaching.greyed.end() ? ", only the greyed " + greyed->second : "");
        }
    }

    // The same for a window that runs its commands itself.
    void checkOwnCommands(const std::string& state, QWidget* root, const Entries& own)
    {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* window : widgets) {
            if (!window->isVisible())
                continue;
            for (const auto& [id, runs] : OwnCommandsOf(window)) {
                if (!runs || own.enabled.count(id))
                    continue;
                const auto greyed = own.greyed.find(id);
                ADD_FAILURE() << id << " of " << ClassOf(window) << " (" << state << ") has no enabled entry"
                              << (greyed != own.greyed.end() ? ", only the greyed " + greyed->second : "");
            }
        }
    }

    // One state of the program, the keyboard in keyboard: the main window's entries reach the targets
    // of its route, each window the user works with in it is reached by its own entries, and the keys
    // within reach go where their actions do.
    // now: adds what the first window shows in that state (its bars), read with the keyboard there.
    void record(const std::string& state, QWidget* keyboard,
                std::vector<std::pair<QWidget*, Entries>> windows,
                MainMenus menus = MainMenus::FollowKeyboard, const std::function<void(Entries&)>& now = {})
    {
        const auto focusIn = [&] {
            QWidget* top = keyboard->window();
            if (QApplication::activeWindow() != top) {
                top->activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == top; })) << state;
            }
            keyboard->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard->hasFocus(); })) << state;
            const auto leads = [&] {
                const auto* view = dynamic_cast<const QWidget*>(m_app->router().route().front());
                return view && (view == keyboard || view->isAncestorOf(keyboard));
            };
            if (menus == MainMenus::FollowKeyboard) {
                ASSERT_TRUE(QTest::qWaitFor(leads))
                    << state << ": the route leads to " << ClassOf(m_app->router().route().front());
            }
        };
        focusIn();
        if (::testing::Test::HasFatalFailure())
            return;
        // From here on the keyboard stays where it is: what the targets would run, the entries and
        // whether each is enabled are read in one and the same state.
        if (now)
            now(windows.front().second);
        Entries main;
        std::vector<framework::CommandTarget*> route;
        if (menus != MainMenus::NotChecked) {
            route = m_app->router().route();
            main = mainWindowEntries();
        }
        addKeys(main, windows);

        std::vector<std::pair<framework::CommandTarget*, Entries>> reaching;
        const auto reach = [&](framework::CommandTarget* target, const Entries& entries) {
            auto it = std::find_if(reaching.begin(), reaching.end(),
                                   [&](const auto& r) { return r.first == target; });
            if (it == reaching.end())
                it = reaching.insert(reaching.end(), {target, Entries{}});
            it->second.add(entries);
        };
        for (framework::CommandTarget* target : route)
            reach(target, main);
        for (const auto& [root, own] : windows)
            for (framework::CommandTarget* target : TargetsIn(root)) {
                reach(target, own);
                if (auto* field = dynamic_cast<CEstEditCtrl*>(target)) {
                    reach(target, m_fieldEntries[field]);
                    Entries keys;
                    for (const auto& [id, where] : kFieldKeys)
                        keys.add(id, true, where);
                    reach(target, keys);
                    if (!m_dropTakers.count(field)) { // no drop there: no drop menu owed
                        Entries none;
                        for (const int id : {CEstEditCtrl::kIdDropInsert, CEstEditCtrl::kIdDropOverwrite,
                                             CEstEditCtrl::kIdDropCancel})
                            none.add(id, true, "no drop taken by the field");
                        reach(target, none);
                    }
                }
            }
        for (const auto& [target, entries] : reaching)
            checkTarget(state, target, entries, route);
        for (const auto& [root, own] : windows)
            checkOwnCommands(state, root, own);
        EXPECT_TRUE(keyboard->hasFocus()) << state << ": the keyboard moved while the entries were read";
        m_dropTakers.clear();
        m_fieldEntries.clear();
    }

    // The tree's states: the caret on each kind of node (the top work type, one inside it, the covers'
    // node, a cover, the summary). The menus a right click opens on each kind of node are the tree's in
    // every one of them: the click that opens one is all it takes to get there.
    void walkTree(CEstTreeView* view, QWidget* window, const std::string& where, MainMenus menus,
                  const std::function<void(Entries&)>& more)
    {
        tree::EstTreeModel& model = view->model();
        CEstTreeCtrl* ctrl = view->treeCtrl();
        ctrl->expand(model.indexOf(model.topWorkType()));
        std::vector<const tree::TreeNode*> nodes{model.topWorkType()};
        if (!model.topWorkType()->children.empty())
            nodes.push_back(model.topWorkType()->children.front().get());
        if (const tree::TreeNode* covers = model.FindSpecialRoot(1)) {
            nodes.push_back(covers);
            ctrl->expand(model.indexOf(covers));
            if (!covers->children.empty())
                nodes.push_back(covers->children.front().get());
        }
        if (const tree::TreeNode* summary = model.FindSpecialRoot(2))
            nodes.push_back(summary);
        const auto caretOn = [&](const tree::TreeNode* node) {
            const QModelIndex index = model.indexOf(node);
            ctrl->scrollTo(index);
            QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, ctrl->visualRect(index).center());
            return ctrl->visualRect(index).center();
        };
        Entries menusOfTheTree;
        if (view->toolBar()->isVisible()) // the bar of a tree in a window of its own
            addRightClick(view->toolBar(), QPoint(2, 2), where + "'s bar", menusOfTheTree);
        for (const tree::TreeNode* node : nodes)
            addRightClick(ctrl->viewport(), caretOn(node), where + "'s menu at " + node->text,
                          menusOfTheTree);
        for (const tree::TreeNode* node : nodes) {
            caretOn(node);
            record(where + " at " + node->text, ctrl, {{window, menusOfTheTree}}, menus, more);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // A list's states: the cursor in a cell, in the marks' column and in the lines' column, on one line
    // and on two. The menus a right click opens in each column, on a line and on two, are the list's in
    // each state (the click that chooses the lines and opens one is all it takes), with its totals
    // bar's and its split button's; its input field's where the field shows.
    void walkList(CEstView* list, QWidget* window, const std::string& where, MainMenus menus,
                  const std::function<void(Entries&)>& more)
    {
        QWidget* grid = list->gridArea()->viewport();
        const auto at = [&](int columnId, long line) {
            const detail::GridRect r = list->geometry().cellRect(list->FindColumn(columnId), line, 0);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        std::vector<std::pair<std::string, int>> columns{{"a cell", detail::kColName},
                                                         {"the marks", detail::kColFlag},
                                                         {"the lines' column", detail::kColClick}};
        if (list->IsReadOnly())
            columns.erase(columns.begin() + 1); // no menu in the marks
        const auto cursorIn = [&](int column, bool range) {
            QTest::mouseClick(grid, Qt::LeftButton, {}, at(detail::kColName, 0)); // no lines chosen
            QTest::mouseClick(grid, Qt::LeftButton, {}, at(detail::kColClick, 0));
            if (range)
                QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, at(detail::kColClick, 1));
            else if (column != detail::kColClick)
                QTest::mouseClick(grid, Qt::LeftButton, {}, at(column, 0));
            EXPECT_TRUE(range ? list->selectionMode() == 2 && list->selectionFirst() == 0 &&
                                    list->selectionLast() == 1
                              : list->selectionMode() == 0 || list->selectionFirst() == list->selectionLast())
                << where << ": lines chosen " << list->selectionFirst() << " to " << list->selectionLast();
        };
        Entries menusOfTheList;
        for (const bool range : {false, true})
            for (const auto& [name, column] : columns) {
                cursorIn(column, range);
                addRightClick(grid, at(column, 0),
                              where + "'s menu at " + name + (range ? ", two lines chosen" : ""),
                              menusOfTheList);
            }
        for (QWidget* child : list->findChildren<QWidget*>())
            if (dynamic_cast<EstTotalsBar*>(child) && child->isVisible()) // no QObject of its own
                addRightClick(child, QPoint(5, 5), where + "'s totals", menusOfTheList);
        if (auto* splitBox = list->findChild<QWidget*>(QStringLiteral("frozenBarBox"));
            splitBox && splitBox->isVisible() && list->hasCommandHandler(detail::ID_SAVE_SPLIT_POS))
            addRightClick(splitBox, QPoint(1, 1), where + "'s split button", menusOfTheList);
        for (const bool range : {false, true})
            for (const auto& [name, column] : columns) {
                cursorIn(column, range);
                Entries own = menusOfTheList;
                addFieldMenus(list, where, own);
                // The keyboard where the click left it: in the cell's field, or in the grid.
                QWidget* keyboard =
                    list->editor()->isVisible() ? static_cast<QWidget*>(list->editor()) : list->gridArea();
                record(where + " at " + name + (range ? ", two lines chosen" : ""), keyboard, {{window, own}},
                       menus, more);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        if (list->IsReadOnly())
            return;
        // A cell being typed in: a letter typed into its field (a step to take back), its text chosen.
        cursorIn(detail::kColName, false);
        EditCtrl* field = list->editor();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); })) << where << ": no field in the cell";
        Entries own = menusOfTheList;
        addFieldMenus(list, where, own);
        testsupport::FocusField(field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("X"));
        QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
        ASSERT_TRUE(field->CanUndo() && field->CanCut()) << where;
        record(where + " at a cell being typed in", field, {{window, own}}, menus, more);
        QTest::keyClick(field, Qt::Key_Escape); // the typing cancelled: the cell as it was
    }

    // Every command the hidden list keeps from a class met in the walk was handled by it where the list
    // says: a line no window needs any more goes, so that it hides nothing that comes later.
    void checkHiddenStillNeeded() const
    {
        for (const HiddenCommands& hidden : kHidden) {
            if (hidden.owner && !m_classesMet.count(hidden.owner))
                continue;
            for (const int id : hidden.ids)
                EXPECT_TRUE(m_hiddenMet.count({&hidden, id}))
                    << id << " is kept hidden from " << (hidden.owner ? hidden.owner : "every window")
                    << " but no such window handled it" << (hidden.in ? std::string(" in ") + hidden.in : "")
                    << ": " << hidden.reason;
        }
    }

    // The customisation list of the toolbars, read once: each command it offers with its button name.
    void readToolbarsList()
    {
        m_dialogs.then<app::CToolbarCustomizeDlg>([&](app::CToolbarCustomizeDlg* dialog) {
            QListWidget* list = dialog->commandList();
            for (int row = 0; row < list->count(); ++row)
                m_listed.emplace(list->item(row)->data(Qt::UserRole).toInt(),
                                 list->item(row)->text().toStdString());
            dialog->reject();
        });
        RunFrameCommand(&frame(), app::ID_VIEW_CUSTOMIZE);
        waitForDialogs();
        ASSERT_FALSE(m_listed.empty());
        for (const ListedOnly& only : kOnlyInTheToolbarsList)
            EXPECT_TRUE(m_listed.count(only.id))
                << only.id << " is not in the toolbars' list: " << only.reason;
    }

    std::map<int, std::string> m_listed; // the toolbars' list: each command with its button name
    std::map<int, std::string> m_ribbon; // the ribbon's commands, each with where it is
    std::set<std::string> m_classesMet;  // the classes of the targets asked
    std::set<std::pair<const HiddenCommands*, int>> m_hiddenMet; // the hidden commands they handled
    Entries m_barsMenu;                                          // the menu of a right click on a toolbar
    std::set<const CEstEditCtrl*> m_dropTakers; // the fields that took a drop in the state being recorded
    std::map<const CEstEditCtrl*, Entries> m_fieldEntries; // and each field's own menus there
    std::set<int> m_onRoute; // the commands a target of the main window's route handles
};

TEST_F(CommandEntriesTest, EveryCommandAWindowHandlesHasAnEntryAUserHas)
{
    const auto [file, built, ledgerMaster, ledger, ownMaster, own] = buildWalkFiles();
    testsupport::UseNewFilesForm(file); // its form is there to preview
    m_withLedgers = true;
    start({}, {1400, 900}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and the toolbars
    });
    readToolbarsList();
    readRibbon();

    // The ledgers' panes, docked, each with its own menus.
    {
        std::vector<std::pair<QWidget*, Entries>> panes;
        for (QDockWidget* pane : {frame().unitPane(), frame().wordPane()}) {
            const std::string name = pane->windowTitle().toStdString();
            Entries own;
            addBars(pane, name, own);
            for (QAbstractItemView* list : pane->findChildren<QAbstractItemView*>())
                if (list->isVisible() && (qobject_cast<QListView*>(list) || qobject_cast<QTreeView*>(list)))
                    addRightClick(list->viewport(), QPoint(5, 5), name + "'s list", own);
            addFieldMenus(pane, name, own);
            panes.emplace_back(pane, own);
        }
        record("no file open", &frame(), panes);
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
    walkTree(ownTree, ownTreeFrame, "a master's tree window", MainMenus::FollowKeyboard,
             [&](Entries& window) { addBars(ownTreeFrame, "the master's tree window's bar", window); });
    ASSERT_FALSE(HasFatalFailure());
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
    walkList(ownLines, ownLinesFrame, "a master's list window", MainMenus::FollowKeyboard,
             [&](Entries& window) { addBars(ownLinesFrame, "the master's list window's bar", window); });
    ASSERT_FALSE(HasFatalFailure());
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
    const auto paneBar = [&](Entries& pane) {
        frame().treePane().actions().updateAll(); // as the pane's idle update has its buttons
        addBars(&frame().treePane(), "the tree pane's bar", pane);
    };
    walkTree(estimateTree, &frame().treePane(), "the estimate's tree", MainMenus::FollowKeyboard, paneBar);
    ASSERT_FALSE(HasFatalFailure());

    // Its print preview (ファイル > 印刷プレビュー, the print dialog's one button), a window of its own.
    {
        m_dialogs.then<print::CEstPrintDlg>(
            [](print::CEstPrintDlg* dialog) { ClickLater(dialog, print::CEstPrintDlg::IDC_PRINT); });
        estimateTree->treeCtrl()->setFocus();
        testsupport::TypeMenuKeys(frame(), Qt::Key_F, {Qt::Key_V});
        waitForDialogs();
        print::PrintCommands& printing = estimateTree->printCommands();
        ASSERT_TRUE(QTest::qWaitFor([&] { return printing.preview() && printing.preview()->isVisible(); }));
        print::CPrtPreview* preview = printing.preview();
        Entries window;
        addBars(preview, "the preview's bar", window);
        record("the print preview", preview, {{preview, window}}, MainMenus::NotChecked);
        ASSERT_FALSE(HasFatalFailure());
        QTest::keyClick(preview, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !printing.preview() && !printing.busy(); }));
    }

    // One of its lists in the pane, the keyboard in its grid.
    EnterOnWorkType(estimateTree, built.id("仮設工事"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
    auto* paneList = dynamic_cast<CEstView*>(frame().treePane().detailView());
    ASSERT_TRUE(paneList);
    walkList(paneList, &frame().treePane(), "a list in the tree pane", MainMenus::FollowKeyboard, paneBar);
    ASSERT_FALSE(HasFatalFailure());

    // The rate simulations from the list (計算 > 利益率掛率ｼﾐｭﾚｰﾄ, 単価掛率ｼﾐｭﾚｰﾄ): the grid's menu and the
    // rate's field.
    for (const auto& [letter, name] : {std::pair(Qt::Key_P, "the profit rate simulation"),
                                       std::pair(Qt::Key_U, "the unit price rate simulation")}) {
        bool walked = false;
        m_dialogs.then<tools::CKakeSimDlg>([&, name = std::string(name)](tools::CKakeSimDlg* dialog) {
            // From the dialog's own loop, once this step is done with.
            QTimer::singleShot(0, dialog, [&, dialog, name] {
                Entries own;
                addRightClick(dialog->grid()->viewport(), QPoint(20, 30), name + "'s grid", own);
                addFieldMenus(dialog, name, own);
                record(name, dialog->grid(), {{dialog, own}}, MainMenus::NotChecked);
                walked = true;
                QTest::keyClick(dialog, Qt::Key_Escape); // its ｷｬﾝｾﾙ
            });
        });
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }));
        paneList->gridArea()->setFocus();
        testsupport::TypeMenuKeys(frame(), Qt::Key_C, {letter});
        waitForDialogs();
        ASSERT_TRUE(QTest::qWaitFor([&] { return walked && !QApplication::activeModalWidget(); })) << name;
    }

    // The master ledger's pane: a master's tree, then its lines, the keyboard in them.
    ASSERT_TRUE(frame().OpenMasterInLedger(ledgerMaster));
    master::CMstViewPane& masterPane = frame().masterLedgerPane();
    auto* masterTree = dynamic_cast<CEstTreeView*>(masterPane.treeView());
    ASSERT_TRUE(masterTree);
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.isVisible(); }));
    const auto masterBar = [&](Entries& pane) {
        masterPane.actions().updateAll();
        addBars(&masterPane, "the master ledger's bar", pane);
    };
    // The menus stay with the list the tree pane shows (walked above): only the lines of the ledger take
    // them.
    walkTree(masterTree, &masterPane, "the master ledger's tree", MainMenus::NotChecked, masterBar);
    ASSERT_FALSE(HasFatalFailure());
    EnterOnWorkType(masterTree, ledger.id("躯体工事"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterPane.detailView() != nullptr; }));
    auto* masterLines = dynamic_cast<CEstView*>(masterPane.detailView());
    ASSERT_TRUE(masterLines);
    walkList(masterLines, &masterPane, "the master ledger's lines", MainMenus::FollowKeyboard, masterBar);
    ASSERT_FALSE(HasFatalFailure());

    // The cover window in front.
    bringForward(coverFrame);
    {
        Entries window;
        for (QToolBar* bar : coverFrame->findChildren<QToolBar*>())
            if (bar->isVisible())
                addRightClick(bar, QPoint(2, 2), "the cover window's bar", window);
        addFieldMenus(coverFrame, "the cover window", window);
        record("a cover window", coverFrame->inputView(), {{coverFrame, window}}, MainMenus::FollowKeyboard,
               [&](Entries& bar) {
                   EXPECT_TRUE(testsupport::DeliverPostedEvents()); // the bar follows the keyboard
                   addBars(coverFrame, "the cover window's bar", bar);
               });
    }
    ASSERT_FALSE(HasFatalFailure());

    // The ledgers' windows of their own (Alt+T, Alt+S from the cover window).
    for (const auto& [key, name] : {std::pair(Qt::Key_T, std::string("the unit ledger's window")),
                                    std::pair(Qt::Key_S, std::string("the word ledger's window"))}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, key, Qt::AltModifier);
        QWidget* ledgerWindow = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if ((dynamic_cast<ledgers::CTaniDlg*>(top) || dynamic_cast<ledgers::CStrDlg*>(top)) &&
                    top->isVisible() && QApplication::activeWindow() == top)
                    ledgerWindow = top;
            return ledgerWindow != nullptr;
        })) << name;
        Entries own;
        addBars(ledgerWindow, name, own);
        QWidget* keyboard = nullptr;
        for (QAbstractItemView* list : ledgerWindow->findChildren<QAbstractItemView*>())
            if (list->isVisible() && (qobject_cast<QListView*>(list) || qobject_cast<QTreeView*>(list))) {
                addRightClick(list->viewport(), QPoint(5, 5), name + "'s list", own);
                keyboard = list;
            }
        ASSERT_TRUE(keyboard) << name << ": no list";
        addFieldMenus(ledgerWindow, name, own);
        record(name, keyboard, {{ledgerWindow, own}}, MainMenus::NotChecked);
        ASSERT_FALSE(HasFatalFailure());
        ledgerWindow->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ledgerWindow->isVisible(); })) << name;
        bringForward(coverFrame);
        coverFrame->inputView()->setFocus();
    }

    // And the toolbars' list offers only what acts: a window of the menus' route handles it, and it is
    // none of the commands kept hidden in every window.
    for (const auto& [id, text] : m_listed) {
        EXPECT_TRUE(m_onRoute.count(id))
            << "the toolbars' list \"" << text << "\" (" << id << "): no window of the route acts on it";
        if (const HiddenCommands* hidden = HiddenOf("", id); hidden && !hidden->owner)
            ADD_FAILURE() << "the toolbars' list \"" << text << "\" (" << id
                          << ") is kept hidden: " << hidden->reason;
    }
    checkHiddenStillNeeded();
    m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO, framework::IDNO});
}

// The cover designer, a developer's window: the program started with "-EDIT", whose own menu entries and
// bar count here only.
TEST_F(CommandEntriesTest, EveryCommandOfTheCoverDesignerHasAnEntryTheDeveloperHas)
{
    start({"-EDIT"}, {1400, 900}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and the toolbars
    });
    readToolbarsList();
    readRibbon();
    // 表紙ﾏｽﾀｰ編集 on the developer's bar.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("見積書表紙_B5_横"));
        ClickLater(dlg, 1);
    });
    QAction* editCover = frame().actions().action(app::ID_EDIT_COVER_MASTER);
    ASSERT_TRUE(editCover);
    QToolButton* button = nullptr;
    for (QToolBar* bar : frame().toolBars())
        if (bar->isVisible() && bar->actions().contains(editCover))
            button = qobject_cast<QToolButton*>(bar->widgetForAction(editCover));
    ASSERT_TRUE(button) << "表紙ﾏｽﾀｰ編集 on no bar shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return editCover->isEnabled(); }));
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    waitForDialogs();
    cover::CHyosiFrame* designer = coverWindow("見積書表紙_B5_横");
    ASSERT_TRUE(designer);
    bringForward(designer);
    Entries window;
    for (QToolBar* bar : designer->findChildren<QToolBar*>())
        if (bar->isVisible())
            addRightClick(bar, QPoint(2, 2), "the cover designer's bar", window);
    addFieldMenus(designer, "the cover designer", window);
    record("the cover designer", designer->view(), {{designer, window}}, MainMenus::FollowKeyboard,
           [&](Entries& bar) {
               EXPECT_TRUE(testsupport::DeliverPostedEvents()); // the bar follows the keyboard
               addBars(designer, "the cover designer's bar", bar);
           });
    checkHiddenStillNeeded();
}

} // namespace
