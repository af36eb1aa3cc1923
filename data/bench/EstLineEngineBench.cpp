// Speed of the line engine on an estimate of about 20,000 lines in 8 levels: storing one changed line
// at the deepest level with the climb to "_Top" and the commit, beside its floor (a raw one-row UPDATE
// and COMMIT on a copy of the same file, opened with the same pragmas), recalculating a 2,000-line work
// type, and a mark command on that work type (its node settled, the change climbed, committed).
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/SideBySide.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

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
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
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

void StoreDeepLineWithClimbAndCommit(benchmark::State& state)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const long lineId = e.built.id("d1000");
    long quantity = 1;
    const testsupport::TimedRun store = [&] {
        e.host.m_notices.clear();
        return testsupport::TimeOf([&] {
            e.set.BeginTrans();
            e.set.FindFirst("[ListID]=" + std::to_string(lineId));
            CEstItemData line;
            line.LoadFromSet(&e.set);
            quantity = quantity % 9 + 1;
            line.m_Suryo1 = platform::Currency::fromWhole(quantity);
            AmountDelta delta;
            engine.StoreRow(&e.set, &line, &delta, CEstLineEngine::Propagate::ToTop);
            e.set.CommitTrans();
        });
    };

    // The floor: the same line's quantity and amount written by one prepared UPDATE and committed.
    const std::string copyPath = e.dir.file("floor.qvl").string();
    e.set.database()->copyTo(copyPath);
    auto copy = platform::db::Database::open(copyPath);
    auto update = copy->prepare("UPDATE EstItem SET Suryo1 = ?1, Kingaku1 = ?2 WHERE ListID = ?3");
    long floorQuantity = 1;
    const testsupport::TimedRun raw = [&] {
        floorQuantity = floorQuantity % 9 + 1;
        return testsupport::TimeOf([&] {
            copy->BeginTrans();
            update.bindAll({platform::db::Value(floorQuantity * 10000),
                            platform::db::Value(floorQuantity * 1000000),
                            platform::db::Value(static_cast<std::int64_t>(lineId))});
            update.run();
            update.reset();
            copy->CommitTrans();
        });
    };
    testsupport::RunSideBySide(state, store, raw);
}
BENCHMARK(StoreDeepLineWithClimbAndCommit)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RecalculateWorkTypeOf2000Lines(benchmark::State& state)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const long node = e.built.id("L8");
    CEstItemSet lines(e.records);
    lines.SetDefaultDBName(e.path);
    lines.SetUpperIDFilter(node);
    lines.Open();
    for (auto _ : state) {
        CEstLineEngine::ScopedViewUpdate quiet(engine, 0);
        lines.BeginTrans();
        engine.ClearTotals();
        int count = 0;
        for (lines.MoveFirst(); !lines.IsEOF(); lines.MoveNext()) {
            engine.RecalcCurrentRow(&lines);
            ++count;
        }
        const platform::Currency total1 = engine.RunningTotals().m_Amount1;
        const platform::Currency total2 = engine.RunningTotals().m_Amount2;
        e.set.FindFirst("[ListID]=" + std::to_string(node));
        const platform::Currency change1 = total1 - e.set.m_Tanka1;
        const platform::Currency change2 = total2 - e.set.m_Tanka2;
        e.set.MoveFirst();
        engine.PropagateToParent(&e.set, node, change1, change2);
        lines.CommitTrans();
        state.counters["lines"] = count;
    }
}
BENCHMARK(RecalculateWorkTypeOf2000Lines)->Unit(benchmark::kMillisecond);

// One mark command as the detail view runs it: 単価設定 over three lines in the middle of the 2,000
// lines of L8, or 設定取消 of that range, alternately; each settles the node and climbs to "_Top".
void MarkCommandOnWorkTypeOf2000Lines(benchmark::State& state)
{
    Estimate& e = estimate();
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const long node = e.built.id("L8");
    bool on = false;
    for (auto _ : state) {
        on = !on;
        e.set.BeginTrans();
        AmountDelta delta;
        if (on) {
            AmountDelta end;
            engine.SetUnitPriceStart(&e.set, node, 1000, &delta, 1, 0);
            engine.SetUnitPriceEnd(&e.set, node, 1002, &end, 1, 0);
            delta.Add(end);
        } else {
            engine.ClearRowMarks(&e.set, node, 1000, 1002, &delta, CEstLineEngine::RangeLines::Clear);
        }
        engine.PropagateToParent(&e.set, node, delta.m_change1, delta.m_change2);
        e.set.CommitTrans();
        e.host.m_notices.clear();
    }
}
BENCHMARK(MarkCommandOnWorkTypeOf2000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
