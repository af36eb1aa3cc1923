// Every window of the program, as a user opens it, with the focus put in each of its widgets: no key
// is bound twice within the reach of that widget (Qt would run neither command and only say so on
// standard error). The main window is looked at with the estimate's tree and one of its lists in the
// tree pane, the master ledger's tree and lines in its pane, a cover window and the cover designer in
// the MDI area, and a master opened for editing with its tree and a list in windows of their own; the
// unit and word ledgers docked, floating and in their own windows.
#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiSelectDlg.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/MdiWorkspace.h"
#include "ledgers/TaniDlg.h"
#include "ledgers/TaniPane.h"
#include "master/MstViewPane.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "testsupport/AccessKeys.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/KeyReach.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace covere2e;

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

    // Every menu of every window in the mode of "ToolBar_On" toolBarOn, then (in the menu bar's mode)
    // the keys that were shared.
    void menusOfEveryWindow(int toolBarOn);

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
    const auto [file, built, ledgerMaster, ledger, ownMaster, own] = buildWalkFiles();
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
    m_dialogs.then<QDialog>([](QDialog* kind) { ChooseFileKind(kind, true); });
    m_dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, ownMaster); });
    ASSERT_TRUE(m_app->router().execute(app::ID_FILE_OPEN));
    waitForDialogs();
    CEstTreeFrame* ownTree = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ownTree = mdiChild<CEstTreeFrame>()) != nullptr; }));
    auto* ownView = dynamic_cast<CEstTreeView*>(ownTree->view());
    ASSERT_TRUE(ownView);
    check(&frame(), "the main window with a master's tree window");
    EnterOnWorkType(ownView, own.id("内装工事"));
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
    EnterOnWorkType(tree, built.id("仮設工事"));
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
    EnterOnWorkType(masterTree, ledger.id("躯体工事"));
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

// The faults of the popup menu that opens next (a context menu runs its own loop, so it is looked at
// from inside it), added to faults; the menu is then closed as Esc does.
void CheckNextPopup(const std::string& name, std::vector<std::string>& faults, bool& seen)
{
    seen = false;
    testsupport::WithNextPopup([name, &faults, &seen](QMenu& menu) {
        seen = true;
        for (std::string& fault : testsupport::MenuAccessKeyFaults(menu, name))
            faults.push_back(std::move(fault));
    });
}

using testsupport::RightClick;

using testsupport::TypeMenuKeys;

// Every menu of the program, in the menu bar's mode and in the ribbon's, with the entries the program
// puts in as it runs (the developer's items, a cover window's print, ten recent files, the toolbars and
// panes, the looks): each entry has an access key, and no key is on two entries of one menu (Qt then only
// moves the highlight and runs neither: Alt+F, M did nothing while 原本の新規作成, 原本を開く and ファイルの
// 保守 shared M). The windows' own menus too: the tree's at each kind of node, the list's at the cells,
// the ledgers' panes', the windows' frames'. And the keys run their commands, the letters that were
// shared first.
TEST_F(KeyCollisionsTest, EveryMenuEntryHasAKeyOfItsOwnAndTheKeysRunTheirCommands)
{
    menusOfEveryWindow(1);
}

TEST_F(KeyCollisionsTest, EveryMenuEntryHasAKeyOfItsOwnInTheRibbonMode)
{
    menusOfEveryWindow(0);
}

void KeyCollisionsTest::menusOfEveryWindow(int toolBarOn)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kWalkEstimate);
    {
        SCOPED_TRACE(toolBarOn == 1 ? "the menu bar" : "the ribbon");
        m_withLedgers = true;
        start({"-EDIT"}, {1400, 900}, [&](platform::Profile& p) {
            p.WriteProfileInt("SYSTEMDATA", "MRUMAX", 10);
            for (int i = 1; i <= 10; ++i) // one with an ampersand in its name, which is no key
                p.WriteProfileString(
                    "Recent File List", "File" + std::to_string(i),
                    m_dir.file(i == 3 ? "A&B.QV1" : "見積" + std::to_string(i) + ".QV1").string());
        });
        frame().SetRibbonMode(toolBarOn == 0); // as the settings sheet's OK applies "ToolBar_On"
        frame().OpenDroppedFiles({file});
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame().activeTreeView() != nullptr; }));
        auto* tree = dynamic_cast<CEstTreeView*>(frame().activeTreeView());
        ASSERT_TRUE(tree);
        std::vector<std::string> faults;
        const auto checkMenu = [&](QMenu* menu, const std::string& name) {
            ASSERT_TRUE(menu) << name;
            for (std::string& fault : testsupport::MenuAccessKeyFaults(*menu, name))
                faults.push_back(std::move(fault));
        };

        // The tree's menus at a work type, the top one, the covers' node and the summary.
        tree::EstTreeModel& model = tree->model();
        CEstTreeCtrl* ctrl = tree->treeCtrl();
        ctrl->expand(model.indexOf(model.topWorkType()));
        for (const auto& [name, node] :
             {std::pair("the tree at a work type", model.FindTreeMap(built.id("仮設工事"))),
              std::pair("the tree at the top work type", model.topWorkType()),
              std::pair("the tree at the covers", model.FindSpecialRoot(1)),
              std::pair("the tree at the summary", model.FindSpecialRoot(2))}) {
            if (!node)
                continue;
            ctrl->scrollTo(model.indexOf(node));
            QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {},
                              ctrl->visualRect(model.indexOf(node)).center());
            bool seen = false;
            CheckNextPopup(name, faults, seen);
            RightClick(ctrl->viewport(), ctrl->visualRect(model.indexOf(node)).center());
            EXPECT_TRUE(seen) << name;
        }
        std::unique_ptr<QMenu> treeBar(tree->BuildToolBarMenu(tree));
        checkMenu(treeBar.get(), "the tree's toolbar");

        // A cover: its node's menu, then its window leads the main window's menus.
        cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("本社表紙"));
        ASSERT_TRUE(coverFrame);
        std::unique_ptr<QMenu> coverBar(coverFrame->BuildContextMenu(coverFrame));
        checkMenu(coverBar.get(), "the cover window");
        for (const auto& child : model.FindSpecialRoot(1)->children) {
            const QModelIndex index = model.indexOf(child.get());
            QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, ctrl->visualRect(index).center());
            bool seen = false;
            CheckNextPopup("the tree at a cover", faults, seen);
            RightClick(ctrl->viewport(), ctrl->visualRect(index).center());
            EXPECT_TRUE(seen) << "the tree at a cover";
        }
        frame().workspace().activate(coverFrame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame().workspace().activeFrame() == coverFrame; }));

        // The main window's own menus, and the menu buttons of its bars and panes (not Qt's own button
        // for the buttons a bar has no room for, which lists them by their names).
        const auto menuButton = [](const QToolButton* button) {
            return button->menu() && qstrcmp(button->metaObject()->className(), "QToolBarExtension") != 0;
        };
        if (toolBarOn == 1) {
            for (QAction* top : frame().menuBar()->actions())
                checkMenu(top->menu(), top->text().toStdString());
        } else {
            app::CEstRibbonBar* ribbon = frame().ribbonBar();
            ASSERT_TRUE(ribbon);
            checkMenu(ribbon->applicationButton()->menu(), "the ribbon's ファイル");
            for (QToolButton* button : ribbon->findChildren<QToolButton*>())
                if (menuButton(button) && button != ribbon->applicationButton())
                    checkMenu(button->menu(), "the ribbon's " + button->text().toStdString());
            std::unique_ptr<QMenu> quick(ribbon->makeQuickAccessMenu(ribbon));
            checkMenu(quick.get(), "the quick access menu");
        }
        std::unique_ptr<QMenu> status(frame().makeContextMenu(frame().statusBar()));
        checkMenu(status.get(), "the status bar");
        if (toolBarOn == 1) // a right click on a toolbar: the bars and カスタマイズ
            for (QToolBar* bar : frame().findChildren<QToolBar*>())
                if (bar->isVisible() && bar->parentWidget() == &frame()) {
                    bool seen = false;
                    CheckNextPopup("a toolbar", faults, seen);
                    RightClick(bar, QPoint(2, 2));
                    EXPECT_TRUE(seen) << "a toolbar";
                    break;
                }
        for (QToolButton* button : frame().treePane().findChildren<QToolButton*>())
            if (menuButton(button))
                checkMenu(button->menu(), "the tree pane's " + button->text().toStdString());
        for (QDockWidget* pane : {frame().unitPane(), frame().wordPane()})
            for (QToolButton* button : pane->findChildren<QToolButton*>())
                if (menuButton(button))
                    checkMenu(button->menu(),
                              pane->windowTitle().toStdString() + "'s " + button->text().toStdString());

        // A list in the pane: the menus of its cells, its marks' column and its lines' column, for a
        // line and for a range of lines.
        frame().treePane().router().execute(app::ID_PANE_SHOW_TREE);
        EnterOnWorkType(tree, built.id("仮設工事"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
        auto* list = dynamic_cast<CEstView*>(frame().treePane().detailView());
        ASSERT_TRUE(list);
        QWidget* grid = list->gridArea()->viewport();
        const auto at = [&](int columnId, long line) {
            const detail::GridRect r = list->geometry().cellRect(list->FindColumn(columnId), line, 0);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        for (const bool range : {false, true})
            for (const auto& [name, column] : {std::pair("the list's cell", detail::kColName),
                                               std::pair("the list's marks", detail::kColFlag),
                                               std::pair("the list's lines", detail::kColClick)}) {
                QTest::mouseClick(grid, Qt::LeftButton, {}, at(detail::kColClick, 0));
                if (range)
                    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, at(detail::kColClick, 1));
                bool seen = false;
                const std::string what = std::string(name) + (range ? ", two lines chosen" : "");
                CheckNextPopup(what, faults, seen);
                RightClick(grid, at(column, 0));
                EXPECT_TRUE(seen) << what;
            }

        // The input field's own menu, as every dialog's fields show it.
        std::unique_ptr<QMenu> field(list->editor()->CreateContextMenu());
        checkMenu(field.get(), "an input field");

        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;

        // The keys that were shared run their commands: each entry's action runs once (行切取り in the
        // list that has the keyboard).
        if (toolBarOn == 1) {
            const struct
            {
                Qt::Key menu;
                std::vector<Qt::Key> letters;
                int id;
            } keys[] = {{Qt::Key_E, {Qt::Key_K}, app::ID_SAILINECUT},
                        {Qt::Key_F, {Qt::Key_E}, app::ID_FILE_NEW_EST},
                        {Qt::Key_F, {Qt::Key_I}, app::ID_ESTEDIT},
                        {Qt::Key_F, {Qt::Key_M}, app::ID_FILE_NEW_MST},
                        {Qt::Key_F, {Qt::Key_G}, app::ID_ESTMSTEDIT},
                        {Qt::Key_F, {Qt::Key_U, Qt::Key_O}, app::ID_OPTIMIZE_EST},
                        {Qt::Key_V, {Qt::Key_T}, app::ID_SHOW_UNIT_LEDGER},
                        {Qt::Key_V, {Qt::Key_M}, app::ID_ESTMSTSHOW},
                        {Qt::Key_V, {Qt::Key_H}, app::IDM_SHOWTREEWINDOW}};
            for (const auto& k : keys) {
                QString typed = QKeySequence(Qt::ALT | k.menu).toString();
                for (const Qt::Key letter : k.letters)
                    typed += ", " + QKeySequence(letter).toString();
                SCOPED_TRACE(typed.toStdString());
                // What the command opens (a wizard, a file dialog) is closed as Esc does.
                QTimer closer;
                closer.setInterval(10);
                QObject::connect(&closer, &QTimer::timeout, [] {
                    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        dialog->reject();
                });
                closer.start();
                frame().activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }));
                list->gridArea()->setFocus();
                QSignalSpy ran(frame().actions().action(k.id), &QAction::triggered);
                testsupport::TypeMenuKeys(frame(), k.menu, k.letters);
                EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 1; }));
                EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
            }
        }
        m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO}); // "保存の確認" at the end
    }
}

// Each menu of the menu bar opens by its letter with Alt, wherever the keyboard is in the main window: in
// the tree, in a list, in a ledger docked below. No key of a window takes a letter the bar shows (Alt+S and
// Alt+T open the word and the unit ledger, Alt+G the master ledger): a letter shown and taken twice would
// do nothing, or the other thing.
TEST_F(KeyCollisionsTest, EveryMenuOfTheMenuBarOpensByItsLetterWhereverTheKeyboardIs)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kWalkEstimate);
    m_withLedgers = true;
    start({}, {1400, 900}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and the toolbars
    });
    frame().OpenDroppedFiles({file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().activeTreeView() != nullptr; }));
    auto* tree = dynamic_cast<CEstTreeView*>(frame().activeTreeView());
    ASSERT_TRUE(tree);
    QWidget* unitField = frame().unitPane()->findChild<QWidget*>(QStringLiteral("TaniUnit"));
    ASSERT_TRUE(unitField);

    // keyboard: where the focus is put; it may go on within area (a ledger's field hands it on).
    const auto lettersOpenTheirMenus = [&](QWidget* keyboard, QWidget* area, const std::string& where) {
        SCOPED_TRACE(where);
        for (QAction* top : frame().menuBar()->actions()) {
            const QKeySequence letter = QKeySequence::mnemonic(top->text());
            ASSERT_FALSE(letter.isEmpty()) << top->text().toStdString();
            SCOPED_TRACE(letter.toString().toStdString() + " " + top->text().toStdString());
            frame().activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }));
            keyboard->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == area || area->isAncestorOf(focus));
            }));
            QTest::keyClick(QApplication::focusWidget(), letter[0].key(), letter[0].keyboardModifiers());
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == top->menu(); }));
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            for (QWidget* window : {static_cast<QWidget*>(frame().unitLedger()->topLevel()),
                                    frame().findChild<QWidget*>(QStringLiteral("StrDlg"))})
                EXPECT_FALSE(window && window->isVisible()) << "a ledger's window opened";
        }
    };
    lettersOpenTheirMenus(tree->treeCtrl(), tree->treeCtrl(), "the tree");
    EnterOnWorkType(tree, built.id("仮設工事"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
    auto* list = dynamic_cast<CEstView*>(frame().treePane().detailView());
    ASSERT_TRUE(list);
    lettersOpenTheirMenus(list->gridArea(), list, "a list");
    lettersOpenTheirMenus(unitField, frame().unitPane(), "the unit ledger docked");
    m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO}); // "保存の確認" at the end
}

// The ribbon shows one tab at a time, and a command's key belongs to it wherever its buttons are: with
// each tab in front in turn, Alt+T and Alt+S open the ledgers' windows, Ctrl+T shows or hides the unit
// ledger's pane, F1 opens the help, Ctrl+S saves the estimate and Ctrl+C copies the tree's work type,
// as in the menu bar's mode; and no key is bound twice in the ribbon's main window.
TEST_F(KeyCollisionsTest, TheMainWindowsKeysWorkInTheRibbonModeWhicheverTabShows)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, kWalkEstimate);
    // The help a viewer opens: the fake xdg-open writes down what it was given.
    const std::filesystem::path help = m_dir.file("data") / "qvx5_help.pdf";
    const std::filesystem::path bin = m_dir.file("bin");
    const std::filesystem::path opened = m_dir.file("opened");
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string() + ":") + path);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const auto helpOpenings = [&] {
        std::ifstream record(opened);
        int count = 0;
        for (std::string line; std::getline(record, line);)
            count += line == help.string() ? 1 : 0;
        return count;
    };

    m_withLedgers = true;
    start({}, {1400, 900});
    std::ofstream(help) << "%PDF-1.4\n";
    frame().SetRibbonMode(true); // as the settings sheet's OK applies "ToolBar_On" 0
    ASSERT_TRUE(frame().IsRibbonMode());
    check(&frame(), "the main window in the ribbon mode");
    frame().OpenDroppedFiles({file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().activeTreeView() != nullptr; }));
    auto* tree = dynamic_cast<CEstTreeView*>(frame().activeTreeView());
    ASSERT_TRUE(tree);
    ASSERT_TRUE(frame().unitLedger());
    QWidget* units = frame().unitLedger()->topLevel();
    QWidget* words = frame().findChild<QWidget*>(QStringLiteral("StrDlg"));
    ASSERT_TRUE(units && words);
    app::CEstRibbonBar* ribbon = frame().ribbonBar();
    ASSERT_TRUE(ribbon);
    QSignalSpy saves(frame().actions().action(app::ID_FILE_SAVE), &QAction::triggered);

    // The tree has the keyboard, its top work type at the caret, as after a click on it.
    const auto inTheTree = [&] {
        frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }));
        tree::EstTreeModel& model = tree->model();
        tree->treeCtrl()->setCurrentIndex(model.indexOf(model.topWorkType()));
        tree->treeCtrl()->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->treeCtrl()->hasFocus(); }));
    };
    for (int category = 1; category < ribbon->categoryCount(); ++category) { // 0: the ファイル button
        SCOPED_TRACE(ribbon->categoryTitle(category).toStdString());
        ribbon->setActiveCategory(category);
        for (const auto& [key, ledgerWindow] : {std::pair(Qt::Key_T, units), std::pair(Qt::Key_S, words)}) {
            SCOPED_TRACE(QKeySequence(Qt::ALT | key).toString().toStdString());
            ledgerWindow->hide();
            inTheTree();
            QTest::keyClick(tree->treeCtrl(), key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return ledgerWindow->isVisible(); }));
            ledgerWindow->hide();
        }

        inTheTree();
        const bool paneShown = frame().unitPane()->isVisible();
        QTest::keyClick(tree->treeCtrl(), Qt::Key_T, Qt::ControlModifier); // 単位台帳ペイン
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame().unitPane()->isVisible() != paneShown; }))
            << "Ctrl+T";

        inTheTree();
        const int helps = helpOpenings();
        QTest::keyClick(tree->treeCtrl(), Qt::Key_F1); // ヘルプ
        EXPECT_TRUE(QTest::qWaitFor([&] { return helpOpenings() == helps + 1; }, 10000)) << "F1";

        inTheTree();
        auto* estimate = dynamic_cast<CEstTreeDoc*>(tree->GetDocument());
        ASSERT_TRUE(estimate);
        estimate->SetModifiedFlag(true); // as after an edit: 上書き保存 is offered once the items are updated
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return frame().actions().action(app::ID_FILE_SAVE)->isEnabled(); }));
        const qsizetype saved = saves.size();
        QTest::keyClick(tree->treeCtrl(), Qt::Key_S, Qt::ControlModifier); // 上書き保存
        EXPECT_TRUE(QTest::qWaitFor([&] { return saves.size() == saved + 1 && !estimate->IsFileModified(); }))
            << "Ctrl+S: " << saves.size() - saved << " saves, modified " << estimate->IsFileModified();

        inTheTree();
        QApplication::clipboard()->clear();
        QTest::keyClick(tree->treeCtrl(), Qt::Key_C, Qt::ControlModifier); // コピー: the work type
        EXPECT_TRUE(QTest::qWaitFor([] {
            const QMimeData* copied = QApplication::clipboard()->mimeData();
            return copied && !copied->formats().isEmpty();
        })) << "Ctrl+C";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame().findChildren<QProcess*>().isEmpty(); }, 10000));
    m_prompter.answer({framework::IDNO, framework::IDNO, framework::IDNO}); // "保存の確認" at the end
}
} // namespace
