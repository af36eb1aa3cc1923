// The main window in both modes: its commands and update handlers, the tree pane, the messages it
// routes, the ordered close, the ribbon's minimised state and the status bar.
#include "app/MainFrame.h"

#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainStatusBar.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/MRUDelDlg.h"
#include "app/dialogs/SecrectSetDlg.h"
#include "app/dialogs/SplashDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "data/CopyBuffer.h"
#include "data/EstUpdateData.h"
#include "data/FixedPrinterCatalog.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/ContextMenus.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/QtPrompter.h"
#include "framework/View.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "services/CoverWindow.h"
#include "services/PaneHostedView.h"
#include "services/WindowMap.h"
#include "settings/AppPaths.h"
#include "settings/RecentFileList.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeDoc.h"
#include "widgets/DialogControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using framework::IDCANCEL;
using framework::IDNO;
using framework::IDOK;

// A stand-in for the estimate's tree or detail view: records the commands it receives, handles the
// ones it is given, and may veto one through its update handler.
class StandInView : public framework::View, public services::PaneHostedView
{
public:
    StandInView(Kind kind, std::vector<int> handled, int vetoed = 0) : m_kind(kind)
    {
        for (const int id : handled)
            commandMap().on(id, [this, id] { received.push_back(id); });
        if (vetoed)
            commandMap().onUpdate(vetoed, [](framework::CommandUi& ui) { ui.enable(false); });
    }
    Kind paneViewKind() const override { return m_kind; }
    std::string GetUndoText() const override { return undoText; }
    bool CanUndo() const override { return !undoText.empty(); }

    std::vector<int> received;
    std::string undoText;

private:
    Kind m_kind;
};

// A document with one frame and one stand-in view, as a template would make them.
struct StandInWindow
{
    StandInWindow(services::PaneHostedView::Kind kind, std::vector<int> handled = {}, int vetoed = 0)
        : frame(new framework::ChildFrame), view(new StandInView(kind, std::move(handled), vetoed))
    {
        frame->setView(view);
        document.AddView(view);
        document.SetPathName("/e/stand-in.QV1");
    }
    ~StandInWindow() { delete frame.data(); }

    framework::Document document;
    QPointer<framework::ChildFrame> frame;
    StandInView* view;
};

class MainFrameTest : public ::testing::Test
{
protected:
    MainFrameTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}

    ~MainFrameTest() override { EndTestApp(m_app.get()); }

    // Starts the program (not its first run) in menu-bar mode (toolBarOn 1) or ribbon mode.
    app::CMainFrame& start(int toolBarOn, std::vector<std::string> args = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        m_app->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        InstallFormDatabase(m_dir.file("data"));
        m_app->profile().WriteProfileInt("SYSTEMDATA", "ToolBar_On", toolBarOn);
        m_app->ShowSplash = [] {};
        m_prompter.answer({IDOK, IDOK}); // the shared databases made from their seeds
        EXPECT_TRUE(m_app->InitInstance(args));
        return *m_app->GetMainFrame();
    }

    std::string makeEstimate(const std::string& name)
    {
        const auto path = m_dir.file(name);
        testsupport::BuildEstimate(path, "W 仮設工事\n  L 足場 q=10 p=1200\n");
        return path.string();
    }

    bool enabled(app::CMainFrame&, int id) { return m_app->router().isEnabled(id); }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
};

// Every row of the program-level command map, by id.
const int kMapCommands[] = {
    app::ID_HELP_FINDER, app::ID_HELP, app::ID_HELP_57669, app::ID_HELP_57671, app::ID_WINDOW_MANAGER, 205,
    210, 219, app::ID_VIEW_CUSTOMIZE, app::ID_FILE_OPEN, app::ID_FILE_NEW, app::ID_ESTMSTSHOW,
    app::ID_TOGGLE_UNIT_LEDGER, app::ID_TOGGLE_WORD_LEDGER, app::ID_SHOW_MASTER_LEDGER,
    app::ID_SHOW_UNIT_LEDGER, app::ID_SHOW_WORD_LEDGER, app::IDM_SYSTEMSET, app::ID_MF_TANIDLGSHOW_N,
    app::ID_ESTEDIT, app::ID_ESTMSTEDIT, app::ID_OPTIMIZE_EST, app::ID_OPTIMIZE_MST, app::ID_REPAIR_EST,
    app::ID_REPAIR_MST, app::ID_TOOLBAR_SETTINGS, app::ID_MF_STRDLGSHOW, app::ID_TOOLBAR_CUSTOM,
    app::ID_LTABCOPYSET, app::ID_LTABPASTSET, app::ID_CALC, app::ID_HELP_INDEX, app::IDM_SHOWTREEWINDOW,
    app::ID_FILE_OPEN_MENU, app::ID_EST_FILE_PRINT, app::ID_EST_FILE_PRINT_PREVIEW, app::ID_FILE_CSV,
    app::ID_FILE_CLOSE, app::IDM_ESTTREESYSTEMSET, app::ID_SIM_RIEKICALC, app::ID_SIM_TANKACALC,
    app::ID_TREERECALC, app::IDM_NEWLOWERLIST, app::ID_HYOSINEWMAKE, app::IDM_WINDOW_SLT,
    app::ID_WINDOW_CASCADE_N, app::ID_WINDOW_TILE_HORZ_N, app::ID_WINDOW_TILE_VERT_N, app::ID_FILE_SAVE_AS,
    app::ID_FILE_SAVE, app::ID_FILE_NEW_EST, app::ID_FILE_NEW_MST, app::ID_ESTFILE_OPEN_EMPTY,
    app::ID_EDIT_COPY, app::ID_EDIT_COVER_MASTER, app::ID_LINE_UNDO, app::ID_FILE_PDF,
    app::ID_PDF_TEST_OUTPUT,
    // the application's
    app::ID_APP_ABOUT, app::ID_MRU_DELETE, app::ID_APP_EXIT};

// Rows whose handlers come with later subsystems: disabled until one is provided.
const int kAwaitingProvider[] = {app::ID_EDIT_COVER_MASTER};

// Commands on the hosted estimate: disabled while none is hosted.
const int kNeedTreeView[] = {app::ID_EST_FILE_PRINT, app::ID_EST_FILE_PRINT_PREVIEW,
                             app::ID_FILE_CSV,       app::ID_FILE_PDF,
                             app::ID_FILE_CLOSE,     app::IDM_ESTTREESYSTEMSET,
                             app::ID_HYOSINEWMAKE,   app::ID_SIM_RIEKICALC,
                             app::ID_SIM_TANKACALC,  app::ID_TREERECALC,
                             app::ID_LINE_UNDO,      app::ID_EDIT_COPY};

TEST_F(MainFrameTest, TheFrameBuildsInBothModesWithEveryCommandBound)
{
    for (const int toolBarOn : {1, 0}) {
        SCOPED_TRACE(toolBarOn);
        app::CMainFrame& frame = start(toolBarOn);
        const bool ribbon = toolBarOn != 1;
        EXPECT_EQ(frame.IsRibbonMode(), ribbon);
        EXPECT_EQ(frame.ribbonBar() != nullptr, ribbon);
        EXPECT_EQ(frame.toolBars().size(), ribbon ? 0u : 6u);
        if (!ribbon) {
            const QList<QAction*> menus = frame.menuBar()->actions();
            ASSERT_EQ(menus.size(), 8);
            EXPECT_EQ(menus.front()->text(), "ファイル(&F)");
            QStringList titles;
            for (const QToolBar* bar : frame.toolBars())
                titles << bar->windowTitle();
            EXPECT_EQ(titles, QStringList({"標準", "計算", "特殊", "編集", "表示", "ウインドウ"}));
        } else {
            EXPECT_EQ(frame.menuWidget(), frame.ribbonBar());
            EXPECT_EQ(frame.ribbonBar()->categoryTitle(2), "編集");
            // Ribbon buttons run the same actions as the menus.
            const auto buttons = frame.ribbonBar()->buttonsFor(app::ID_FILE_SAVE);
            ASSERT_FALSE(buttons.empty());
            EXPECT_EQ(buttons.front()->defaultAction(), frame.actions().action(app::ID_FILE_SAVE));
        }
        EXPECT_TRUE(frame.statusBar());
        EXPECT_EQ(frame.treePane().windowTitle(), "工種階層");
        EXPECT_EQ(frame.masterPane()->windowTitle(), "原本台帳");
        EXPECT_EQ(frame.unitPane()->windowTitle(), "単位台帳");
        EXPECT_EQ(frame.wordPane()->windowTitle(), "単語台帳");
        EXPECT_TRUE(frame.tabifiedDockWidgets(&frame.treePane()).contains(frame.masterPane()));
        EXPECT_EQ(frame.windowTitle(), "Quovex ライト版");

        for (const int id : kMapCommands) {
            EXPECT_TRUE(frame.actions().action(id)) << id;
            EXPECT_TRUE(frame.hasCommandHandler(id) || m_app->hasCommandHandler(id)) << id;
        }
        for (const int id : kAwaitingProvider)
            EXPECT_FALSE(enabled(frame, id)) << id;
        EXPECT_TRUE(enabled(frame, app::ID_SHOW_MASTER_LEDGER)); // Alt+G: the master ledger pane
        // The unit ledger's window is the main window's own.
        EXPECT_TRUE(enabled(frame, app::ID_TOGGLE_UNIT_LEDGER));
        for (const int id : kNeedTreeView)
            EXPECT_FALSE(enabled(frame, id)) << id;
        // Commands of windows not built yet have no handler anywhere: disabled too.
        for (const int id : {app::ID_SAI_LINE_DEL, app::IDM_FREELINE, app::ID_SP_TANKACALC, app::ID_FIND_STR})
            EXPECT_FALSE(enabled(frame, id)) << id;
        // No action is enabled without a handler on its route.
        frame.actions().updateAll();
        for (const app::MainCommand& c : app::MainCommandTable()) {
            const QAction* action = frame.actions().action(c.id);
            if (action && action->isEnabled()) {
                bool handled = false;
                for (framework::CommandTarget* target : m_app->router().route())
                    handled = handled || target->hasCommandHandler(c.id);
                EXPECT_TRUE(handled) << c.id;
            }
        }
        EXPECT_TRUE(enabled(frame, app::ID_FILE_OPEN_MENU));
        // The file commands: open and new at any time, save only with an estimate shown.
        for (const int id : {app::ID_FILE_OPEN, app::ID_FILE_NEW, app::ID_ESTEDIT, app::ID_ESTMSTEDIT,
                             app::ID_FILE_NEW_EST, app::ID_FILE_NEW_MST})
            EXPECT_TRUE(enabled(frame, id)) << id;
        EXPECT_FALSE(enabled(frame, app::ID_FILE_SAVE));
        EXPECT_FALSE(enabled(frame, app::ID_FILE_SAVE_AS));
        EXPECT_TRUE(enabled(frame, app::IDM_SHOWTREEWINDOW));
        EXPECT_FALSE(enabled(frame, app::IDM_NEWLOWERLIST));
        EXPECT_FALSE(enabled(frame, app::IDM_WINDOW_SLT));
        EXPECT_FALSE(enabled(frame, app::ID_WINDOW_CASCADE_N));

        // A provided command works; the system settings only while no estimate is hosted.
        int runs = 0;
        frame.ProvideCommand(app::IDM_SYSTEMSET, [&runs] { ++runs; });
        EXPECT_TRUE(m_app->router().execute(app::IDM_SYSTEMSET));
        EXPECT_EQ(runs, 1);

        // The master pane's command toggles the pane and its check mark follows.
        frame.masterPane()->show();
        m_app->router().execute(app::ID_ESTMSTSHOW);
        EXPECT_FALSE(frame.masterPane()->isVisible());
        EXPECT_EQ(m_app->router().update(app::ID_ESTMSTSHOW).check(), 0);
        m_app->router().execute(app::ID_ESTMSTSHOW);
        EXPECT_TRUE(frame.masterPane()->isVisible());
        EXPECT_EQ(m_app->router().update(app::ID_ESTMSTSHOW).check(), 1);

        // The look is a radio item and is kept in the profile.
        m_app->router().execute(216);
        EXPECT_EQ(frame.lookId(), 216);
        EXPECT_EQ(m_app->router().update(216).check(), 1);
        EXPECT_EQ(m_app->router().update(217).check(), 0);
        EXPECT_EQ(m_app->profile().GetProfileInt("Workspace", "ApplicationLook", 0), 216);
        m_app->router().execute(217);

        frame.close();
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }
}

TEST_F(MainFrameTest, CommandsOnTheEstimateReachTheHostedTreeViewOnly)
{
    app::CMainFrame& frame = start(1);
    StandInWindow tree(services::PaneHostedView::Kind::Tree,
                       {app::ID_EST_FILE_PRINT, app::ID_SIM_TANKACALC, app::ID_TREERECALC, app::ID_LINE_UNDO},
                       app::ID_SIM_TANKACALC);
    frame.ProvideCommand(app::IDM_SYSTEMSET, [] {});
    EXPECT_TRUE(enabled(frame, app::IDM_SYSTEMSET));

    frame.treePane().AttachView(tree.view);
    EXPECT_EQ(frame.activeTreeView(), tree.view);
    EXPECT_EQ(frame.windowTitle(), "stand-in.QV1 - Quovex ライト版");
    EXPECT_FALSE(enabled(frame, app::IDM_SYSTEMSET));
    EXPECT_TRUE(enabled(frame, app::ID_EST_FILE_PRINT));
    EXPECT_FALSE(enabled(frame, app::ID_FILE_CSV));      // the tree view cannot do it
    EXPECT_FALSE(enabled(frame, app::ID_SIM_TANKACALC)); // the tree view's own update handler decides
    EXPECT_TRUE(enabled(frame, app::ID_TREERECALC));
    EXPECT_TRUE(enabled(frame, app::ID_FILE_CLOSE));
    EXPECT_FALSE(enabled(frame, app::ID_LINE_UNDO)); // no undo step yet
    tree.view->undoText = "行削除";
    EXPECT_TRUE(enabled(frame, app::ID_LINE_UNDO));

    EXPECT_TRUE(m_app->router().execute(app::ID_EST_FILE_PRINT));
    EXPECT_TRUE(m_app->router().execute(app::ID_LINE_UNDO));
    EXPECT_FALSE(m_app->router().execute(app::ID_FILE_CSV));
    EXPECT_EQ(tree.view->received, (std::vector<int>{app::ID_EST_FILE_PRINT, app::ID_LINE_UNDO}));

    // The menu's undo item names the pending step.
    QMenu* edit = frame.menuBar()->actions().at(1)->menu();
    ASSERT_TRUE(edit);
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_EQ(frame.actions().action(app::ID_LINE_UNDO)->text(), "[行]元に戻す→[行削除](&U)\tCtrl+Z");

    frame.treePane().DetachViews();
}

TEST_F(MainFrameTest, TheTreePaneHostsOneViewAtATimeAndGivesThemBack)
{
    app::CMainFrame& frame = start(1);
    app::CTreeViewPane& pane = frame.treePane();
    EXPECT_EQ(pane.mode(), app::CTreeViewPane::NothingShown);
    EXPECT_EQ(pane.placeholder()->text(), "　現在、見積書が開かれていません");
    EXPECT_FALSE(pane.placeholder()->isHidden());
    for (const int id : {app::IDM_UPPERWINDOW, app::IDM_LOWERWINDOW, app::ID_OPEN_SELECTED, app::ID_LINECOPY,
                         app::ID_FILE_CLOSE, app::ID_WORKTYPE_INSIDE, app::ID_UNDO_ALL})
        EXPECT_FALSE(pane.router().isEnabled(id)) << id;

    StandInWindow tree(services::PaneHostedView::Kind::Tree, {app::IDM_UPPERWINDOW, app::ID_WORKTYPE_ABOVE});
    StandInWindow detail(services::PaneHostedView::Kind::Detail, {app::IDM_UPPERWINDOW, app::ID_LINECOPY});
    pane.AttachView(tree.view);
    pane.AttachView(tree.view); // again: nothing but the mode changes
    EXPECT_EQ(pane.mode(), app::CTreeViewPane::TreeShown);
    EXPECT_TRUE(pane.placeholder()->isHidden());
    EXPECT_TRUE(tree.view->isInPane());
    EXPECT_EQ(tree.view->parentWidget(), pane.widget());
    EXPECT_TRUE(pane.router().isEnabled(app::IDM_UPPERWINDOW));
    EXPECT_TRUE(pane.router().isEnabled(app::ID_WORKTYPE_ABOVE));
    EXPECT_FALSE(pane.router().isEnabled(app::ID_LINECOPY)); // detail mode only

    pane.AttachView(detail.view);
    EXPECT_EQ(pane.mode(), app::CTreeViewPane::DetailShown);
    EXPECT_TRUE(tree.view->isHidden());
    EXPECT_FALSE(detail.view->isHidden());
    EXPECT_TRUE(pane.router().execute(app::IDM_UPPERWINDOW));
    EXPECT_TRUE(pane.router().execute(app::ID_LINECOPY));
    EXPECT_EQ(detail.view->received, (std::vector<int>{app::IDM_UPPERWINDOW, app::ID_LINECOPY}));
    EXPECT_TRUE(tree.view->received.empty());

    EXPECT_TRUE(pane.router().execute(app::ID_PANE_SHOW_TREE)); // back to the tree
    EXPECT_EQ(pane.mode(), app::CTreeViewPane::TreeShown);
    EXPECT_TRUE(detail.view->isHidden());

    pane.DetachViews();
    EXPECT_EQ(tree.view->parentWidget(), tree.frame.data());
    EXPECT_EQ(detail.view->parentWidget(), detail.frame.data());
    EXPECT_FALSE(tree.view->isInPane());

    // Closing an unchanged estimate needs no prompt: the pane empties, the result is 0.
    pane.AttachView(tree.view);
    EXPECT_EQ(pane.CloseEstimate(), 0);
    EXPECT_FALSE(pane.treeView());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tree.frame);
    EXPECT_EQ(pane.mode(), app::CTreeViewPane::NothingShown);
    EXPECT_FALSE(pane.placeholder()->isHidden());
    EXPECT_EQ(frame.windowTitle(), "Quovex ライト版");
}

TEST_F(MainFrameTest, ClosingWithAModifiedEstimateAsksItsQuestionAndStopsOnCancel)
{
    const std::string file = makeEstimate("見積 A.QV1");
    app::CMainFrame& frame = start(1, {file});
    ASSERT_TRUE(frame.activeTreeView());
    EXPECT_EQ(frame.treePane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_EQ(frame.windowTitle(), " []:テスト見積 - Quovex ライト版"); // the estimate's code and name
    EXPECT_EQ(frame.CountMdiChildren(), 0);                             // the tree's own frame stays hidden
    framework::Document* doc = frame.activeTreeView()->GetDocument();
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(true);

    int exitDialogs = 0;
    frame.ConfirmExit = [&exitDialogs](bool& saveState) {
        ++exitDialogs;
        saveState = false;
        return true;
    };
    m_prompter.answer(IDCANCEL);
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(m_prompter.shown().back().text, "\"テスト見積\" は変更されています。保存して終了しますか?");
    EXPECT_FALSE(frame.IsClosing());
    EXPECT_TRUE(frame.activeTreeView()); // still hosted
    EXPECT_EQ(frame.activeTreeView()->parentWidget(), frame.treePane().widget());
    EXPECT_EQ(exitDialogs, 0);

    m_prompter.answer(IDNO);
    QPointer<app::CMainFrame> watched(&frame);
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(exitDialogs, 0); // the estimate's own question replaced the exit dialog
    testsupport::WaitUntil([&] { return watched.isNull(); });
    EXPECT_FALSE(watched);
    EXPECT_FALSE(m_app->fileLists().FindOpenFile(file));
    std::vector<std::uint8_t> state;
    EXPECT_TRUE(m_app->profile().GetProfileBinary("MainFrameTool", "State", state));
    EXPECT_EQ(m_app->settings().Sys().MainWndPlacement.length, 44);
}

TEST_F(MainFrameTest, ClosingWithoutChangesGoesThroughTheExitDialog)
{
    app::CMainFrame& frame = start(1);
    int asked = 0;
    frame.ConfirmExit = [&asked](bool&) { return ++asked > 1; };
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(frame.IsClosing());
}

TEST_F(MainFrameTest, ChangeNoticesPostedToTheFrameReachTheWindowsOfTheFile)
{
    app::CMainFrame& frame = start(1);
    struct RecordingFrame : framework::ChildFrame
    {
        int received = 0;
        std::intptr_t onMessage(framework::Message& m) override
        {
            received += m.id == app::CMainFrame::kNotifyFileWindows ? 1 : 0;
            return 0;
        }
    };
    RecordingFrame tree, onChain, offChain, otherFile;
    m_app->windowMap().AddWindowEntry("/e/a.QV1", services::WindowKey::Tree(), &tree);
    m_app->windowMap().AddWindowEntry("/e/a.QV1", services::WindowKey::Detail(7), &onChain);
    m_app->windowMap().AddWindowEntry("/e/a.QV1", services::WindowKey::Detail(9), &offChain);
    m_app->windowMap().AddWindowEntry("/e/b.QV1", services::WindowKey::Tree(), &otherFile);
    const auto post = [&frame](int flags) {
        EstUpdateData notice;
        notice.m_filePath = "/e/a.QV1";
        notice.m_nodeIds = {1, 7};
        notice.m_currentLevel = 1;
        notice.m_flags = flags;
        framework::postMessage(&frame, app::CMainFrame::kNotifyFileWindows, 0, 0, std::move(notice));
    };
    post(EstUpdateData::TotalsChanged);
    EXPECT_EQ(tree.received, 0); // posted: handled after the sender returns
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_EQ(tree.received, 1);
    EXPECT_EQ(onChain.received, 1);
    EXPECT_EQ(offChain.received, 0);
    post(EstUpdateData::KeepCursor);
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_EQ(offChain.received, 1);
    EXPECT_EQ(otherFile.received, 0);
    for (const services::WindowKey& key :
         {services::WindowKey::Tree(), services::WindowKey::Detail(7), services::WindowKey::Detail(9)})
        m_app->windowMap().RemoveWindowEntry("/e/a.QV1", key);
    m_app->windowMap().RemoveWindowEntry("/e/b.QV1", services::WindowKey::Tree());

    // 0x40D activates the child it carries, once the sender has returned.
    auto* first = new framework::ChildFrame;
    auto* second = new framework::ChildFrame;
    frame.workspace().addFrame(first);
    frame.workspace().addFrame(second);
    frame.workspace().activate(first);
    frame.workspace().activate(second);
    framework::postMessage(&frame, app::CMainFrame::kOpenCoverMaster, 0, 0,
                           QPointer<framework::ChildFrame>(first));
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_EQ(frame.workspace().activeFrame(), first);

    // Two delayed activations within the period activate only the second window.
    m_app->settings().Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.DropActWindowTimer = 50; });
    frame.ActivateChildDelayed(first);
    frame.ActivateChildDelayed(second);
    frame.workspace().activate(first);
    testsupport::WaitUntil([&] { return frame.workspace().activeFrame() == second; });
    EXPECT_EQ(frame.workspace().activeFrame(), second);

    // The window list keeps each row's own window, also when titles are equal.
    first->setWindowTitle("同じ");
    second->setWindowTitle("同じ");
    const std::vector<app::WindowListRow> rows = frame.WindowRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].window, second);
    EXPECT_EQ(rows[1].window, first);
    frame.ActivateWindow(rows[1].window);
    EXPECT_EQ(frame.workspace().activeFrame(), first);
    EXPECT_TRUE(enabled(frame, app::IDM_WINDOW_SLT));
    EXPECT_TRUE(enabled(frame, app::ID_WINDOW_CASCADE_N) != frame.IsMdiTabbed());
}

TEST_F(MainFrameTest, MessageOpenCoverMasterOpensTheKeptMasterInACoverWindowOnce)
{
    app::CMainFrame& frame = start(0);
    frame.show();
    const std::string formDb = (m_dir.file("data") / print::kFormDatabaseName).string();
    frame.m_strCoverFile = formDb;
    frame.m_strCoverName = "見積書表紙_A4_縦";
    for (int i = 0; i < 2; ++i) {
        framework::postMessage(&frame, app::CMainFrame::kOpenCoverMaster, 1, 0);
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    }
    services::CoverWindow* window = m_app->windowMap().coverWindow(formDb, "見積書表紙_A4_縦");
    ASSERT_NE(window, nullptr);
    auto* child = dynamic_cast<framework::ChildFrame*>(window);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame.workspace().activeFrame(), child);
    EXPECT_EQ(child->GetActiveDocument()->GetTitle(), "表紙ﾏｽﾀｰ[見積書表紙_A4_縦]");
    EXPECT_EQ(frame.workspace().frames().size(), 1u) << "an open master comes forward";
}

TEST_F(MainFrameTest, TheRibbonFollowsTheWindowHeightAndTheUsersChoice)
{
    app::CMainFrame& frame = start(0);
    app::CEstRibbonBar* ribbon = frame.ribbonBar();
    ASSERT_TRUE(ribbon);
    frame.show();
    EXPECT_TRUE(frame.IsRibbonExpanded());

    const auto resize = [&frame](int height) {
        frame.resize(800, height);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the window's resize and what it posted
    };
    resize(150);
    EXPECT_FALSE(frame.IsRibbonExpanded());
    resize(600);
    EXPECT_TRUE(frame.IsRibbonExpanded()); // "SHOWRIBON" is 1
    EXPECT_EQ(m_app->settings().Sys().Est.ShowRibbon, 1);

    // The user minimises through the quick-access menu: remembered, and kept when the window grows.
    std::unique_ptr<QMenu> menu(ribbon->makeQuickAccessMenu(nullptr));
    QAction* minimize = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == app::CEstRibbonBar::kMinimize)
            minimize = a;
    ASSERT_TRUE(minimize);
    minimize->trigger();
    EXPECT_FALSE(frame.IsRibbonExpanded());
    EXPECT_EQ(m_app->profile().GetProfileInt("SYSTEMDATA", "SHOWRIBON", -1), 0);
    resize(150);
    resize(650);
    EXPECT_FALSE(frame.IsRibbonExpanded());

    // The undo label names the hosted estimate's pending step.
    ASSERT_TRUE(ribbon->undoLabel());
    EXPECT_EQ(ribbon->undoLabel()->property("ribbonPosition").toString(), "2,1,1");
    m_app->router().update(app::ID_LINE_UNDO);
    EXPECT_EQ(ribbon->undoLabel()->text(), "");
    StandInWindow tree(services::PaneHostedView::Kind::Tree, {app::ID_LINE_UNDO});
    tree.view->undoText = "利益率掛率シミュレート";
    frame.treePane().AttachView(tree.view);
    m_app->router().update(app::ID_LINE_UNDO);
    EXPECT_EQ(ribbon->undoLabel()->text(), "└ 利益率掛率シミュレート");
    frame.treePane().DetachViews();
}

TEST_F(MainFrameTest, TheStatusBarShowsTheInputModeAndAProgressThatNeverPassesItsMaximum)
{
    app::CMainFrame& frame = start(1);
    app::MainStatusBar& bar = frame.statusPanes();
    QLabel* mode = bar.pane(bar.CommandToIndex(app::ID_INDICATOR_OVR));
    const std::pair<int, const char*> modes[] = {{0, "上書"}, {1, "挿入"}, {2, "数値"},
                                                 {3, "書禁"}, {4, ""},     {-1, ""}};
    for (const auto& [m, text] : modes) {
        EditModeIndicator::MainFrame()->SetEditModeIndicator(m);
        EXPECT_EQ(mode->text(), QString::fromUtf8(text)) << m;
    }

    EXPECT_EQ(frame.GetStatusProgressMax(), -1);
    frame.SetStatusProgressRange(5); // ignored while hidden
    EXPECT_EQ(frame.GetStatusProgressMax(), -1);
    frame.show();
    const std::string caption = "再計算中です。しばらくお待ちください";
    frame.ShowStatusProgress(true, caption);
    ASSERT_TRUE(bar.progressBar());
    EXPECT_EQ(bar.pane(1)->text().toStdString(), caption);
    EXPECT_EQ(bar.pane(1)->width(),
              QFontMetrics(bar.pane(1)->font()).horizontalAdvance(QString::fromStdString(caption)) + 10);
    EXPECT_EQ(bar.pane(0)->width(), 0);
    frame.ShowStatusProgress(true, "別"); // a second show is ignored
    EXPECT_EQ(bar.pane(1)->text().toStdString(), caption);

    frame.SetStatusProgressRange(3);
    EXPECT_EQ(frame.GetStatusProgressMax(), 3);
    std::vector<int> values;
    for (int i = 0; i < 3; ++i) {
        frame.StepStatusProgress();
        values.push_back(bar.progressBar()->value());
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 2}));

    frame.ShowStatusProgress(false, {});
    EXPECT_FALSE(bar.progressBar());
    EXPECT_EQ(frame.GetStatusProgressMax(), -1);
    EXPECT_EQ(bar.pane(1)->text(), "");

    // The status bar's context menu offers the toolbar items; elsewhere there is none.
    std::unique_ptr<QMenu> menu(frame.makeContextMenu(&bar));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().front()->text(), "ツールバーカスタマイズ(&U)");
    EXPECT_EQ(frame.makeContextMenu(frame.centralWidget()), nullptr);
}

} // namespace

TEST_F(MainFrameTest, ToolbarCustomisationAppliesToTheLiveBarsAndSurvivesARestart)
{
    app::CMainFrame& frame = start(1);
    EXPECT_TRUE(enabled(frame, app::ID_VIEW_CUSTOMIZE));
    QToolBar* standard = frame.toolBars().front();
    const int before = static_cast<int>(standard->actions().size());

    // Through the dialog of command 126: a button added to 標準, a user toolbar made and filled.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<app::CToolbarCustomizeDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "ツールバーの変更");
        dialog->selectBar(0);
        dialog->buttonList()->setCurrentRow(-1);
        for (int i = 0; i < dialog->commandList()->count(); ++i)
            if (dialog->commandList()->item(i)->data(Qt::UserRole).toInt() == app::ID_CALC)
                dialog->commandList()->setCurrentRow(i);
        dialog->addSelected();
        dialog->createBar();
        dialog->addSelected();
        dialog->accept();
    });
    m_app->router().execute(app::ID_VIEW_CUSTOMIZE);
    ASSERT_TRUE(shown);
    ASSERT_EQ(standard->actions().size(), before + 1);
    EXPECT_EQ(standard->actions().back(), frame.actions().action(app::ID_CALC)); // the shared action
    ASSERT_EQ(frame.userToolBars().size(), 1u);
    EXPECT_EQ(frame.userToolBars().front()->windowTitle(), "ユーザー定義1");

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<app::CToolbarCustomizeDlg*>(QApplication::activeModalWidget())) {
            dialog->selectBar(6);
            dialog->deleteBar();
            dialog->reject();
        }
    });
    frame.OnViewCustomize(frame.toolBars()[1]);
    EXPECT_EQ(frame.userToolBars().size(), 1u);

    // Stored, then restored at the next start, with an id no longer known dropped, and the buttons that act
    // from no bar (kept from before the customisation stopped offering them: PDFテスト出力, the empty
    // 見積書を開く) too.
    m_app->profile().WriteProfileString(app::ToolbarLayout::kSection, "UserToolBar0",
                                        "99999," + std::to_string(app::ID_PDF_TEST_OUTPUT) + "," +
                                            std::to_string(app::ID_CALC) + "," +
                                            std::to_string(app::ID_ESTFILE_OPEN_EMPTY));
    frame.close();
    QApplication::processEvents();
    m_app->ExitInstance();
    m_app.reset();
    app::CMainFrame& again = start(1);
    ASSERT_EQ(again.userToolBars().size(), 1u);
    QToolBar* user = again.userToolBars().front();
    EXPECT_EQ(user->windowTitle(), "ユーザー定義1");
    ASSERT_EQ(user->actions().size(), 1);
    EXPECT_EQ(user->actions().front(), again.actions().action(app::ID_CALC));
    EXPECT_EQ(again.toolBars().front()->actions().size(), before + 1);

    // Deleting the user toolbar removes its window and its stored entries.
    app::ToolbarLayout layout = again.toolbarLayout();
    ASSERT_TRUE(layout.deleteUserBar(layout.indexOfKey("UserToolBar0")));
    again.ApplyToolbarLayout(layout);
    EXPECT_TRUE(again.userToolBars().empty());
    EXPECT_TRUE(again.findChildren<QToolBar*>("UserToolBar0").isEmpty());
    EXPECT_EQ(m_app->profile().GetProfileString(app::ToolbarLayout::kSection, "UserToolBar0Name", "none"),
              "none");
}

TEST_F(MainFrameTest, ToolbarButtonsDraggedWithAltMoveOrLeaveTheirBarsAndTheLayoutIsStored)
{
    app::CMainFrame& frame = start(1);
    frame.resize(1400, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QToolBar* standard = frame.toolBars()[0];    // 標準
    QToolBar* calculation = frame.toolBars()[1]; // 計算
    // A button as the bar shows it (a refilled bar lays its buttons out on its next event round).
    const auto button = [&](QToolBar* bar, int id) {
        QWidget* widget = nullptr;
        testsupport::WaitUntil([&] {
            widget = bar->widgetForAction(frame.actions().action(id));
            return widget && widget->isVisible();
        });
        EXPECT_TRUE(widget && widget->isVisible()) << id;
        return widget;
    };
    const auto ids = [&](QToolBar* bar) {
        std::vector<int> out;
        for (QAction* a : bar->actions())
            out.push_back(a->isSeparator() ? 0 : m_app->GetMainFrame()->actions().idOf(a));
        return out;
    };
    // Presses a button with Alt held, drags it to the point of target and lets it go there.
    const auto altDrag = [&](QWidget* source, QWidget* target, QPoint at) {
        const QPoint start = source->rect().center();
        QTest::mousePress(source, Qt::LeftButton, Qt::AltModifier, start);
        const QPoint end = source->mapFromGlobal(target->mapToGlobal(at));
        QTest::mouseMove(source, (start + end) / 2);
        QTest::mouseMove(source, end);
        QTest::mouseRelease(source, Qt::LeftButton, Qt::AltModifier, end);
        // The drop, posted behind the button's own mouse event, has run.
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    const std::vector<int> standardBefore = ids(standard);
    ASSERT_EQ(standardBefore[0], app::ID_FILE_NEW);
    ASSERT_EQ(standardBefore[2], app::ID_FILE_SAVE);

    // 上書き保存 dropped on the left half of 新規作成: it leads the bar.
    QWidget* newButton = button(standard, app::ID_FILE_NEW);
    altDrag(button(standard, app::ID_FILE_SAVE), newButton, QPoint(2, newButton->height() / 2));
    std::vector<int> expected = standardBefore;
    expected.erase(expected.begin() + 2);
    expected.insert(expected.begin(), app::ID_FILE_SAVE);
    EXPECT_EQ(ids(standard), expected);

    // 印刷 dropped right of the last button of 計算: it moves to that bar's end.
    std::vector<int> calculationExpected = ids(calculation);
    QWidget* last = button(calculation, ids(calculation).back());
    altDrag(button(standard, app::ID_EST_FILE_PRINT), last, QPoint(last->width() - 2, last->height() / 2));
    expected.erase(std::find(expected.begin(), expected.end(), app::ID_EST_FILE_PRINT));
    calculationExpected.push_back(app::ID_EST_FILE_PRINT);
    EXPECT_EQ(ids(standard), expected);
    EXPECT_EQ(ids(calculation), calculationExpected);

    // 切り取り dropped in the middle of the window, off every bar: it leaves 標準.
    altDrag(button(standard, app::ID_EDIT_CUT), frame.centralWidget(),
            frame.centralWidget()->rect().center());
    expected.erase(std::find(expected.begin(), expected.end(), app::ID_EDIT_CUT));
    EXPECT_EQ(ids(standard), expected);

    // Alt and a click without moving changes nothing.
    QTest::mouseClick(button(standard, app::ID_FILE_SAVE), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // a drop it posted would have run
    EXPECT_EQ(ids(standard), expected);

    // Stored as the dialog stores its changes, and the bars come back so at the next start.
    const auto stored = [&](QToolBar* bar) {
        return m_app->profile().GetProfileString(app::ToolbarLayout::kSection,
                                                 bar->objectName().toStdString(), "none");
    };
    EXPECT_EQ(stored(standard), app::ToolbarLayout::formatIds(expected));
    EXPECT_EQ(stored(calculation), app::ToolbarLayout::formatIds(calculationExpected));
    frame.close();
    QApplication::processEvents();
    m_app->ExitInstance();
    m_app.reset();
    app::CMainFrame& again = start(1);
    EXPECT_EQ(ids(again.toolBars()[0]), expected);
    EXPECT_EQ(ids(again.toolBars()[1]), calculationExpected);
}

TEST_F(MainFrameTest, ToolbarCustomisationIsDisabledInRibbonMode)
{
    app::CMainFrame& frame = start(0);
    EXPECT_FALSE(enabled(frame, app::ID_VIEW_CUSTOMIZE));
    frame.OnViewCustomize(); // nothing opens (a modal dialog would block here)
    EXPECT_FALSE(QApplication::activeModalWidget());
}

namespace {

// Clicks the recent-file entry of path in the frame's file menu (menu-bar mode).
void clickRecentEntry(app::CMainFrame& frame, const std::string& path)
{
    QMenu* file = frame.menuBar()->actions().front()->menu();
    ASSERT_TRUE(file);
    file->popup(frame.mapToGlobal(QPoint(0, 0))); // runs the menu's update, which lists the files
    QAction* entry = nullptr;
    for (QAction* a : file->actions())
        if (a->property("recentEntry").toBool() && a->text().endsWith(QString::fromStdString(path)))
            entry = a;
    ASSERT_TRUE(entry) << path;
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(entry).center());
    file->hide();
}

} // namespace

TEST_F(MainFrameTest, ARecentFileClickedInTheFileMenuOpensThroughAWorkCopyIntoTheTreePane)
{
    const std::string file = makeEstimate("最近 A.QV1");
    app::CMainFrame& frame = start(1);
    m_app->fileLists().AddRecentFile(file);
    ASSERT_FALSE(frame.activeTreeView());

    clickRecentEntry(frame, file);
    ASSERT_TRUE(frame.activeTreeView());
    auto* doc = dynamic_cast<CEstTreeDoc*>(frame.activeTreeView()->GetDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->shownPath(), file);
    EXPECT_NE(doc->workPath(), file);
    EXPECT_FALSE(doc->openContext().direct);
    EXPECT_TRUE(doc->openContext().inPane);
    EXPECT_EQ(frame.windowTitle(), " []:テスト見積 - Quovex ライト版");
    ASSERT_TRUE(m_app->fileLists().FindOpenFile(file));
    EXPECT_EQ(m_app->fileLists().FindOpenFile(file)->workPath, doc->workPath());
    EXPECT_EQ(m_app->settings().Sys().DefaultPath, m_dir.path().string()); // the folder of the opened file
}

// True when the pane's tab is the current one of its tab group.
bool paneInFront(app::CMainFrame& frame, QDockWidget* pane)
{
    for (QTabBar* bar : frame.findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == pane->windowTitle())
                return bar->currentIndex() == i;
    return pane->isVisible(); // not tabbed
}

// Drags files over the widget at the frame's centre and drops them there, as a file manager does.
// Returns whether the drag was accepted.
bool dropFiles(app::CMainFrame& frame, const std::vector<std::filesystem::path>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f.string())));
    data.setUrls(urls);
    QWidget* target = frame.workspace().area()->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(MainFrameTest, AnEstimateDroppedOnTheWindowOpensAsFromTheOpenDialog)
{
    const std::string file = makeEstimate("落とす A.QV1");
    std::ofstream(m_dir.file("メモ.txt")) << "text";
    app::CMainFrame& frame = start(1);
    frame.show();
    EXPECT_FALSE(dropFiles(frame, {m_dir.file("メモ.txt")})); // not ours: refused

    ASSERT_TRUE(dropFiles(frame, {m_dir.file("メモ.txt"), file}));
    ASSERT_TRUE(frame.activeTreeView());
    auto* doc = dynamic_cast<CEstTreeDoc*>(frame.activeTreeView()->GetDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->shownPath(), file);
    EXPECT_NE(doc->workPath(), file); // through a work copy, as a file the user picked
    EXPECT_TRUE(doc->openContext().inPane);
    EXPECT_EQ(m_app->fileLists().RecentFileEntries(), std::vector<std::string>{file});
}

// A drop goes the open command's road: a file gone since the drag began gets the open command's
// message, and with the window limit reached the drop is refused with the limit's message.
TEST_F(MainFrameTest, ADroppedEstimatePassesTheOpenCommandsChecks)
{
    const std::string file = makeEstimate("落とす B.QV1");
    app::CMainFrame& frame = start(1);
    frame.show();

    m_prompter.answer(IDOK);
    EXPECT_TRUE(dropFiles(frame, {m_dir.file("消えた.QV1")}));
    ASSERT_FALSE(m_prompter.shown().empty());
    EXPECT_EQ(m_prompter.shown().back().caption, "ﾌｧｲﾙが見つかりません");
    EXPECT_EQ(m_prompter.shown().back().text,
              "ﾌｧｲﾙ [消えた]は削除されたか別の場所に移動されているため 開く事が出来ません。");
    EXPECT_FALSE(frame.activeTreeView());

    std::vector<std::unique_ptr<framework::ChildFrame>> windows;
    for (int i = 0; i < 30; ++i) {
        windows.push_back(std::make_unique<framework::ChildFrame>());
        m_app->windowMap().AddWindowEntry("/e/other.QV1", services::WindowKey::Detail(i),
                                          windows.back().get());
    }
    m_prompter.answer(IDOK);
    EXPECT_TRUE(dropFiles(frame, {file}));
    EXPECT_EQ(m_prompter.shown().back().caption, "ｳｲﾝﾄﾞｳ数のｵｰﾊﾞｰ");
    EXPECT_EQ(m_prompter.shown().back().text,
              "これ以上ｳｲﾝﾄﾞｳを開くことはできません。別のｳｲﾝﾄﾞｳを閉じてから開いて"
              "ください。\n同時に開けるｳｲﾝﾄﾞｳは30個までです。");
    EXPECT_FALSE(frame.activeTreeView());
    EXPECT_TRUE(m_app->fileLists().RecentFileEntries().empty());

    // One window fewer: the same drop opens the file.
    m_app->windowMap().RemoveWindowEntry("/e/other.QV1", services::WindowKey::Detail(0));
    EXPECT_TRUE(dropFiles(frame, {file}));
    ASSERT_TRUE(frame.activeTreeView());
    auto* doc = dynamic_cast<CEstTreeDoc*>(frame.activeTreeView()->GetDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->shownPath(), file);
    EXPECT_EQ(m_app->fileLists().RecentFileEntries(), std::vector<std::string>{file});
    for (int i = 1; i < 30; ++i)
        m_app->windowMap().RemoveWindowEntry("/e/other.QV1", services::WindowKey::Detail(i));
}

// The file menu's item with the command id (the recent entries and separators carry none).
QAction* fileMenuItem(app::CMainFrame& frame, int id)
{
    QMenu* file = frame.menuBar()->actions().front()->menu();
    file->popup(frame.mapToGlobal(QPoint(0, 0))); // updates the items
    QAction* found = nullptr;
    for (QAction* a : file->actions())
        if (frame.actions().idOf(a) == id)
            found = a;
    file->hide();
    return found;
}

TEST_F(MainFrameTest, ThePrinterSetupChoiceBecomesThePrinterThatPrintingUses)
{
    estdata::PrinterSettings a3;
    a3.device = estdata::FixedPrinterCatalog::kPrinterName;
    a3.paperSize = estdata::kPaperA3;
    a3.orientation = 2;
    m_printers.m_setupChoice = a3;
    app::CMainFrame& frame = start(1);
    frame.show();
    QAction* item = fileMenuItem(frame, app::ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "プリンタの設定(&R)...");
    ASSERT_TRUE(item->isEnabled());

    QMenu* file = frame.menuBar()->actions().front()->menu();
    file->popup(frame.mapToGlobal(QPoint(0, 0)));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(item).center());
    file->hide();
    EXPECT_EQ(m_printers.m_setupCalls, 1);
    ASSERT_TRUE(m_app->printerState().currentPrinter());
    EXPECT_TRUE(*m_app->printerState().currentPrinter() == a3);
    // The page of the choice was measured: A3 landscape is wider than high.
    EXPECT_GT(m_app->printerState().m_dPrintWidth, m_app->printerState().m_dPrintHeight);

    // Without any printer the set-up is the PDF printer's (its paper and orientation).
    m_printers.m_installed = false;
    EXPECT_TRUE(m_app->router().isEnabled(app::ID_FILE_PRINT_SETUP));
}

// A file picked in the program that is no estimate: one warning naming the file and why, and the
// program goes on as before.
TEST_F(MainFrameTest, AFileThatIsNoEstimateIsRefusedWithItsCause)
{
    const auto text = m_dir.file("メモ.QV1");
    std::ofstream(text) << "見積ではない";
    app::CMainFrame& frame = start(1);
    frame.show();
    m_app->fileLists().AddRecentFile(text.string());
    const std::size_t before = m_prompter.shown().size();
    m_prompter.answer(IDOK);
    clickRecentEntry(frame, text.string());
    ASSERT_EQ(m_prompter.shown().size(), before + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "エラーのため[" + text.string() + "]が開けませんでした。\n見積書ファイルではありません。");
    EXPECT_EQ(m_prompter.shown().back().flags, framework::MB_ICONWARNING);
    EXPECT_FALSE(frame.activeTreeView());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(m_app->fileLists().FindOpenFile(text.string()));
}

// The ordered close hides the tree pane; the layout it saves for the next start must still show it.
TEST_F(MainFrameTest, TheTreePaneIsBackAtTheNextStartInBothModes)
{
    for (const int toolBarOn : {1, 0}) {
        SCOPED_TRACE(toolBarOn);
        for (int run = 0; run < 2; ++run) {
            app::CMainFrame& frame = start(toolBarOn);
            frame.show();
            testsupport::WaitUntil(
                [&] { return frame.treePane().isVisible() && paneInFront(frame, &frame.treePane()); });
            EXPECT_TRUE(frame.treePane().isVisible()) << "start " << run + 1;
            EXPECT_TRUE(paneInFront(frame, &frame.treePane())) << "start " << run + 1;
            frame.ConfirmExit = {};
            ASSERT_TRUE(frame.close());
            QApplication::processEvents();
            m_app->ExitInstance();
            m_app.reset();
        }
    }
}

// Alt+F opens the file menu in both modes: the menu bar's ファイル(&F), the ribbon's ファイル button.
TEST_F(MainFrameTest, AltFOpensTheFileMenuInBothModes)
{
    for (const int toolBarOn : {1, 0}) {
        SCOPED_TRACE(toolBarOn);
        app::CMainFrame& frame = start(toolBarOn);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QMenu* fileMenu = nullptr;
        if (toolBarOn == 1) {
            for (QAction* top : frame.menuBar()->actions())
                if (top->text() == QStringLiteral("ファイル(&F)"))
                    fileMenu = top->menu();
        } else {
            ASSERT_TRUE(frame.ribbonBar());
            fileMenu = frame.ribbonBar()->applicationButton()->menu();
        }
        ASSERT_TRUE(fileMenu);
        bool shown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QApplication::activePopupWidget() == fileMenu) {
                shown = true;
                fileMenu->close();
            }
        });
        watch.start(10);
        QTest::keyClick(&frame, Qt::Key_F, Qt::AltModifier);
        Settle([&] { return shown; });
        EXPECT_TRUE(shown);
        watch.stop();
        frame.ConfirmExit = {};
        ASSERT_TRUE(frame.close());
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }
}

// Whatever width the user left the 工種階層 pane at, wide or narrow, comes back at the next start, in a
// large window as in a small one and in a maximised one: the bars and panes are laid out in the
// window's own size, not in the size it has before its placement is applied.
TEST_F(MainFrameTest, ThePaneWidthTheUserLeftComesBackAtTheNextStart)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const struct
    {
        QSize window; // the normal size
        bool maximised;
        int pane;
    } cases[] = {
        {{1700, 900}, false, 1300},
        {{1700, 900}, false, 600},
        {{900, 600}, false, 500},
        {{1700, 900}, false, 250},
        {{320, 300}, true, screen.width() * 3 / 5}, // a maximised window's pane, wider than the normal one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + (c.maximised ? " maximised " : " ") +
                     std::to_string(c.pane));
        {
            app::CMainFrame& frame = start(1);
            frame.show();
            frame.setGeometry(QRect(QPoint(20, 30), c.window));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the window's geometry and layout applied
            if (c.maximised) {
                frame.showMaximized();
                Settle([&] { return frame.isMaximized() && frame.width() >= screen.width() - 10; });
                ASSERT_TRUE(frame.isMaximized());
            }
            frame.resizeDocks({&frame.treePane()}, {c.pane}, Qt::Horizontal);
            Settle([&] { return frame.treePane().width() == c.pane; });
            ASSERT_EQ(frame.treePane().width(), c.pane);
            frame.ConfirmExit = {};
            ASSERT_TRUE(frame.close());
            QApplication::processEvents();
            m_app->ExitInstance();
            m_app.reset();
        }
        app::CMainFrame& frame = start(1);
        frame.show();
        Settle([&] {
            return (c.maximised ? frame.isMaximized() : frame.size() == c.window) &&
                   frame.treePane().width() == c.pane;
        });
        if (c.maximised)
            EXPECT_TRUE(frame.isMaximized());
        else
            EXPECT_EQ(frame.size(), c.window);
        EXPECT_EQ(frame.treePane().width(), c.pane);
        frame.ConfirmExit = {};
        ASSERT_TRUE(frame.close());
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }
}

// The program's registered context menus, the estimate window in the application font, and the copy
// buffer classed by the file it was copied from.
TEST_F(MainFrameTest, SmallStepsOfTheStartUpReachTheWindows)
{
    const std::string file = makeEstimate("小 A.QV1");
    const std::string master = makeEstimate("原本 B.QM2");
    app::CMainFrame& frame = start(1);
    frame.show();
    const framework::ContextMenus& menus = m_app->windowServices().contextMenus;
    EXPECT_EQ(menus.MenuName(119), "編集");
    EXPECT_EQ(menus.MenuName(176), "エクスプローラー");
    const std::unique_ptr<QMenu> edit(menus.MakeMenu(119, m_app->router(), &frame));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->actions().size(), 3);

    m_app->settings().Modify(
        [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.AppFont.height = -19; });
    m_app->OnSettingsChanged();
    m_app->fileLists().AddRecentFile(file);
    clickRecentEntry(frame, file);
    ASSERT_TRUE(frame.activeTreeView());
    EXPECT_EQ(frame.activeTreeView()->font().pixelSize(), 19);

    // A copy of lines taken from a master is master data: it never stays in the recent files.
    ASSERT_TRUE(m_app->editBuffers().copyBuffer());
    const std::string buffer = m_app->editBuffers().copyBuffer()->WriteCopyBuffer(master, "_Tree");
    ASSERT_FALSE(buffer.empty());
    m_app->fileLists().AddRecentFile(buffer);
    m_app->fileLists().PurgeMastersFromRecentFiles();
    EXPECT_EQ(m_app->fileLists().RecentFileEntries(), std::vector<std::string>{file});
}

// The main window takes the focus a moment after it is made, but never from a field inside it that the
// start-up already gave the focus (the keys the user types go there).
TEST_F(MainFrameTest, TheStartUpFocusLeavesAFieldThatAlreadyHasIt)
{
    app::CMainFrame& frame = start(1);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* field = new QLineEdit(&frame.treePane());
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }));
    // The main window's focus timer (200 ms after it was made) must have run by now, and must not have
    // taken the focus: the time is waited for, as nothing shows that the timer has run.
    QTest::qWait(400);
    EXPECT_EQ(QApplication::focusWidget(), field);
    delete field;
}

// Runs `step` on the modal dialog of type D as soon as it shows.
template <class D> void onModal(std::function<void(D&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << typeid(D).name();
        step(*dialog);
    });
}

// The recent-file delete dialog removes the entries the user chose, even when another instance
// changed the shared list while the dialog was open.
TEST_F(MainFrameTest, RecentFileDeletionRemovesTheChosenEntriesFromTheSharedList)
{
    app::CMainFrame& frame = start(1);
    frame.show();
    for (const char* f : {"/d/c.QV1", "/d/b.QV1", "/d/a.QV1"})
        m_app->fileLists().AddRecentFile(f); // a, b, c, newest first
    bool shown = false;
    onModal<app::CMRUDelDlg>([&](app::CMRUDelDlg& dlg) {
        shown = true;
        // Meanwhile another instance opens a file: it comes first in the shared list.
        platform::RegistryStore otherStore(m_dir.file("config"));
        platform::Profile other(otherStore, "Norvane", "Qvx5L");
        settings::RecentFileList theirs(5);
        theirs.ReadList(other);
        theirs.Add("/x/other.QV1");
        theirs.WriteList(other);

        ASSERT_EQ(dlg.list()->count(), 3);
        dlg.list()->setCurrentRow(1); // b
        QTest::mouseClick(dialogs::findControl(&dlg, app::CMRUDelDlg::IDC_DELETE), Qt::LeftButton);
        QTest::mouseClick(dialogs::findControl(&dlg, 1), Qt::LeftButton); // OK
    });
    frame.actions().action(app::ID_MRU_DELETE)->trigger();
    EXPECT_TRUE(shown);
    settings::RecentFileList stored(5);
    stored.ReadList(m_app->profile());
    EXPECT_EQ(stored.entries(), (std::vector<std::string>{"/x/other.QV1", "/d/a.QV1", "/d/c.QV1"}));
    EXPECT_EQ(m_app->fileLists().RecentFileEntries(), stored.entries());
}

TEST_F(MainFrameTest, CtrlShiftOnTheAboutBoxIconSetsTheTreeComboOption)
{
    app::CMainFrame& frame = start(1);
    frame.show();
    ASSERT_EQ(m_app->settings().Globals().TreeComboMode, 0);
    bool aboutShown = false;
    onModal<app::CAboutDlg>([&](app::CAboutDlg& about) {
        aboutShown = true;
        // A click with Ctrl alone does nothing; with Ctrl and Shift the option dialog opens.
        QTest::mouseClick(about.iconLabel(), Qt::LeftButton, Qt::ControlModifier);
        onModal<app::CSecrectSetDlg>([](app::CSecrectSetDlg& secret) {
            QTest::mouseClick(secret.checkBox(), Qt::LeftButton, {}, QPoint(5, 5));
            secret.accept();
        });
        QTest::mouseClick(about.iconLabel(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        about.accept();
    });
    frame.actions().action(app::ID_APP_ABOUT)->trigger();
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(m_app->settings().Globals().TreeComboMode, 1);

    // Saved with the settings at the exit.
    frame.ConfirmExit = {};
    ASSERT_TRUE(frame.close());
    EXPECT_EQ(m_app->profile().GetProfileInt("SYSTEMDATA", "TreeComboMode", 0), 1);
}

// Whatever the layout left the tree pane in (closed by the user, or tabbed behind the master pane),
// opening an estimate brings it to the front with the estimate in it.
TEST_F(MainFrameTest, OpeningAnEstimateShowsTheTreePaneWhereverItWas)
{
    const std::string file = makeEstimate("表示 A.QV1");
    app::CMainFrame& frame = start(1);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    m_app->fileLists().AddRecentFile(file);
    frame.actions().action(app::IDM_SHOWTREEWINDOW)->trigger(); // the view menu's "工種階層" turns it off
    testsupport::WaitUntil([&] { return !frame.treePane().isVisible(); });
    ASSERT_FALSE(frame.treePane().isVisible());

    clickRecentEntry(frame, file);
    testsupport::WaitUntil([&] {
        return frame.activeTreeView() && frame.treePane().isVisible() && frame.activeTreeView()->isVisible();
    });
    ASSERT_TRUE(frame.activeTreeView());
    EXPECT_TRUE(frame.treePane().isVisible());
    EXPECT_TRUE(frame.activeTreeView()->isVisible());

    // Behind the master pane's tab: the next open (here the same file again, shown at once) raises it.
    EXPECT_EQ(m_app->GetMainFrame()->treePane().CloseEstimate(), 0);
    frame.masterPane()->raise();
    testsupport::WaitUntil([&] { return !paneInFront(frame, &frame.treePane()); });
    ASSERT_FALSE(paneInFront(frame, &frame.treePane()));
    clickRecentEntry(frame, file);
    testsupport::WaitUntil(
        [&] { return paneInFront(frame, &frame.treePane()) && !paneInFront(frame, frame.masterPane()); });
    EXPECT_TRUE(paneInFront(frame, &frame.treePane()));
    EXPECT_FALSE(paneInFront(frame, frame.masterPane()));
}

// The main window needs nothing but its services: built here on fakes, without the application.
TEST(MainFrameServices, TheMainWindowRunsOnItsServicesAlone)
{
    testsupport::TestServices services;
    services.files.recent = {"/e/一.QV1", "/e/二.QV1"};
    std::vector<std::string> steps;
    app::CMainFrame::Setup setup; // menu-bar mode
    setup.keepSession = [&steps] { steps.push_back("keep session"); };
    setup.finishClose = [&steps] {
        steps.push_back("finish");
        return true;
    };
    QPointer<app::CMainFrame> frame = new app::CMainFrame(services.services(), std::move(setup));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    services.router.setMainFrame(frame);
    frame->show();
    EXPECT_EQ(frame->toolBars().size(), 6u);

    // A recent file opens through the services' opener as a file the user picked.
    clickRecentEntry(*frame, "/e/二.QV1");
    ASSERT_EQ(services.files.opened.size(), 1u);
    EXPECT_EQ(services.files.opened[0].path, "/e/二.QV1");
    EXPECT_TRUE(services.files.opened[0].context.inPane);
    EXPECT_FALSE(services.files.opened[0].context.direct);
    EXPECT_GE(services.files.recentReloads, 1); // the menu re-read the shared list before showing

    // The close: the exit dialog's save-state choice is kept before the session is saved, and the
    // program's own last step comes after the frame's.
    frame->ConfirmExit = [&steps](bool& saveState) {
        steps.push_back("exit dialog");
        saveState = true;
        return true;
    };
    frame->SaveSessionState = [&steps](int save) { steps.push_back("session " + std::to_string(save)); };
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(steps, (std::vector<std::string>{"exit dialog", "keep session", "session 1", "finish"}));
    EXPECT_EQ(services.settings.Sys().MainWndPlacement.length, 44);
    std::vector<std::uint8_t> state;
    EXPECT_TRUE(services.profile.GetProfileBinary("MainFrameTool", "State", state));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
    EXPECT_TRUE(services.prompter.shown().empty());
}

namespace {

std::vector<std::filesystem::path> undoDatabasesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().ends_with("UnDoDt.$$$"))
            found.push_back(e.path());
    return found;
}

} // namespace

// The frame makes the program's one undo store as it is created, lends it to the windows through the
// services for as long as it lives, and its undo database goes with it.
TEST(MainFrameServices, TheFrameOwnsTheUndoStoreForItsWholeLife)
{
    testsupport::TestServices services;
    const auto workFolder =
        settings::AppPaths::WorkFolderOf(services.paths.dataFolder, settings::AppPaths::SafeUserName());
    EXPECT_FALSE(services.editBuffers.undoBuf());

    auto* frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    ASSERT_TRUE(frame->IsCreated());
    EXPECT_EQ(services.editBuffers.undoBuf(), &frame->undoBuf());
    EXPECT_EQ(services.editBuffers.copyBuffer(), &frame->copyBuffer());
    const std::vector<std::filesystem::path> made = undoDatabasesIn(workFolder);
    ASSERT_EQ(made.size(), 1u); // made at the creation, before any window asks
    EXPECT_EQ(services.editBuffers.undoBuf()->OpenUndoDb(), made.front().string());
    EXPECT_TRUE(platform::db::Database::open(made.front().string())->tableExists("UndoTBL"));

    delete frame;
    EXPECT_FALSE(services.editBuffers.undoBuf());
    EXPECT_FALSE(services.editBuffers.copyBuffer());
    EXPECT_TRUE(undoDatabasesIn(workFolder).empty());
    EXPECT_TRUE(services.prompter.shown().empty());
}

// The window takes local estimates and masters, also one that is gone (its open says so), and hands
// them to the open command; without one it takes no drop.
TEST(MainFrameServices, DroppedEstimatesAndMastersGoToTheOpenCommand)
{
    testsupport::TestServices services;
    testsupport::TempDir dir("qvx-drop");
    for (const char* name : {"a.QV1", "b.QM2", "c.txt"})
        std::ofstream(dir.file(name)) << "x";
    std::filesystem::create_directories(dir.file("folder.QV1"));
    QPointer<app::CMainFrame> frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    const std::vector<std::filesystem::path> drop{dir.file("a.QV1"), dir.file("c.txt"),
                                                  dir.file("folder.QV1"), dir.file("gone.QV1"),
                                                  dir.file("b.QM2")};
    EXPECT_FALSE(dropFiles(*frame, drop));

    std::vector<std::vector<std::string>> handed;
    frame->OpenDroppedFiles = [&](const std::vector<std::string>& paths) { handed.push_back(paths); };
    EXPECT_TRUE(dropFiles(*frame, drop));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<std::string>{dir.file("a.QV1").string(), dir.file("gone.QV1").string(),
                                                   dir.file("b.QM2").string()}));
    EXPECT_FALSE(dropFiles(*frame, {dir.file("c.txt"), dir.file("folder.QV1")}));
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_TRUE(services.files.opened.empty()) << "nothing opens past the open command";
    delete frame.data();
}

namespace {

// The main window shown with its splash as the start-up gives it (`SetSplashWindow`: the splash's
// second begins); the splash, watched until it goes (null when it never showed).
QPointer<QWidget> ShowWithSplash(app::CMainFrame& frame)
{
    frame.show();
    auto* splash = new app::CSplashDlg(&frame);
    splash->show();
    if (!QTest::qWaitForWindowExposed(splash))
        return nullptr;
    frame.SetSplashWindow(splash);
    return splash;
}

} // namespace

// A box asked at the start-up is still open when the splash's second is up: the splash hides then and
// goes only after the box (the box is the prompter's, never the splash's).
TEST(MainFrameServices, TheSplashWaitsForAnOpenBox)
{
    testsupport::TestServices services;
    QPointer<app::CMainFrame> frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    const QPointer<QWidget> alive = ShowWithSplash(*frame);
    ASSERT_TRUE(alive);
    alive->activateWindow();

    bool hiddenButAliveWhileBoxOpen = false;
    QTimer::singleShot(1300, [&] {
        hiddenButAliveWhileBoxOpen = alive && !alive->isVisible();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->defaultButton()->click();
    });
    framework::QtPrompter prompter;
    EXPECT_EQ(prompter.MessageBox("通常使うﾌﾟﾘﾝﾀｰが設定されていません。", {}, framework::MB_ICONINFORMATION),
              IDOK);
    EXPECT_TRUE(hiddenButAliveWhileBoxOpen);
    testsupport::WaitUntil([&] { return !alive; }, 5000 + 2 * app::CMainFrame::kSplashRetryMs);
    EXPECT_FALSE(alive);
    delete frame.data();
}

// The splash's second is up, and half a second later: the main window comes in front of other
// programs' windows, but a window of the program that is active meanwhile keeps the keyboard.
TEST(MainFrameServices, AWindowOfTheProgramActiveWhenTheSplashGoesKeepsTheKeyboard)
{
    testsupport::TestServices services;
    QPointer<app::CMainFrame> frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    const QPointer<QWidget> alive = ShowWithSplash(*frame);
    ASSERT_TRUE(alive);
    auto* ledger = new QWidget(frame, Qt::Tool); // a ledger's own window, gone with the main window
    ledger->setWindowTitle(QStringLiteral("単語台帳"));
    ledger->show();
    ledger->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ledger));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000));
    // The second step shows nothing when it has run: its half second is waited for.
    QTest::qWait(800);
    const QWidget* active = QApplication::activeWindow();
    EXPECT_EQ(active ? active->windowTitle() : QString(), ledger->windowTitle()) << "the active window";
    delete frame.data();
}

// A dialog opened as the splash goes, which the window system has not yet made active when the
// start-up's second step comes (a loaded machine): the step leaves the keyboard to it. The main window,
// which the dialog blocks, does not come forward over it, where every key typed would be lost.
TEST(MainFrameServices, ADialogOpenedAsTheSplashGoesKeepsTheKeyboard)
{
    testsupport::TestServices services;
    QPointer<app::CMainFrame> frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    const QPointer<QWidget> alive = ShowWithSplash(*frame);
    ASSERT_TRUE(alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000)); // the first step; the second is due

    auto* dialog = new QDialog(frame); // gone with the main window
    dialog->setWindowTitle(QStringLiteral("見積印刷設定"));
    const QWidget* activeAfterStep = nullptr;
    const QWindow* keyboardAfterStep = nullptr;
    QTimer::singleShot(0, dialog, [&] {
        // Shown, and not yet made active by the window system (its word on the show is let in first).
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
        QApplication::setActiveWindow(nullptr);
        // The second step shows nothing when it has run: its half second is waited for.
        QTest::qWait(800);
        activeAfterStep = QApplication::activeWindow();
        keyboardAfterStep = QGuiApplication::focusWindow();
        dialog->reject();
    });
    dialog->exec();
    EXPECT_NE(activeAfterStep, frame.data()) << "the main window came forward over the dialog";
    EXPECT_NE(keyboardAfterStep, frame->windowHandle()) << "the keyboard went to the main window";
    delete frame.data();
}

TEST(MainFrameServices, TheCalculatorSaysWhatItTriedWhenNoneStarts)
{
    testsupport::TestServices services;
    testsupport::TempDir emptyPath("qvx-path");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(emptyPath.path().string())); // no calculator anywhere
    auto* frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    services.router.setMainFrame(frame);
    services.prompter.answer({IDOK, IDOK});

    frame->actions().action(app::ID_CALC)->trigger();
    ASSERT_EQ(services.prompter.shown().size(), 1u);
    const std::string none = services.prompter.shown().back().text;
    EXPECT_EQ(none.find("[]"), std::string::npos);
    EXPECT_NE(none.find("gnome-calculator"), std::string::npos);
    EXPECT_NE(none.find("\"CalcCommand\""), std::string::npos);

    services.profile.WriteProfileString("SYSTEMDATA", "CalcCommand", "/nowhere/calc --basic");
    frame->actions().action(app::ID_CALC)->trigger();
    ASSERT_EQ(services.prompter.shown().size(), 2u);
    EXPECT_EQ(services.prompter.shown().back().text, "電卓を起動できませんでした。\n[/nowhere/calc --basic]");
    EXPECT_EQ(services.prompter.shown().back().caption, "電卓");
    qputenv("PATH", oldPath);
    delete frame;
}

TEST(MainFrameServices, AFrameWithoutAnUndoDatabaseIsNotCreated)
{
    testsupport::TestServices services;
    // The work folder cannot be made: a file stands where its parent folder belongs.
    std::filesystem::create_directories(services.paths.dataFolder);
    std::ofstream(services.paths.dataFolder / "TEMP") << "not a folder";
    services.prompter.answer({IDOK, IDOK});

    auto* frame = new app::CMainFrame(services.services(), app::CMainFrame::Setup{});
    EXPECT_FALSE(frame->IsCreated());
    EXPECT_FALSE(services.editBuffers.undoBuf());
    const auto& shown = services.prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("アンドゥファイル(UnDoDt)のコピーができませんでした。"), std::string::npos);
    EXPECT_EQ(shown[1].text, "[EstData.mdb]が無いので起動できません。");
    EXPECT_EQ(shown[1].caption, "Quovex ライト版");
    EXPECT_EQ(shown[1].flags, framework::MB_ICONSTOP);
    EXPECT_TRUE(services.records.fatal.empty()); // shown, but the process was not ended there
    delete frame;
}
