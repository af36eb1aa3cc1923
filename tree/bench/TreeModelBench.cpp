// Speed of the tree model on an estimate of about 20,000 lines in 8 levels with about 2,000 work
// types: reading the file into a populated model, applying one change notice of the deepest level,
// and making a cover from a master of the shipped form database with its undo step.
#include "data/EstUndoBuf.h"
#include "data/EstUpdateData.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrinterState.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "tree/model/EstTreeModel.h"
#include "tree/model/TreeCovers.h"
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

// One new cover as the tree's command makes it: the undo step (the file's covers), the row, the
// master's items and the print row "表紙", in one transaction. Each run adds a cover of its own name.
void CreateCoverWithUndoStep(benchmark::State& state)
{
    Estimate& e = estimate();
    const std::filesystem::path data = e.dir.file("data");
    std::filesystem::create_directories(data);
    const std::string formDb = (data / "FormMst.mdb").string();
    if (!std::filesystem::exists(formDb)) {
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        estdata::CreateFromSeed(data / "Printer.mdb", "Printer.sql");
    }
    testsupport::BenchRecordsetHost host(data);
    CEstUndoBuf undo(host, nullptr);
    estdata::FixedPrinterCatalog catalog;
    estdata::PrinterState printers(catalog);
    platform::RegistryStore store(e.dir.file("config"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    const std::string form = tree::CoverMasterForm(e.settings.Est, "見積書表紙");
    int made = 0;
    for (auto _ : state) {
        const std::string name = "表紙" + std::to_string(++made);
        const tree::CoverEditResult result =
            tree::RunCoverEdit(&undo, host, e.path, tree::kUndoCoverCreate, [&] {
                tree::AddCoverRows(host, e.path, name, form, formDb);
                tree::SaveCoverPrintRows(host, e.path, printers, profile, e.settings.Est.PrintParam);
                return true;
            });
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
    }
}
BENCHMARK(CreateCoverWithUndoStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
