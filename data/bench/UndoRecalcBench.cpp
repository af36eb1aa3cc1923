// Speed of the whole-file recalculation (with its snapshot) and of one undo step saved and restored, on
// the estimate of data_engine_bench: about 20,000 lines in 8 levels.
#include "app/core/SysSetData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "data/ModifiedFlags.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

struct BenchRecordsetHost : estdata::RecordsetHost
{
    explicit BenchRecordsetHost(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void markModified(const std::string& path) override { m_flags.raise(path); }
    int messageBox(const std::string&, const std::string&, unsigned) override { return estdata::kIdOk; }
    void sendToFileFrames(const std::string&, const EstUpdateData&) override {}
    std::filesystem::path dataFolder() const override { return m_folder; }
    void fatalExit(const std::string&) override {}

    std::filesystem::path m_folder;
    estdata::ModifiedFlags m_flags;
};

// Nine top-level work types of 2,000 lines each, and a chain of eight nested work types whose
// deepest holds 2,000 more lines (the same estimate as data_engine_bench).
std::string description()
{
    std::string text;
    for (int t = 0; t < 9; ++t) {
        text += "W T" + std::to_string(t) + "\n";
        for (int i = 0; i < 2000; ++i)
            text += "  L t" + std::to_string(t) + "_" + std::to_string(i) +
                    " q=" + std::to_string(1 + i % 7) + ".5 p=" + std::to_string(100 + i) +
                    " p2=" + std::to_string(80 + i) + "\n";
    }
    std::string indent;
    for (int level = 1; level <= 8; ++level) {
        text += indent + "W L" + std::to_string(level) + "\n";
        indent += "  ";
    }
    for (int i = 0; i < 2000; ++i)
        text += indent + "L d" + std::to_string(i) + " q=" + std::to_string(1 + i % 5) +
                " p=" + std::to_string(50 + i) + "\n";
    return text;
}

struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.qvl").string();
        settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, description(), settings.Est);
        host.m_records = &records;
        host.m_undo = &undo;
        set.SetDefaultDBName(path);
        set.Open();
    }

    testsupport::TempDir dir{"qvx-bench"};
    BenchRecordsetHost records{dir.path()};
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
    CEstLineEngine engine(e.host, nullptr, &e.settings);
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
