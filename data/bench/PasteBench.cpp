// Speed of pasting: 5,000 tab-separated text rows into an empty work type of a ~20,000-line estimate,
// and a copied 2,000-line work type with three levels into another file. Each run is rolled back.
#include "data/CopyReference.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// A file opened as the detail view keeps it, with an engine on it.
struct Target
{
    explicit Target(std::string_view description)
    {
        path = dir.file("target.qvl").string();
        settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, description, settings.Est);
        set.SetDefaultDBName(path);
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
    CEstItemSet set{records};
    CEstLineEngine engine{host.services(records), nullptr, settings.Est};
};

void PasteFiveThousandTextRows(benchmark::State& state)
{
    Target t(testsupport::LargeEstimateText() + "W Empty\n");
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "名称" + std::to_string(i) + "\t摘要\t" + std::to_string(1 + i % 9) + "\t式\t1,2" +
                std::to_string(i % 10) + "0\t\r\n";
    const long node = t.built.id("Empty");
    for (auto _ : state) {
        t.set.BeginTrans();
        t.engine.PasteTextRows(&t.set, node, text, 0, 0);
        state.PauseTiming();
        t.set.Rollback();
        t.set.Requery();
        t.host.m_notices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(PasteFiveThousandTextRows)->Unit(benchmark::kMillisecond);

void CopyWorkTypeOfTwoThousandLinesInThreeLevels(benchmark::State& state)
{
    Target t("W Here\n" + testsupport::BenchLines("  ", "h", 20));
    const std::string sourcePath = t.dir.file("source.qvl").string();
    const std::string description = "W Big\n" + testsupport::BenchLines("  ", "a", 600) + "  W Mid\n" +
                                    testsupport::BenchLines("    ", "b", 600) + "    W Deep\n" +
                                    testsupport::BenchLines("      ", "c", 797);
    const testsupport::BuiltEstimate source =
        testsupport::BuildEstimate(sourcePath, description, t.settings.Est);
    const estdata::CopyReference block = estdata::CopyReference::ForNodes(
        sourcePath, {{static_cast<std::int32_t>(source.id("Big")), -1, 1, -1, -1},
                     {static_cast<std::int32_t>(source.id("Mid")), 0, 2, -1, -1},
                     {static_cast<std::int32_t>(source.id("Deep")), 1, -1, -1, -1}});
    const long node = t.built.id("Here");
    for (auto _ : state) {
        t.set.BeginTrans();
        t.engine.PasteCopiedRows(&t.set, node, block, 10, CEstLineEngine::PasteInsert);
        state.PauseTiming();
        t.set.Rollback();
        t.set.Requery();
        t.host.m_notices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(CopyWorkTypeOfTwoThousandLinesInThreeLevels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
