// Speed of an estimate's cover on the estimate of the engine benchmarks (about 20,000 lines in 8
// levels) with a master of 120 items: reading the header, totals and company texts, loading the master
// with the estimate's values laid over it and filling every linked text; and saving one typed value.
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "data/SeedFiles.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kMasterRow = "見積書表紙_B5_横";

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

        // The master grows to 120 items as the layout view would save it: input items, some
        // linked, and linked texts.
        cover::CoverLayout master = repository.LoadStoredLayout(formDb, kMasterRow);
        int order = 2;
        for (int n = 0; master.items.size() < 120; ++n) {
            cover::HCtrlData item;
            item.m_Type = n % 3 == 2 ? 0 : 1;
            item.m_Name = item.m_Type == 1 ? "入力" + std::to_string(n) : std::string();
            item.m_Order = item.m_Type == 1 ? ++order : -1;
            item.m_ItemNo = 200 + n;
            item.m_StrLength = 40;
            item.m_LinkItemNo = n % 5 == 0 ? 1 + n % 21 : 0;
            item.m_LinkMode = item.m_LinkItemNo != 0 ? 2 + n % 2 : 0;
            item.m_Mask = n % 4 == 0 ? "?様" : "";
            master.items.push_back(item);
        }
        repository.SaveLayout(formDb, master);

        cover::CHyosiTablSet source(host);
        source.OpenFile(formDb);
        source.FindName(kMasterRow);
        cover::CHyosiTablSet own(host);
        own.OpenFile(path);
        own.AddNew();
        own.m_HyosiName = "表紙1";
        own.m_MstPath = "見積書表紙";
        own.m_Type = source.m_Type;
        own.m_PaperSize = source.m_PaperSize;
        own.m_Orientation = source.m_Orientation;
        own.Update();
        own.FindName("表紙1");
        tableId = own.m_TableID;
        cover::CopyCoverCells(host, formDb, source.m_TableID, path, tableId);
    }

    cover::CoverLayout load()
    {
        const cover::CoverFieldSnapshot snapshot =
            cover::LoadFieldSnapshot(host, path, settings, settings.PrintParam, 0, false);
        return repository.LoadEstimateCover(path, "表紙1", settings, &snapshot);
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
