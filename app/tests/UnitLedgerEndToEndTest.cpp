// The unit ledger end to end through the real main window: with "TaniDlgSet" 3, moving the input
// cursor into a unit cell shows the unit ledger pane with the cell's unit, a double-click on a unit
// of the pane puts it into the cell, and leaving the cell stores it in the estimate; Alt+T shows the
// top-level ledger window, and it is shown again at the next start when it was left open.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniPane.h"
#include "ledgers/model/LedgerFiles.h"
#include "platform/db/Database.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  L 枠組 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
)";

void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
    QTest::keyClick(target, k, modifiers);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted (the cursor check)
}

std::string storedUnit(estdata::RecordsetHost& records, const std::string& path, long listId)
{
    CEstItemSet set(records);
    set.SetDefaultDBName(path);
    set.m_strFilter = "[ListID] = " + std::to_string(listId);
    set.Open();
    CEstItemData line;
    line.LoadFromSet(&set);
    return line.m_Tani1;
}

TEST(UnitLedgerEndToEnd, TheUnitPaneFollowsTheUnitColumnAndItsDoubleClickFillsTheCell)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("倉庫 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kEstimate);

    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(app->InitInstance({file}));
        app::CMainFrame* frame = app->GetMainFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(ShowFirstStartFrame(frame, 1400, 800));
        ledgers::UnitLedgerWindows* ledger = frame->unitLedger();
        ASSERT_TRUE(ledger);
        app->settings().Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = 3; });

        auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
        ASSERT_TRUE(tree);
        const std::string work = tree->estDoc()->workPath();
        tree::EstTreeModel& model = tree->model();
        CEstTreeCtrl* ctrl = tree->treeCtrl();
        ctrl->setFocus();
        ctrl->expand(model.indexOf(model.topWorkType()));
        ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
        QTest::keyClick(ctrl, Qt::Key_Return);
        const auto detailView = [&]() -> CEstView* {
            const services::CWindowMap* entry =
                app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id("仮設工事")));
            return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
        };
        Settle([&] { return detailView() != nullptr; });
        CEstView* view = detailView();
        ASSERT_TRUE(view);

        // 枠組's unit: "式" typed and left; the pane hides again.
        key(view, Qt::Key_Home, Qt::ControlModifier);
        key(view, Qt::Key_Tab);
        key(view, Qt::Key_Tab);
        key(view, Qt::Key_Tab);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColUnit);
        view->editor()->setFocus();
        for (const QChar ch : QStringLiteral("式")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(view->editor(), &press);
        }
        key(view, Qt::Key_Tab);
        EXPECT_EQ(storedUnit(*app, work, built.id("枠組")), "式");
        // Ctrl+T hides the pane the unit column showed.
        ASSERT_TRUE(frame->unitPane()->isVisible());
        QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
        testsupport::WaitUntil([&] { return !frame->unitPane()->isVisible(); });
        ASSERT_FALSE(frame->unitPane()->isVisible());

        // Back into the unit cell: the pane shows, with the cell's unit and no code.
        key(view, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColUnit);
        Settle([&] { return frame->unitPane()->isVisible(); });
        ASSERT_TRUE(frame->unitPane()->isVisible());
        ledgers::CTaniDlg* pane = ledger->paneLedger();
        EXPECT_EQ(pane->codeField()->GetText(), "---");
        EXPECT_EQ(pane->unitField()->GetText().substr(0, 3), "式");

        // A double-click on "m2" puts it into 養生's empty unit cell; leaving the cell stores it.
        key(view, Qt::Key_Down);
        key(view, Qt::Key_Down);
        ASSERT_EQ(view->cursor().line, 1);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColUnit);
        ASSERT_EQ(view->editor()->GetText(), "");
        QListView* list = pane->list();
        int m2 = -1;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data(ledgers::UnitLedgerModel::UnitRole).toString() == "m2")
                m2 = row;
        ASSERT_GE(m2, 0);
        list->scrollTo(list->model()->index(m2, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualRect(list->model()->index(m2, 0)).center());
        testsupport::WaitUntil([&] { return view->editor()->GetText() == "m2"; });
        EXPECT_EQ(view->editor()->GetText(), "m2");
        Settle([&] { return view->editor()->hasFocus(); }); // the estimate takes the focus back
        key(view, Qt::Key_Tab);
        EXPECT_EQ(storedUnit(*app, work, built.id("養生")), "m2");
        EXPECT_EQ(storedUnit(*app, work, built.id("枠組")), "式");

        // "単位台帳" (Alt+T): the top-level window, left open for the next start.
        QTest::keyClick(view->editor(), Qt::Key_T, Qt::AltModifier);
        testsupport::WaitUntil([&] { return ledger->topLevel()->isVisible() && ledger->IsTopLevelShown(); });
        EXPECT_TRUE(ledger->topLevel()->isVisible());
        EXPECT_TRUE(ledger->IsTopLevelShown());

        prompter.answer(framework::IDYES); // save the estimate
        EXPECT_TRUE(frame->close());
        testsupport::WaitUntil([&] {
            return ledgers::ShowLedgerAtStart(
                ledgers::ReadLedgerWindowState(app->profile(), ledgers::kUnitLedgerKeys));
        });
        EXPECT_TRUE(ledgers::ShowLedgerAtStart(
            ledgers::ReadLedgerWindowState(app->profile(), ledgers::kUnitLedgerKeys)));
        app->ExitInstance();
        EXPECT_EQ(storedUnit(*app, file, built.id("養生")), "m2");
    }
}

// The top-level window left open (always-show on) comes back when the next start reopens the windows
// of the last run; closed, it stays hidden.
TEST(UnitLedgerEndToEnd, TheTopLevelWindowLeftOpenComesBackWithTheLastRunsWindows)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("倉庫 改修.QV1").string();
    testsupport::BuildEstimate(file, kEstimate);
    std::unique_ptr<app::CQvxm4WApp> app;
    bool first = true;
    const auto start = [&](std::vector<std::string> args) -> app::CMainFrame& {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        env.confirmExit = {}; // the real exit dialog
        app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        if (first)
            prompter.answer(framework::IDOK); // the first start's request to check the settings
        EXPECT_TRUE(app->InitInstance(args));
        app::CMainFrame* frame = app->GetMainFrame();
        if (first) {
            if (auto* sheet = ledgers::FindOpenSheet(*frame))
                sheet->reject();
            app->settings().Modify(
                [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.StartPrevState = 0; });
            first = false;
        }
        frame->resize(1200, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return *frame;
    };
    const auto exitKeepingWindows = [&] {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>([](app::CAppEndDlg* dlg) {
            if (!dlg->saveStateBox()->isChecked())
                QTest::keyClick(dlg->saveStateBox(), Qt::Key_Space);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(app->GetMainFrame()->close());
        QApplication::processEvents();
        app->ExitInstance();
        app.reset();
    };

    {
        app::CMainFrame& frame = start({file});
        ASSERT_TRUE(frame.unitLedger());
        frame.actions().action(app::ID_SHOW_UNIT_LEDGER)->trigger();
        testsupport::WaitUntil([&] { return frame.unitLedger()->IsTopLevelShown(); });
        ASSERT_TRUE(frame.unitLedger()->IsTopLevelShown());
        exitKeepingWindows();
    }
    {
        app::CMainFrame& frame = start({});
        Settle([&] { return frame.activeTreeView() != nullptr; });
        ASSERT_TRUE(frame.activeTreeView()); // the estimate came back
        ASSERT_TRUE(frame.unitLedger());
        EXPECT_TRUE(frame.unitLedger()->IsTopLevelShown());
        frame.unitLedger()->topLevel()->close(); // closed by the user this time
        exitKeepingWindows();
    }
    {
        app::CMainFrame& frame = start({});
        Settle([&] { return frame.activeTreeView() != nullptr; });
        ASSERT_TRUE(frame.unitLedger());
        EXPECT_FALSE(frame.unitLedger()->IsTopLevelShown());
        exitKeepingWindows();
    }
}

// The unit ledger's file deleted while the program runs, after the ledger read it: each way of asking
// for the ledger (Alt+T, the show/hide toggle, the pane, edit mode) makes it again and tells the user,
// as a start does, and the ledger shows and stores the file now there.
TEST(UnitLedgerEndToEnd, ALedgerFileDeletedWhileTheProgramRunsIsMadeAgainWhenTheLedgerIsAskedFor)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const auto start = [&] {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        return std::make_unique<app::CQvxm4WApp>(std::move(env));
    };
    {
        // The first start makes the file as part of the set-up, without a note.
        auto first = start();
        prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(first->InitInstance({}));
        ASSERT_TRUE(ShowFirstStartFrame(first->GetMainFrame(), 1200, 800));
        EndTestApp(first.get());
    }
    auto app = start(); // the model reads the file as the windows are made
    ASSERT_TRUE(app->InitInstance({}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ShowFirstStartFrame(frame, 1200, 800));
    ledgers::UnitLedgerWindows* ledger = frame->unitLedger();
    ASSERT_TRUE(ledger);
    const std::filesystem::path file = ledgers::UnitLedgerPath(app->paths().dataFolder);
    const std::string madeAgain = "TaniE1.mdbが見つからなかったため、初期状態のTaniE1.mdbを作成しました。\n"
                                  "以前の設定は引き継がれていません。";
    // The command, and what it posted.
    const auto trigger = [&](int id) {
        frame->actions().action(id)->trigger();
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    ledgers::CTaniDlg* top = ledger->topLevel();
    ASSERT_TRUE(top);
    ASSERT_FALSE(top->isVisible());
    const int entries = top->list()->model()->rowCount();
    ASSERT_GT(entries, 1);
    QDockWidget* pane = frame->unitPane();
    const struct
    {
        const char* how;
        std::function<void()> before; // brings the ledger to where the user asks for it
        std::function<void()> ask;
        ledgers::CTaniDlg* shows;
    } cases[] = {
        {"Alt+T", [] {}, [&] { trigger(app::ID_SHOW_UNIT_LEDGER); }, top},
        {"toggle", [&] { trigger(app::ID_TOGGLE_UNIT_LEDGER); }, [&] { trigger(app::ID_TOGGLE_UNIT_LEDGER); },
         top},
        {"pane",
         [&] {
             for (int i = 0; i < 2 && pane->isVisible(); ++i)
                 trigger(app::ID_MF_TANIDLGSHOW_N);
         },
         [&] { trigger(app::ID_MF_TANIDLGSHOW_N); }, ledger->paneLedger()},
        {"edit mode", [] {}, [&] { top->RunCommand(ledgers::CTaniDlg::ID_TANI_EDIT_MODE); }, top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.before();
        std::filesystem::remove(file);
        const std::size_t shownBefore = prompter.shown().size();
        prompter.answer(framework::IDOK);
        c.ask();
        testsupport::WaitUntil([&] { return prompter.shown().size() > shownBefore; });
        ASSERT_EQ(prompter.shown().size(), shownBefore + 1);
        EXPECT_EQ(prompter.shown().back().text, madeAgain);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(c.shows->isVisible());
        EXPECT_EQ(c.shows->list()->model()->rowCount(), entries);
    }
    // In the edit mode the last one began, a deleted entry is stored into the file made again.
    ASSERT_TRUE(top->controller().isEditing());
    top->list()->setCurrentIndex(top->list()->model()->index(0, 0));
    top->RunCommand(ledgers::CTaniDlg::ID_TANI_DELETE);
    prompter.answer(framework::IDYES); // "単位台帳の変更を保存しますか？"
    top->RunCommand(ledgers::CTaniDlg::ID_TANI_EDIT_MODE);
    EXPECT_FALSE(top->controller().isEditing());
    {
        auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM TaniDt")->toInt64(), entries - 2);
    }
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

} // namespace
