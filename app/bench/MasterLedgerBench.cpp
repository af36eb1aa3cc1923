// Speed of the master ledger pane, offscreen, in the program's own main window: opening a master of
// about 20,000 lines in the pane to its painted tree. Two masters: the engine benchmarks' estimate
// (nine work types of 2,000 lines and a chain of eight levels) and one of 2,000 work types, each
// saved as a master (.QM2).
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/LaterStart.h"
#include "data/FixedPrinterCatalog.h"
#include "framework/View.h"
#include "master/MstViewPane.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// 40 work types of 49 work types of 10 lines each (2,000 work types, 19,600 lines) and a chain of
// eight nested work types whose deepest holds 400 lines.
std::string ManyWorkTypesText()
{
    std::string text;
    // The outer work types count too: 40 + 40 × 49 = 2,000 work types, and 1,960 × 10 = 19,600
    // lines. The chain below adds 8 work types and 400 lines, which brings the lines to 20,000.
    for (int g = 0; g < 40; ++g) {
        text += "W G" + std::to_string(g) + "\n";
        for (int c = 0; c < 49; ++c) {
            text += "  W G" + std::to_string(g) + "_" + std::to_string(c) + "\n";
            // The prefix carries both indexes, "l3_7_" for g = 3 and c = 7, so no two calls pass
            // the same one.
            text +=
                testsupport::BenchLines("    ", "l" + std::to_string(g) + "_" + std::to_string(c) + "_", 10);
        }
    }
    std::string indent;
    // Each level is indented two blanks more than the one above it. L8 stands at 14 blanks and
    // indent leaves the loop with 16, which puts the 400 lines inside L8.
    for (int level = 1; level <= 8; ++level) {
        text += indent + "W L" + std::to_string(level) + "\n";
        indent += "  ";
    }
    return text + testsupport::BenchLines(indent, "d", 400);
}

// Says yes to everything the start asks.
struct YesPrompter : framework::Prompter
{
    int MessageBox(const std::string&, const std::string&, unsigned) override { return framework::IDOK; }
};

// Sees the first paint of a widget inside the pane's tree view.
struct PaintWatch : QObject
{
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of every object, so a null tree
        // means no paint counts. The isWidgetType test has to come before the static_cast, which
        // checks nothing itself.
        if (event->type() == QEvent::Paint && tree && object->isWidgetType() &&
            (object == tree || tree->isAncestorOf(static_cast<QWidget*>(object))))
            painted = true;
        // The event always goes on to its receiver. The filter runs before the widget draws, but
        // the waiting loop looks at painted only after processEvents has returned, when the
        // drawing is done.
        return false;
    }
    // Not owned; set only while a round waits for its paint.
    QWidget* tree = nullptr;
    bool painted = false;
};

// The program, started once and shared by the rounds. The environment holds pointers to prompter
// and printers, so both are declared before application and outlive it.
struct Program
{
    Program()
    {
        app::CQvxm4WApp::Environment env;
        env.executable = QCoreApplication::applicationFilePath().toStdString();
        // Apart from the executable, the paths set here lie in the temporary folder, which keeps
        // the run's data away from the user's own.
        env.paths.dataFolder = dir.file("data");
        env.paths.workFolder = dir.file("data") / "TEMP" / "user";
        env.registryFolder = dir.file("config");
        env.secretKeyFile = dir.file("config") / "secret.key";
        env.folderRoot = dir.file("home");
        env.openFileTable = dir.file("run") / "open-estimates";
        env.prompter = &prompter;
        env.printerCatalog = &printers;
        // Reports success without starting another process; terminate below likewise does nothing.
        env.startInstance = [](const std::string&) { return true; };
        env.terminate = [](int) {};
        env.confirmExit = [](bool& saveState) {
            saveState = false;
            return true;
        };
        application = std::make_unique<app::CQvxm4WApp>(std::move(env));
        // The profile entry and the form database are put in place before InitInstance, so that
        // the start finds them.
        application->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        InstallFormDatabase(dir.file("data"));
        application->ShowSplash = [] {};
        application->InitInstance({});
        frame = application->GetMainFrame();
        frame->resize(1400, 900);
        frame->show();
        // Events pending from the first show are handled before the filter goes in and so never
        // reach it.
        QApplication::processEvents();
        qApp->installEventFilter(&watch);
    }
    ~Program()
    {
        qApp->removeEventFilter(&watch);
        if (frame) {
            // An emptied hook cannot be called by the close that follows, so closing does not
            // depend on its answer.
            frame->ConfirmExit = {};
            frame->close();
        }
        // What the close has posted is handled while the application object is still whole, before
        // ExitInstance.
        QApplication::processEvents();
        application->ExitInstance();
    }

    std::string master(const char* name, const std::string& text)
    {
        const std::string path = dir.file(name).string();
        testsupport::BuildEstimate(path, text);
        return path;
    }

    testsupport::TempDir dir{"qvx-ledger-bench"};
    YesPrompter prompter;
    estdata::FixedPrinterCatalog printers;
    std::unique_ptr<app::CQvxm4WApp> application;
    app::CMainFrame* frame = nullptr;
    PaintWatch watch;
};

Program& program()
{
    return testsupport::WindowBench<Program>::fixture();
}

// One round runs from the opening call to the first paint in the tree view; closing the master
// again is left out of the time.
void OpenMasterInThePaneToThePaintedTree(benchmark::State& state, const std::string& path)
{
    Program& p = program();
    master::CMstViewPane& pane = p.frame->masterLedgerPane();
    for (auto _ : state) {
        // The tree view is known only after the opening, so tree stays null until then. A paint
        // during the opening itself does not end the round.
        p.watch.painted = false;
        p.watch.tree = nullptr;
        if (!p.frame->OpenMasterInLedger(path) || !pane.treeView()) {
            state.SkipWithError("the master did not open");
            return;
        }
        p.watch.tree = pane.treeView();
        // A tree that is never painted ends the benchmark with an error after 10 seconds instead
        // of hanging it.
        QElapsedTimer limit;
        limit.start();
        while (!p.watch.painted && limit.elapsed() < 10000)
            QApplication::processEvents();
        if (!p.watch.painted) {
            state.SkipWithError("the tree was never painted");
            return;
        }
        state.PauseTiming();
        // Cleared before the close, which may delete the tree view; the filter would otherwise go
        // on calling a dead widget.
        p.watch.tree = nullptr;
        p.frame->CloseLedgerMaster();
        // processEvents does not deliver deferred deletions, so they are sent explicitly. The
        // passes repeat because handling one event or deletion can post another, and leftovers
        // would be charged to the next round.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        state.ResumeTiming();
    }
}

void EngineEstimateAsMaster(benchmark::State& state)
{
    // The library may call this function several times to settle the number of iterations; the
    // static path has the master built only once, before the timed loop.
    static const std::string path = program().master("bench-engine.QM2", testsupport::LargeEstimateText());
    OpenMasterInThePaneToThePaintedTree(state, path);
}
BENCHMARK(EngineEstimateAsMaster)->Unit(benchmark::kMillisecond);

void TwoThousandWorkTypesMaster(benchmark::State& state)
{
    // Built once for all calls, like the master above, but with many small work types in place of
    // few large ones.
    static const std::string path = program().master("bench-worktypes.QM2", ManyWorkTypesText());
    OpenMasterInThePaneToThePaintedTree(state, path);
}
BENCHMARK(TwoThousandWorkTypesMaster)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Program>::run(argc, argv);
}
