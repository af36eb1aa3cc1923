// Speed of the layout designer on a master of 300 items on A4, made as the designer makes them (texts,
// input fields, lines and rectangles spread over the page, every fifth placed on an earlier item):
// snapping every item to the grid, saving the layout, and placing every item as the paint does.
#include "cover/model/CoverDesign.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

struct Master
{
    Master() { layout = coverbench::MakeDesignMaster(host, host, formDb); }

    testsupport::TempDir dir{"qvx-design-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    std::string formDb = [this] {
        const std::string path = dir.file("FormMst.mdb").string();
        estdata::CreateFromSeed(path, "FormMst.sql");
        return path;
    }();
    cover::CoverLayoutRepository repository{host, host, formDb};
    cover::LayoutRect frame = cover::PageFrame({});
    cover::CoverLayout layout;
};

Master& master()
{
    static Master m;
    return m;
}

// Each run snaps a fresh copy of the layout's items (the copy is part of the time).
void SnapAllItems(benchmark::State& state)
{
    Master& m = master();
    for (auto _ : state) {
        std::vector<cover::HCtrlData> items = m.layout.items;
        cover::SnapAllItems(items, 144, 120, m.frame);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(m.layout.items.size());
}
BENCHMARK(SnapAllItems)->Unit(benchmark::kMicrosecond);

// The layout written back as the window does when it closes: every item's row in one transaction.
void SaveLayout(benchmark::State& state)
{
    Master& m = master();
    int n = 0;
    for (auto _ : state) {
        m.layout.items.front().m_Str = "文字" + std::to_string(++n);
        m.repository.SaveLayout(m.formDb, m.layout);
    }
    state.counters["items"] = static_cast<double>(m.layout.items.size());
}
BENCHMARK(SaveLayout)->Unit(benchmark::kMillisecond);

// Every item's place on the page, as one paint of the layout finds them.
void ResolveEveryItem(benchmark::State& state)
{
    Master& m = master();
    for (auto _ : state) {
        long long sum = 0;
        for (const cover::HCtrlData& item : m.layout.items)
            sum += cover::ResolveRect(item, m.layout.items, m.frame).left;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["items"] = static_cast<double>(m.layout.items.size());
}
BENCHMARK(ResolveEveryItem)->Unit(benchmark::kMicrosecond);

} // namespace
