// Speed of the layout designer on a master of 300 items on A4, made as the designer makes them (texts,
// input fields, lines and rectangles spread over the page, every fifth placed on an earlier item):
// snapping every item to the grid, saving the layout, and placing every item as the paint does.
#include "cover/model/CoverDesign.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "data/SeedFiles.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kMaster = "設計300_A4_縦";
constexpr int kItems = 300;

struct Master
{
    Master()
    {
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        cover::CreateMaster(host, formDb, kMaster);
        layout = repository.LoadStoredLayout(formDb, kMaster);
        const int kinds[] = {cover::kItemText, cover::kItemInput, cover::kItemLine, cover::kItemRect};
        for (int n = 0; n < kItems; ++n) {
            // A 12 x 25 grid over the printable area, a little off the grid as the mouse leaves items.
            const cover::LayoutPoint p{400 + (n % 12) * 930 + n % 7, -(400 + (n / 12) * 640 + n % 5)};
            cover::HCtrlData item = cover::NewItem(kinds[n % 4], p);
            item.m_ItemNo = cover::NextItemNo(layout.items);
            if (item.m_Type == cover::kItemInput) {
                item.m_Order = n / 4 + 1;
                item.m_Name = "入力" + std::to_string(n);
            } else if (item.m_Type == cover::kItemText && n % 8 == 0) {
                item.m_Name = "文字" + std::to_string(n);
            }
            if (n % 5 == 4) // on the item before it, 100 twips right and below
                cover::ChangePosition(item, 2, 0, layout.items.back().m_ItemNo, layout.items, frame);
            layout.items.push_back(item);
        }
        repository.SaveLayout(formDb, layout);
    }

    testsupport::TempDir dir{"qvx-design-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    std::string formDb = dir.file("FormMst.mdb").string();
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
        cover::SnapAllItems(items, 144, 120);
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
