// Speed of an estimate's cover on the estimate of the engine benchmarks (about 20,000 lines in 8
// levels) with a master of 120 items: reading the header, totals and company texts, loading the master
// with the estimate's values laid over it and filling every linked text; and saving one typed value.
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.QV1").string();
        formDb = dir.file("FormMst.mdb").string();
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings);
        settings.WorkPath = path;
        settings.PrintParam.PrtTax = 1;

        tableId = coverbench::MakeBenchCover(host, host, formDb, path);
    }

    cover::CoverLayout load()
    {
        const cover::CoverFieldSnapshot snapshot =
            cover::LoadFieldSnapshot(host, path, settings, settings.PrintParam, 0, false);
        return repository.LoadEstimateCover(path, coverbench::kCoverName, settings, &snapshot);
    }

    testsupport::TempDir dir{"qvx-cover-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    settings::EstSetData settings;
    std::string path, formDb;
    long tableId = 0;
    cover::CoverLayoutRepository repository{host, host, dir.file("FormMst.mdb").string()};
};

Estimate& estimate()
{
    static Estimate e;
    return e;
}

void LoadMergeAndFill(benchmark::State& state)
{
    Estimate& e = estimate();
    std::size_t items = 0;
    for (auto _ : state)
        items = e.load().items.size();
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(LoadMergeAndFill)->Unit(benchmark::kMillisecond);

void SaveOneTypedValue(benchmark::State& state)
{
    Estimate& e = estimate();
    cover::CoverLayout layout = e.load();
    cover::HCtrlData item = *layout.InputItems().back();
    int n = 0;
    for (auto _ : state) {
        item.m_Str = "値" + std::to_string(++n);
        e.repository.SaveItem(e.path, e.tableId, item);
    }
}
BENCHMARK(SaveOneTypedValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
