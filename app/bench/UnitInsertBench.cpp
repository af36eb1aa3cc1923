// Speed of handing a unit from the unit ledger to the detail cell being typed, offscreen, in the
// program's own main window: the pane's insertion into the unit cell of a line and the cell's commit
// (Tab), which stores the line and the totals carried up the work types in the estimate's work file.
// Each round puts the other of two units into the same cell, so that every commit stores a change.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/LaterStart.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "ledgers/TaniPane.h"
#include "platform/db/Database.h"
#include "settings/SystemSettings.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/WindowBench.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Says yes to everything the start asks.
struct YesPrompter : framework::Prompter
{
    int MessageBox(const std::string&, const std::string&, unsigned) override { return framework::IDOK; }
};

// Three levels of work types above 500 lines.
std::string EstimateText()
{
    return "W 本体工事\n  W 建築\n    W 仮設工事\n" + testsupport::BenchLines("      ", "l", 500);
}

void Settle(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 10000)
        QApplication::processEvents();
}

struct Program
{
    Program()
    {
        const std::string file = dir.file("bench.QV1").string();
        const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, EstimateText());
        app::CQvxm4WApp::Environment env;
        env.executable = QCoreApplication::applicationFilePath().toStdString();
        env.paths.dataFolder = dir.file("data");
        env.paths.workFolder = dir.file("data") / "TEMP" / "user";
        env.paths.programFolder = QVX_KEY_TABLE_DIR;
        env.registryFolder = dir.file("config");
        env.secretKeyFile = dir.file("config") / "secret.key";
        env.folderRoot = dir.file("home");
        env.openFileTable = dir.file("run") / "open-estimates";
        env.prompter = &prompter;
        env.printerCatalog = &printers;
        env.startInstance = [](const std::string&) { return true; };
        env.terminate = [](int) {};
        env.confirmExit = [](bool& saveState) {
            saveState = false;
            return true;
        };
        application = std::make_unique<app::CQvxm4WApp>(std::move(env));
        application->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        application->ShowSplash = [] {};
        if (!application->InitInstance({file}))
            return;
        frame = application->GetMainFrame();
        frame->resize(1400, 900);
        frame->show();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame))
            return;
        // Double-click inserts; the pane does not follow the unit column (the bench shows it once).
        application->settings().Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = 2; });

        auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
        if (!tree)
            return;
        work = tree->estDoc()->workPath();
        tree::EstTreeModel& model = tree->model();
        CEstTreeCtrl* ctrl = tree->treeCtrl();
        ctrl->setFocus();
        ctrl->expandAll();
        ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
        QTest::keyClick(ctrl, Qt::Key_Return);
        const auto detailView = [&]() -> CEstView* {
            const services::CWindowMap* entry = application->windowMap().FindWindowEntry(
                work, services::WindowKey::Detail(built.id("仮設工事")));
            return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
        };
        Settle([&] { return detailView() && detailView()->isEditorShown(); });
        view = detailView();
        if (!view)
            return;
        QTest::qWait(50); // the opening's timers
        // The unit cell of the 250th line.
        QTest::keyClick(view->editor(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 250; ++i)
            QTest::keyClick(view->editor(), Qt::Key_Down);
        for (int i = 0; i < 8 && view->columns().idAt(view->cursor().col) != detail::kColUnit; ++i)
            QTest::keyClick(view->editor(), Qt::Key_Tab);
        if (view->columns().idAt(view->cursor().col) != detail::kColUnit) {
            view = nullptr;
            return;
        }
        line = view->cursor().line;
        // Ctrl+T: the pane shows (its ledger file made from the seed on the way).
        for (int i = 0; i < 2 && !(frame->unitLedger() && frame->unitPane()->isVisible()); ++i) {
            frame->actions().action(app::ID_MF_TANIDLGSHOW_N)->trigger();
            QApplication::processEvents();
        }
        ledgers::UnitLedgerWindows* ledger = frame->unitLedger();
        pane = ledger ? ledger->paneLedger() : nullptr;
    }
    ~Program()
    {
        if (frame) {
            frame->ConfirmExit = {};
            frame->close();
        }
        QApplication::processEvents();
        application->ExitInstance();
    }

    testsupport::TempDir dir{"qvx-unit-insert-bench"};
    YesPrompter prompter;
    estdata::FixedPrinterCatalog printers;
    std::unique_ptr<app::CQvxm4WApp> application;
    app::CMainFrame* frame = nullptr;
    CEstView* view = nullptr;
    ledgers::CTaniDlg* pane = nullptr;
    std::string work;
    int line = -1;
};

Program& program()
{
    return testsupport::WindowBench<Program>::fixture();
}

int UnitRow(QListView* list, const QString& unit)
{
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data(ledgers::UnitLedgerModel::UnitRole).toString() == unit)
            return row;
    return -1;
}

// Enter in the pane's code field on the selected entry, then Tab in the cell: the unit reaches the
// cell, the line and the totals are stored.
void InsertUnitIntoDetailCellToStoredTotals(benchmark::State& state)
{
    Program& p = program();
    if (!p.view || !p.pane) {
        state.SkipWithError("no detail view or unit pane");
        return;
    }
    QListView* list = p.pane->list();
    const int rows[] = {UnitRow(list, QStringLiteral("m2")), UnitRow(list, QStringLiteral("m3"))};
    if (rows[0] < 0 || rows[1] < 0) {
        state.SkipWithError("the seed has no m2 or m3");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back into the unit cell, the entry chosen in the ledger (not measured).
        if (p.view->cursor().line != p.line ||
            p.view->columns().idAt(p.view->cursor().col) != detail::kColUnit)
            QTest::keyClick(p.view->editor(), Qt::Key_Tab, Qt::ShiftModifier);
        list->setCurrentIndex(list->model()->index(rows[round++ % 2], 0));
        QApplication::processEvents();
        state.ResumeTiming();
        if (!p.pane->InsertUnit(true)) {
            state.SkipWithError("no insertion target");
            return;
        }
        QTest::keyClick(p.view->editor(), Qt::Key_Tab);
    }
    // The line holds the unit inserted last: every round reached the work file.
    const char* last = round % 2 == 1 ? "m2" : "m3";
    const std::int64_t stored = platform::db::Database::open(p.work)
                                    ->queryValue("SELECT COUNT(*) FROM EstItem WHERE Tani1 = ?1",
                                                 {platform::db::Value(std::string(last))})
                                    ->toInt64();
    if (stored != 1)
        state.SkipWithError("the inserted unit was not stored");
}
BENCHMARK(InsertUnitIntoDetailCellToStoredTotals)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Program>::run(argc, argv);
}
