// Speed of the rate tools on the estimate of about 20,000 lines in 8 levels: a profit-rate trial over
// the whole tree (run, four amounts read, rolled back), the same run for real (undo step, commit), and a
// profit-rate simulation trial with a setting on every work type (every row's amounts read).
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"
#include "tools/model/RateDriver.h"
#include "tools/model/RateSimulation.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.qvl").string();
        settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
        set.SetDefaultDBName(path);
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        host.m_undo = &undo;
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    CEstUndoBuf undo{records, &host};
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
    CEstItemSet set{records};
};

Estimate& estimate()
{
    static Estimate e;
    return e;
}

// 20 % profit from the cost side: the estimate unit prices follow from the cost ones, so every run
// writes the same figures and the file stays the same size.
tools::RateJob wholeTreeProfitJob(const Estimate& e)
{
    tools::RateJob job;
    job.kind = tools::RateKind::Profit;
    job.range = tools::RateRange::WholeTree;
    job.node = e.built.topId;
    job.param.m_Source = 1;
    job.param.m_Target = 0;
    job.param.m_Rate = "20";
    job.param.m_Categories = "\x01";
    return job;
}

void run(benchmark::State& state, bool apply)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const tools::RateJob job = wholeTreeProfitJob(e);
    for (auto _ : state) {
        AmountDelta amounts;
        if (!tools::RateDriver(engine, e.set).Apply(job, apply, &amounts))
            throw std::runtime_error("the rate run failed");
        benchmark::DoNotOptimize(amounts);
    }
}

void ProfitRateTrialWholeTree(benchmark::State& state)
{
    run(state, false);
}
void ProfitRateRunWholeTree(benchmark::State& state)
{
    run(state, true);
}

void SimulationTrialAllWorkTypes(benchmark::State& state)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const tools::RateJob job = wholeTreeProfitJob(e);
    std::vector<tools::SimulationRow> rows = tools::LoadSimulationRows(*e.set.database(), job.param);
    for (tools::SimulationRow& row : rows)
        tools::SetSimulationRow(row, job.param);
    state.counters["work types"] = static_cast<double>(rows.size());
    for (auto _ : state) {
        if (!tools::RunSimulation(engine, e.set, tools::SimulationMode::Profit, rows, false))
            throw std::runtime_error("the simulation failed");
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(ProfitRateTrialWholeTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ProfitRateRunWholeTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SimulationTrialAllWorkTypes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
