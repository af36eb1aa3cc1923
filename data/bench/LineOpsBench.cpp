// Speed of deleting lines with everything below them: a work-type line whose subtree holds 1,000
// lines, in an estimate of about 20,000 lines. Each run is rolled back, so every run deletes the same.
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// Ten top-level work types of 1,900 lines each; the first also holds the subtree "Sub": 500 lines
// and a work type "Sub2" of 500 more.
std::string description()
{
    std::string text = "W T0\n" + testsupport::BenchLines("  ", "a", 950) + "  W Sub\n" +
                       testsupport::BenchLines("    ", "s", 500) + "    W Sub2\n" +
                       testsupport::BenchLines("      ", "t", 500) + testsupport::BenchLines("  ", "b", 950);
    for (int t = 1; t < 10; ++t)
        text += "W T" + std::to_string(t) + "\n" +
                testsupport::BenchLines("  ", "c" + std::to_string(t) + "_", 1900);
    return text;
}

void DeleteWorkTypeWith1000LinesBelow(benchmark::State& state)
{
    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    settings::SysSetData settings;
    const std::string path = dir.file("bench.qvl").string();
    settings.Est.WorkPath = path;
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(path, description(), settings.Est);
    CEstItemSet set{records};
    set.SetDefaultDBName(path);
    set.m_strSort = "[UpperID],[Order1],[Order2]";
    set.Open();
    CEstLineEngine engine(host.services(records), nullptr, settings.Est);
    const long node = built.id("T0");
    const long position = built.order1.at(built.id("Sub"));

    for (auto _ : state) {
        set.BeginTrans();
        engine.DeleteRows(&set, node, position, position);
        state.PauseTiming();
        set.Rollback();
        set.Requery();
        host.m_notices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteWorkTypeWith1000LinesBelow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
