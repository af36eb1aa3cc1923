// The windows of the last session end to end: the exit dialog keeps the open estimate and the work
// type shown beside it in RestData.mdb, the next start reopens them with the one that was in front
// (the work type, or the tree) in front again; Cancel keeps the program open; an exit with the box
// cleared or a damaged state file brings nothing back, without a message; a kept file that is gone
// is named in the open's own message; a state file that cannot be written is reported at exit.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/dialogs/PrevWaitDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "data/FixedPrinterCatalog.h"
#include "data/SeedFiles.h"
#include "detail/EstView.h"
#include "files/model/SessionState.h"
#include "framework/ChildFrame.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/SysSetPropSheet.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/model/TreeCovers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

class SessionEndToEnd : public ::testing::Test
{
protected:
    SessionEndToEnd() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}

    ~SessionEndToEnd() override { EndTestApp(m_app.get()); }

    // A start on the test's folders with the real exit dialog. The first start answers its request to
    // check the settings and leaves the settings sheet with Cancel; it also sets "StartPrevState" to
    // 0 (restore without asking), kept for the next start.
    app::CMainFrame& start(std::vector<std::string> args = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        env.confirmExit = {};
        env.startInstance = [this](const std::string& argument) {
            m_started.push_back(argument);
            return true;
        };
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        if (m_first)
            m_prompter.answer(framework::IDOK);
        EXPECT_TRUE(m_app->InitInstance(args));
        app::CMainFrame* frame = m_app->GetMainFrame();
        EXPECT_TRUE(frame);
        if (m_first) {
            if (auto* sheet = ledgers::FindOpenSheet(*frame))
                sheet->reject();
            m_app->settings().Modify(
                [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.StartPrevState = 0; });
            m_first = false;
        }
        frame->resize(1200, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return *frame;
    }

    // Closes the main window through the exit dialog: OK with the box ticked or cleared.
    void exitThroughDialog(bool keep)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>([keep](app::CAppEndDlg* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("作業終了"));
            EXPECT_TRUE(dlg->okButton()->isDefault());
            EXPECT_FALSE(dlg->saveStateBox()->isChecked()); // the setting's initial state
            if (keep)
                QTest::keyClick(dlg->saveStateBox(), Qt::Key_Space);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(m_app->GetMainFrame()->close());
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }

    CEstView* detailWindow(long id) const
    {
        auto* tree = dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
        const services::CWindowMap* entry =
            tree ? m_app->windowMap().FindWindowEntry(tree->estDoc()->workPath(),
                                                      services::WindowKey::Detail(id))
                 : nullptr;
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    }

    std::filesystem::path stateFile() const
    {
        return files::SessionFilePath(m_dir.file("data") / "TEMP" / "user");
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    bool m_first = true;
    std::vector<std::string> m_started; // the arguments of the instances started
};

TEST_F(SessionEndToEnd, TheKeptWindowsComeBackAtTheNextStartWithTheFrontOneInFront)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kEstimate);
    const long scaffold = built.id("足場");

    // The estimate opens in the tree pane; Enter on 足場 shows its lines beside the tree.
    app::CMainFrame& frame = start({file});
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->expand(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(scaffold)));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return detailWindow(scaffold) != nullptr; });
    ASSERT_TRUE(detailWindow(scaffold));
    EXPECT_EQ(frame.treePane().detailView(), detailWindow(scaffold));

    // Cancel in the exit dialog: the program stays as it was.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>(
            [](app::CAppEndDlg* dlg) { QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton); });
        EXPECT_FALSE(frame.close());
    }
    EXPECT_FALSE(frame.IsClosing());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.activeTreeView(), tree);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));

    // OK with the box ticked: the work type shown in the pane is in front (Order 0), its tree behind.
    exitThroughDialog(true);
    EXPECT_EQ(files::ReadRestFlag(stateFile()), true);
    const std::vector<files::SessionRow> rows = files::ReadSessionRows(stateFile());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (files::SessionRow{files::kSessionTree, file, 0, 1, 0, ""}));
    EXPECT_EQ(rows[1], (files::SessionRow{files::kSessionDetail, file, scaffold, 0, 0, ""}));

    // The next start (no file named) reopens the estimate and 足場, 足場 shown in front, with the wait
    // window up meanwhile. A close of the main window meanwhile, even with the reopened estimate
    // changed, is refused before anything is asked.
    bool waitWindowShown = false;
    bool closeTried = false;
    bool closeRefused = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            waitWindowShown = waitWindowShown || (dynamic_cast<app::CPrevWaitDlg*>(w) && w->isVisible());
        app::CMainFrame* closing = m_app ? m_app->GetMainFrame() : nullptr;
        auto* opened = closing ? dynamic_cast<CEstTreeView*>(closing->activeTreeView()) : nullptr;
        if (waitWindowShown && opened && !closeTried) {
            closeTried = true;
            opened->estDoc()->SetModifiedFlag(true);
            closeRefused = !closing->close();
            opened->estDoc()->SetModifiedFlag(false);
        }
    });
    watch.start(1);
    app::CMainFrame& again = start();
    watch.stop();
    EXPECT_TRUE(waitWindowShown);
    EXPECT_TRUE(closeTried);
    EXPECT_TRUE(closeRefused);
    EXPECT_FALSE(again.IsClosing());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<app::CPrevWaitDlg*>(w) && w->isVisible());
    auto* reopened = dynamic_cast<CEstTreeView*>(again.activeTreeView());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->estDoc()->shownPath(), file);
    EXPECT_FALSE(reopened->estDoc()->IsReadOnly());
    CEstView* shown = detailWindow(scaffold);
    ASSERT_TRUE(shown);
    EXPECT_EQ(again.treePane().detailView(), shown);
    EXPECT_EQ(again.treePane().mode(), app::CTreeViewPane::DetailShown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(m_prompter.shown().size(), 1u); // only the first start's request: no message
    // Both rows are marked as handled.
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        EXPECT_EQ(row.flag,
                  row.wndType == files::kSessionTree ? files::kSessionTreeHandled : files::kSessionHandled);

    // The pane switched back to the tree: the tree is in front at exit, and again after the next
    // start, although 足場 opened after it.
    EXPECT_TRUE(again.treePane().router().execute(app::ID_PANE_SHOW_TREE));
    EXPECT_EQ(again.treePane().mode(), app::CTreeViewPane::TreeShown);
    exitThroughDialog(true);
    const std::vector<files::SessionRow> treeFirst = files::ReadSessionRows(stateFile());
    ASSERT_EQ(treeFirst.size(), 2u);
    EXPECT_EQ(treeFirst[0], (files::SessionRow{files::kSessionDetail, file, scaffold, 1, 0, ""}));
    EXPECT_EQ(treeFirst[1], (files::SessionRow{files::kSessionTree, file, 0, 0, 0, ""}));
    app::CMainFrame& treeInFront = start();
    ASSERT_TRUE(treeInFront.activeTreeView());
    ASSERT_TRUE(detailWindow(scaffold));
    EXPECT_EQ(treeInFront.treePane().detailView(), detailWindow(scaffold));
    EXPECT_EQ(treeInFront.treePane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_TRUE(treeInFront.activeTreeView()->isVisible());

    // OK with the box cleared: RestFlag 0, and the start after that restores nothing.
    exitThroughDialog(false);
    EXPECT_EQ(files::ReadRestFlag(stateFile()), false);
    EXPECT_TRUE(files::ReadSessionRows(stateFile()).empty());
    app::CMainFrame& third = start();
    EXPECT_FALSE(third.activeTreeView());
    EXPECT_EQ(third.treePane().mode(), app::CTreeViewPane::NothingShown);
}

// An estimate's cover window kept at exit comes back with its estimate, where it was (KoSyuWinDt under
// the cover's name, in the user's file).
TEST_F(SessionEndToEnd, AKeptCoverWindowComesBackWhereItWas)
{
    const std::string file = m_dir.file("表紙付き.QV1").string();
    testsupport::BuildEstimate(file, kEstimate);
    InstallFormDatabase(m_dir.file("data"));
    {
        // The cover as the tree makes it: a row naming its master, then a copy of the master's items.
        FakeRecordsetHost host(m_dir.path());
        const std::string formDb = (m_dir.file("data") / print::kFormDatabaseName).string();
        cover::CHyosiTablSet master(host);
        master.OpenFile(formDb);
        ASSERT_TRUE(master.FindName("見積書表紙_B5_横"));
        cover::CHyosiTablSet own(host);
        own.OpenFile(file);
        own.AddNew();
        own.m_HyosiName = "表紙A";
        own.m_MstPath = "見積書表紙";
        own.m_Type = master.m_Type;
        own.m_PaperSize = master.m_PaperSize;
        own.m_Orientation = master.m_Orientation;
        own.Update();
        ASSERT_TRUE(own.FindName("表紙A"));
        ASSERT_TRUE(cover::CopyCoverCells(host, formDb, master.m_TableID, file, own.m_TableID));
    }

    // The cover opens from its node in the tree (Enter), in the list form.
    app::CMainFrame& frame = start({file});
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);
    const std::string work = tree->estDoc()->workPath();
    tree::EstTreeModel& model = tree->model();
    tree::TreeNode* covers = model.FindSpecialRoot(1);
    ASSERT_TRUE(covers);
    ASSERT_EQ(covers->children.size(), 1u);
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(covers));
    ctrl->setCurrentIndex(model.indexOf(covers->children.front().get()));
    QTest::keyClick(ctrl, Qt::Key_Return);
    const auto coverFrame = [&]() -> framework::ChildFrame* {
        const services::CWindowMap* e =
            m_app ? m_app->windowMap().FindWindowEntry(work, services::WindowKey::Cover("表紙A")) : nullptr;
        return e ? e->frame.data() : nullptr;
    };
    Settle([&] { return coverFrame() != nullptr; });
    ASSERT_TRUE(coverFrame());
    coverFrame()->setGeometry(24, 36, 700, 480);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the window's geometry applied, and what it posted
    const QRect kept = coverFrame()->geometry();

    exitThroughDialog(true);
    bool coverRow = false;
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        coverRow =
            coverRow || (row.wndType == files::kSessionCover && row.keyName == "表紙A" && row.path == file);
    EXPECT_TRUE(coverRow);

    start();
    auto* reopened = dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
    ASSERT_TRUE(reopened);
    const std::string reopenedWork = reopened->estDoc()->workPath();
    framework::ChildFrame* back = nullptr;
    Settle([&] {
        const services::CWindowMap* e =
            m_app->windowMap().FindWindowEntry(reopenedWork, services::WindowKey::Cover("表紙A"));
        back = e ? e->frame.data() : nullptr;
        return back != nullptr;
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->geometry(), kept);
}

// What an older or damaged state file may hold brings nothing back and no message, and the exit
// after it writes a sound file again.
TEST_F(SessionEndToEnd, ADamagedStateFileRestoresNothingQuietly)
{
    start();
    exitThroughDialog(false);
    std::ofstream(stateFile(), std::ios::binary | std::ios::trunc) << "not a database at all";
    {
        const std::size_t shownBefore = m_prompter.shown().size();
        app::CMainFrame& frame = start();
        EXPECT_FALSE(frame.activeTreeView());
        EXPECT_EQ(m_prompter.shown().size(), shownBefore);
        exitThroughDialog(true);
        EXPECT_EQ(files::ReadRestFlag(stateFile()), true);
        EXPECT_TRUE(files::ReadSessionRows(stateFile()).empty());
    }

    // A state file that cannot be written: the user learns it at exit, and the next start has
    // nothing to restore.
    std::filesystem::remove(stateFile());
    std::filesystem::create_directories(stateFile() / "in the way");
    start();
    m_prompter.answer(framework::IDOK);
    exitThroughDialog(true);
    ASSERT_FALSE(m_prompter.shown().empty());
    EXPECT_EQ(m_prompter.shown().back().caption, "作業終了");
    EXPECT_NE(m_prompter.shown().back().text.find("現在の状態を保存することが出来ません。"),
              std::string::npos);
    const std::size_t shownBefore = m_prompter.shown().size();
    EXPECT_FALSE(start().activeTreeView());
    EXPECT_EQ(m_prompter.shown().size(), shownBefore);
}

// An estimate kept at exit and renamed since: the next start names it in the open's own message and
// brings back nothing else of it (its lists are passed over). A master kept in the ledger that is gone
// is named once, although the ledger kept its master and its lines.
TEST_F(SessionEndToEnd, AKeptFileThatIsGoneIsNamedAtTheNextStart)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, kEstimate);
    start({file});
    exitThroughDialog(true);
    std::filesystem::rename(file, m_dir.file("本社 改修(旧).QV1"));

    m_prompter.answer(framework::IDOK);
    std::size_t shownBefore = m_prompter.shown().size();
    EXPECT_FALSE(start().activeTreeView());
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "ﾌｧｲﾙ [本社 改修]は削除されたか別の場所に移動されているため 開く事が出来ません。");
    exitThroughDialog(false);

    const std::string master = m_dir.file("消えた原本.QM2").string();
    ASSERT_TRUE(files::WriteSessionState(stateFile(), true,
                                         {{files::kSessionLedgerMaster, master, 0, 1, 0, ""},
                                          {files::kSessionLedgerDetail, master, 7, 0, 0, ""}},
                                         "user"));
    m_prompter.answer(framework::IDOK);
    shownBefore = m_prompter.shown().size();
    start();
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().text, "ﾌｧｲﾙ [" + master + "]が見つかりませんでした。");
}

// The estimate named on the command line opens first, in this instance; the kept one then goes
// to an instance of its own, as every second estimate does. Without a file named, a kept read-only
// estimate opens here read-only.
TEST_F(SessionEndToEnd, TheCommandLineComesFirstAndAKeptReadOnlyEstimateStaysReadOnly)
{
    const std::string named = m_dir.file("名前.QV1").string();
    const std::string kept = m_dir.file("前回.QV1").string();
    testsupport::BuildEstimate(named, kEstimate);
    testsupport::BuildEstimate(kept, kEstimate);
    start();
    exitThroughDialog(false);
    ASSERT_TRUE(
        files::WriteSessionState(stateFile(), true, {{files::kSessionTree, kept, 0, 0, 0, ""}}, "user"));

    app::CMainFrame& frame = start({named});
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->estDoc()->shownPath(), named);
    EXPECT_EQ(m_started, std::vector<std::string>{kept});

    // Started with no file, the kept estimate opens here, read-only when it was read-only.
    exitThroughDialog(false);
    ASSERT_TRUE(
        files::WriteSessionState(stateFile(), true, {{files::kSessionTree, kept, 0, 0, 1, ""}}, "user"));
    app::CMainFrame& readOnly = start();
    auto* reopened = dynamic_cast<CEstTreeView*>(readOnly.activeTreeView());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->estDoc()->shownPath(), kept);
    EXPECT_TRUE(reopened->estDoc()->IsReadOnly());
}

// An estimate's cover window is kept with its estimate: opened from the cover's node in the tree
// pane, it has its row at exit and opens again, through the estimate's tree, at the next start.
TEST_F(SessionEndToEnd, AnEstimatesCoverWindowComesBackWithItsEstimate)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, kEstimate);
    // The cover, made from the shipped master as the tree makes one.
    const std::filesystem::path data = m_dir.file("data");
    std::filesystem::create_directories(data);
    estdata::CreateFromSeed(data / "FormMst.mdb", "FormMst.sql");
    {
        FakeRecordsetHost host(data);
        tree::AddCoverRows(host, file, "本社用", "見積書表紙_B5_横", (data / "FormMst.mdb").string());
    }

    app::CMainFrame& frame = start({file});
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);
    const std::string work = tree->estDoc()->workPath();
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.FindSpecialRoot(1)));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(0, "本社用")));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return m_app->windowMap().coverWindow(work, "本社用") != nullptr; });
    ASSERT_NE(m_app->windowMap().coverWindow(work, "本社用"), nullptr);

    exitThroughDialog(true);
    bool kept = false;
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        kept = kept || row == files::SessionRow{files::kSessionCover, file, 0, row.order, 0, "本社用"};
    EXPECT_TRUE(kept);

    start();
    auto* reopened = dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
    ASSERT_TRUE(reopened);
    const std::string again = reopened->estDoc()->workPath();
    Settle([&] { return m_app->windowMap().coverWindow(again, "本社用") != nullptr; });
    EXPECT_NE(m_app->windowMap().coverWindow(again, "本社用"), nullptr);
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        EXPECT_NE(row.flag, 0) << row.wndType;
    EXPECT_EQ(m_prompter.shown().size(), 1u); // only the first start's request: no message
}

// A master opened with ファイル > 開く has its tree and lists in tabs of the main window; kept at exit,
// they come back at the next start in the tabs' order they had (the tree, then each list in the order
// it was opened), whichever was in front, and the one in front is in front again.
TEST_F(SessionEndToEnd, AKeptMastersTabsComeBackInTheOrderTheyHad)
{
    const std::string file = m_dir.file("基本.QM2").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=100\nW 解体工事\n  L 撤去 q=1 p=200\n");
    app::CMainFrame& frame = start();
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>([](QDialog* kind) { ChooseFileKind(kind, true); }); // 原本
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        RunFrameCommand(&frame, app::ID_FILE_OPEN);
        Settle([&] { return dialogs.done(); });
    }
    QMdiArea* area = frame.workspace().area();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView); // as a fresh installation has it
    const auto tabs = [&] {
        std::vector<std::string> titles;
        for (QMdiSubWindow* window :
             m_app->GetMainFrame()->workspace().area()->subWindowList(QMdiArea::CreationOrder))
            if (window->isVisible())
                titles.push_back(window->windowTitle().toStdString());
        return titles;
    };
    Settle([&] { return tabs().size() == 1; });
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);

    // 仮設工事 (A), then 解体工事 (B) opened with Enter in the tree, each in a tab of its own: B in front,
    // A behind it, the tree furthest back.
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->expand(model.indexOf(model.topWorkType()));
    for (const char* name : {"仮設工事", "解体工事"}) {
        const std::size_t before = tabs().size();
        ctrl->setFocus();
        ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id(name))));
        QTest::keyClick(ctrl, Qt::Key_Return);
        Settle([&] { return tabs().size() == before + 1; });
    }
    const std::vector<std::string> before = tabs();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(area->activeSubWindow()->windowTitle().toStdString(), before[2]); // B, in front

    m_prompter.answer(framework::IDNO); // the master's display state changed: not saved
    exitThroughDialog(true);
    app::CMainFrame& again = start();
    Settle([&] { return tabs().size() == 3 && again.workspace().area()->activeSubWindow(); });
    EXPECT_EQ(tabs(), before);
    QMdiSubWindow* front = again.workspace().area()->activeSubWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->windowTitle().toStdString(), before[2]);
}

} // namespace
