// Speed of the whole-file recalculation (with its snapshot) and of one undo step saved and restored, on
// the estimate of data_engine_bench: about 20,000 lines in 8 levels.
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.qvl").string();
        settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
        host.m_undo = &undo;
        set.SetDefaultDBName(path);
        set.Open();
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    CEstUndoBuf undo{records, &host};
    SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
    CEstItemSet set{records};
};

Estimate& estimate()
{
    static Estimate e;
    return e;
}

void RecalculateWholeFileWithSnapshot(benchmark::State& state)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    for (auto _ : state) {
        engine.RecalcAll();
        e.host.m_busyNodes.clear();
    }
}
BENCHMARK(RecalculateWholeFileWithSnapshot)->Unit(benchmark::kMillisecond);

void SaveAndRestoreUndoStepOfWorkType(benchmark::State& state)
{
    Estimate& e = estimate();
    const long node = e.built.id("L8");
    for (auto _ : state) {
        e.undo.SaveUndoStepById(&e.set, e.path, node, 0);
        e.undo.UndoById(&e.set, e.path, node);
    }
}
BENCHMARK(SaveAndRestoreUndoStepOfWorkType)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
