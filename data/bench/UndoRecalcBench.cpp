// Speed of the whole-file recalculation (with its snapshot) beside its floor, and of one undo step saved
// and restored, on the estimate of data_engine_bench: about 20,000 lines in 8 levels. The recalculation
// is measured at 100,000 lines too, on that estimate five times over (`large100k`) and on a building
// estimate's shape of 10,000 work types (`building100k`, testsupport::BuildingEstimateText). And what
// telling later changes from a step costs: its edited image beside its save, the comparison beside the
// undo it precedes.
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "data/LineMarkTable.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/SideBySide.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

enum class Shape { Large, Large100k, Building100k };

struct Estimate
{
    explicit Estimate(Shape shape)
    {
        path = dir.file("bench.qvl").string();
        settings.Est.WorkPath = path;
        built =
            testsupport::BuildEstimate(path,
                                       shape == Shape::Large       ? testsupport::LargeEstimateText()
                                       : shape == Shape::Large100k ? testsupport::LargeEstimateText(5)
                                                                   : testsupport::BuildingEstimateText(40),
                                       settings.Est);
        host.m_undo = &undo;
        set.SetDefaultDBName(path);
        set.Open();
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    CEstUndoBuf undo{records, &host};
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
    CEstItemSet set{records};
};

Estimate& estimate(Shape shape = Shape::Large)
{
    static std::map<Shape, std::unique_ptr<Estimate>> made;
    std::unique_ptr<Estimate>& e = made[shape];
    if (!e)
        e = std::make_unique<Estimate>(shape);
    return *e;
}

// The floor: the same figures of plain lines recomputed set-based in one transaction on a copy of the
// file: amounts of the plain lines in one UPDATE, the work-type levels from a recursive CTE, then one
// UPDATE ... FROM (... GROUP BY UpperID) per level from the deepest up. Rows are written only where a
// figure changes, as the engine does. Amounts round half up to whole units (the new-file default).
class SetBasedRecalc
{
public:
    explicit SetBasedRecalc(const std::string& path) : m_db(platform::db::Database::open(path))
    {
        m_db->execute(
            "CREATE TEMP TABLE IF NOT EXISTS Levels (id INTEGER PRIMARY KEY, depth INTEGER NOT NULL)");
        const std::string workType =
            "(LineFlag3 & " + std::to_string(kMarkHasDetails) + ") = " + std::to_string(kMarkHasDetails);
        const auto amount = [](const std::string& product) {
            return "(CASE WHEN " + product + " >= 0 THEN ((" + product +
                   ") / 10000 + 5000) / 10000 ELSE -((-(" + product +
                   ") / 10000 + 5000) / 10000) END) * 10000";
        };
        const std::string plain1 = amount("IFNULL(Suryo1, 0) * IFNULL(Tanka1, 0)");
        const std::string plain2 =
            amount("IFNULL(NULLIF(IFNULL(Suryo2, 0), 0), IFNULL(Suryo1, 0)) * IFNULL(Tanka2, 0)");
        m_plain = m_db->prepare("UPDATE EstItem SET Kingaku1 = " + plain1 + ", Kingaku2 = " + plain2 +
                                " WHERE NOT " + workType + " AND Code IS NOT '_Top' AND (Kingaku1 IS NOT " +
                                plain1 + " OR Kingaku2 IS NOT " + plain2 + ")");
        m_clearLevels = m_db->prepare("DELETE FROM temp.Levels");
        m_levels = m_db->prepare(
            "WITH RECURSIVE tree(id, depth) AS (SELECT ListID, 0 FROM EstItem WHERE Code = '_Top' UNION "
            "SELECT e.ListID, t.depth + 1 FROM EstItem e JOIN tree t ON e.UpperID = t.id WHERE " +
            workType + " AND t.depth < 64) INSERT OR REPLACE INTO temp.Levels SELECT id, depth FROM tree");
        m_deepest = m_db->prepare("SELECT MAX(depth) FROM temp.Levels");
        const std::string node1 = amount("IFNULL(EstItem.Suryo1, 0) * s.a1");
        const std::string node2 =
            amount("IFNULL(NULLIF(IFNULL(EstItem.Suryo2, 0), 0), IFNULL(EstItem.Suryo1, 0)) * s.a2");
        const std::string kingaku1 = "CASE WHEN EstItem.Code = '_Top' THEN s.a1 ELSE " + node1 + " END";
        const std::string kingaku2 = "CASE WHEN EstItem.Code = '_Top' THEN s.a2 ELSE " + node2 + " END";
        m_level = m_db->prepare(
            "UPDATE EstItem SET Tanka1 = s.a1, Tanka2 = s.a2, Kingaku1 = " + kingaku1 +
            ", Kingaku2 = " + kingaku2 +
            " FROM (SELECT UpperID AS node, IFNULL(SUM(Kingaku1), 0) AS a1, IFNULL(SUM(Kingaku2), 0) AS a2 "
            "FROM EstItem WHERE "
            "UpperID IN (SELECT id FROM temp.Levels WHERE depth = ?1) GROUP BY UpperID) AS s "
            "WHERE EstItem.ListID = s.node AND (EstItem.Tanka1 IS NOT s.a1 OR EstItem.Tanka2 IS NOT s.a2 OR "
            "EstItem.Kingaku1 IS NOT " +
            kingaku1 + " OR EstItem.Kingaku2 IS NOT " + kingaku2 + ")");
    }

    void run()
    {
        m_db->BeginTrans();
        m_plain.run();
        m_plain.reset();
        m_clearLevels.run();
        m_clearLevels.reset();
        m_levels.run();
        m_levels.reset();
        m_deepest.step();
        const std::int64_t deepest = m_deepest.columnInt64(0);
        m_deepest.reset();
        for (std::int64_t depth = deepest; depth >= 0; --depth) {
            m_level.bindAll({platform::db::Value(depth)});
            m_level.run();
            m_level.reset();
        }
        m_db->CommitTrans();
    }

private:
    std::shared_ptr<platform::db::Database> m_db;
    platform::db::Statement m_plain, m_clearLevels, m_levels, m_deepest, m_level;
};

// The page faults of the process so far (minor: fresh memory the kernel maps and zeroes).
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void RecalculateWholeFileWithSnapshot(benchmark::State& state, Shape shape)
{
    Estimate& e = estimate(shape);
    CEstLineEngine engine(e.host.services(e.records), nullptr, e.settings.Est);
    const std::string copyPath = e.dir.file("floor.qvl").string();
    e.set.database()->copyTo(copyPath);
    SetBasedRecalc floor(copyPath);
    std::vector<double> faults;
    const testsupport::TimedRun recalc = [&] {
        e.host.m_busyNodes.clear();
        const long before = PageFaults();
        const double seconds = testsupport::TimeOf([&] { engine.RecalcAll(); });
        faults.push_back(static_cast<double>(PageFaults() - before));
        return seconds;
    };
    const testsupport::TimedRun raw = [&] { return testsupport::TimeOf([&] { floor.run(); }); };
    testsupport::RunSideBySide(state, recalc, raw);
    // Fresh memory a run touches: it grows with the lines at most (a run that mapped its lines' room
    // anew each time would fault on every page of it).
    const auto lines = e.set.database()->queryValue("SELECT count(*) FROM EstItem")->toInt64();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["faults"] = testsupport::Median(faults);
    state.counters["faults_per_1000_lines"] =
        testsupport::Median(faults) * 1000.0 / static_cast<double>(lines);
}
BENCHMARK_CAPTURE(RecalculateWholeFileWithSnapshot, large, Shape::Large)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(RecalculateWholeFileWithSnapshot, large100k, Shape::Large100k)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(RecalculateWholeFileWithSnapshot, building100k, Shape::Building100k)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// The snapshot alone, the part of the recalculation that copies the file into the undo database.
void SaveWholeFileSnapshot(benchmark::State& state)
{
    Estimate& e = estimate();
    for (auto _ : state)
        e.undo.SaveFileSnapshot(e.path);
}
BENCHMARK(SaveWholeFileSnapshot)->Unit(benchmark::kMillisecond);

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

// What the undo command needs to tell changes made after a step: the step's edited image, taken when
// the step's edit ends, beside its floor, the saving of the step itself (the same tables copied into
// the undo database), on the 20,000 lines.
void EditedImageOfAStepBesideItsSave(benchmark::State& state)
{
    Estimate& e = estimate();
    const long node = e.built.id("L8");
    const std::string key = std::to_string(node);
    e.undo.SaveUndoStepById(&e.set, e.path, node, 0);
    int kind = 0;
    int step = 0;
    e.undo.GetLastUndoStepById(e.path, node, &kind, &step);
    const testsupport::TimedRun image = [&] {
        return testsupport::TimeOf([&] { e.undo.StepEdited(&e.set, e.path, kind, step); });
    };
    const testsupport::TimedRun save = [&] {
        const double seconds = testsupport::TimeOf([&] { e.undo.SaveUndoStepById(&e.set, e.path, node, 0); });
        int k = 0;
        int n = 0;
        if (e.undo.GetLastUndoStepById(e.path, node, &k, &n))
            e.undo.DropUndoStep(e.path, key, k, n);
        return seconds;
    };
    testsupport::RunSideBySide(state, image, save);
    e.undo.DropUndoStep(e.path, key, kind, step);
}
// A count of runs, not a time: the image as a watch takes a fraction of a millisecond, and each run
// saves a step besides.
BENCHMARK(EditedImageOfAStepBesideItsSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The question before an undo when the file was written since the step (a list's cursor position
// stored: nothing a user typed), so the image is compared row by row, beside the undo it precedes.
void ComparisonBeforeAnUndoBesideTheUndo(benchmark::State& state)
{
    Estimate& e = estimate();
    const long node = e.built.id("L8");
    std::vector<double> compares;
    std::vector<double> undos;
    for (auto _ : state) {
        state.PauseTiming();
        e.undo.SaveUndoStepById(&e.set, e.path, node, 0);
        int kind = 0;
        int step = 0;
        e.undo.GetLastUndoStepById(e.path, node, &kind, &step);
        e.undo.StepEdited(&e.set, e.path, kind, step);
        e.set.database()->execute("UPDATE TreeData SET CurPos_y = CurPos_y + 1 WHERE KosyuID = ?1", {node});
        state.ResumeTiming();
        bool changed = true;
        compares.push_back(
            testsupport::TimeOf([&] { changed = e.undo.ChangedSinceStep(&e.set, e.path, "_ALL"); }));
        undos.push_back(testsupport::TimeOf([&] { e.undo.UndoById(&e.set, e.path, node); }));
        if (changed)
            state.SkipWithError("a cursor position was taken for a change");
        state.SetIterationTime(compares.back());
    }
    state.counters["op_ms"] = testsupport::Median(compares) * 1000;
    state.counters["floor_ms"] = testsupport::Median(undos) * 1000;
    state.counters["ratio"] = testsupport::Median(compares) / testsupport::Median(undos);
}
BENCHMARK(ComparisonBeforeAnUndoBesideTheUndo)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

} // namespace

BENCHMARK_MAIN();
