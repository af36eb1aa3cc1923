// Speed of the tree model on an estimate of about 20,000 lines in 8 levels with about 2,000 work
// types: reading the file into a populated model, and applying one change notice of the deepest level.
#include "data/EstUpdateData.h"
#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "tree/model/EstTreeModel.h"
#include "tree/model/TreeLoader.h"

#include <benchmark/benchmark.h>

namespace {

// 40 work types of 49 work types of 10 lines each (2,000 work types, 19,600 lines), and a chain of
// eight nested work types whose deepest holds 400 lines.
std::string TreeBenchText()
{
    std::string text;
    for (int g = 0; g < 40; ++g) {
        text += "W G" + std::to_string(g) + "\n";
        for (int c = 0; c < 49; ++c) {
            text += "  W G" + std::to_string(g) + "_" + std::to_string(c) + "\n";
            text +=
                testsupport::BenchLines("    ", "l" + std::to_string(g) + "_" + std::to_string(c) + "_", 10);
        }
    }
    std::string indent;
    for (int level = 1; level <= 8; ++level) {
        text += indent + "W L" + std::to_string(level) + "\n";
        indent += "  ";
    }
    text += testsupport::BenchLines(indent, "d", 400);
    return text;
}

struct Estimate
{
    Estimate()
    {
        path = dir.file("tree-bench.QV1").string();
        built = testsupport::BuildEstimate(path, TreeBenchText(), settings.Est);
    }
    testsupport::TempDir dir{"qvx-tree-bench"};
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
};

Estimate& estimate()
{
    static Estimate e;
    return e;
}

void OpenToPopulatedModel(benchmark::State& state)
{
    Estimate& e = estimate();
    tree::EstTreeModel model;
    for (auto _ : state) {
        auto db = platform::db::Database::open(e.path);
        model.reset(tree::LoadTree(*db, framework::FileKind::Estimate));
        model.setAmountDigits(e.settings.Est.Kingaku);
        benchmark::DoNotOptimize(model.nodeCount());
    }
    state.counters["nodes"] = model.nodeCount();
}
BENCHMARK(OpenToPopulatedModel)->Unit(benchmark::kMillisecond);

void ApplyOneChangeNotice(benchmark::State& state)
{
    Estimate& e = estimate();
    tree::EstTreeModel model;
    {
        auto db = platform::db::Database::open(e.path);
        model.reset(tree::LoadTree(*db, framework::FileKind::Estimate));
    }
    EstUpdateData notice;
    notice.m_filePath = e.path;
    notice.m_flags = EstUpdateData::TotalsChanged;
    notice.m_currentLevel = 8;
    notice.m_nodeIds[0] = e.built.topId;
    for (int level = 1; level <= 8; ++level)
        notice.m_nodeIds[static_cast<std::size_t>(level)] = e.built.id("L" + std::to_string(level));
    std::int64_t units = 0;
    for (auto _ : state) {
        units += 10000;
        for (std::size_t slot = 0; slot < EstUpdateData::LevelCount; ++slot) {
            notice.m_estimateTotals[slot] = platform::Currency::fromUnits(units);
            notice.m_costTotals[slot] = platform::Currency::fromUnits(units / 2);
        }
        model.UpdateLevelAmounts(notice);
    }
}
BENCHMARK(ApplyOneChangeNotice)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
