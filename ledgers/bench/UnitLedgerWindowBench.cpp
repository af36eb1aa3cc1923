// Speed of the unit ledger window over a ledger of 2,000 units, offscreen: one full paint of the
// window (fields, background and every visible code-and-unit cell).
#include "data/SeedFiles.h"
#include "ledgers/TaniPane.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/UnitStore.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestServices.h"

#include <QApplication>
#include <QDockWidget>
#include <QListView>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Everything before the state loop is setup and stays out of the measured time.
void FullPaintOf2000Units(benchmark::State& state)
{
    testsupport::TestServices ts;
    std::filesystem::create_directories(ts.paths.dataFolder);
    const std::filesystem::path path = ledgers::UnitLedgerPath(ts.paths.dataFolder);
    estdata::CreateFromSeed(path, ledgers::kUnitLedgerDatabaseSeed);
    std::vector<ledgers::UnitEntry> units;
    // Codes run from 0 to 999 twice while the names stay unique: units 0 and 1000 both have code
    // "0", named "u0" and "u1000".
    for (int i = 0; i < 2000; ++i)
        units.push_back({std::to_string(i % 1000), "u" + std::to_string(i)});
    ledgers::UnitStore(path).SaveUnits(units);
    // Declared before windows, so it and its dock are destroyed after windows.
    QMainWindow main;
    auto* dock = new QDockWidget(QStringLiteral("単位台帳"), &main);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    ledgers::UnitLedgerWindows windows(ts.services(), &main, dock);
    windows.Create();
    windows.Activate();
    windows.topLevel()->resize(800, 600);
    // Handles the pending show, resize and layout events now, so that they do not fall into the
    // first measured pass.
    QApplication::processEvents();
    for (auto _ : state) {
        // repaint paints at once, whereas update would merge requests and wait for the event loop.
        // The list draws its cells on its viewport, which is therefore repainted by its own call.
        windows.topLevel()->repaint();
        windows.topLevel()->list()->viewport()->repaint();
    }
}
BENCHMARK(FullPaintOf2000Units)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestEnvironment environment;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform while the application is constructed, so the variable has to be set by
    // then. The benchmark creates widgets and needs this object alive.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
