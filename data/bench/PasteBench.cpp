// Speed of pasting: 5,000 tab-separated text rows into an empty work type of a ~20,000-line estimate,
// and 1,000 into one of a building estimate of about 20,000 and of about 100,000 lines, each beside its
// floor (a raw INSERT of the same rows by one prepared statement); a copied 2,000-line work type with
// three levels into another file. Each run is rolled back.
#include "data/CopyReference.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "platform/db/SqlNames.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/SideBySide.h"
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
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
    CEstItemSet set{records};
    CEstLineEngine engine{host.services(records), nullptr, settings.Est};
};

// Pastes `count` text rows into the empty work type "Empty" of the estimate `description` beside the
// raw INSERT of the same rows.
void PasteTextRowsBesideRawInsert(benchmark::State& state, const std::string& description, int count)
{
    Target t(description);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "名称" + std::to_string(i) + "\t摘要\t" + std::to_string(1 + i % 9) + "\t式\t1,2" +
                std::to_string(i % 10) + "0\t\r\n";
    const long node = t.built.id("Empty");
    const auto rollBack = [&] {
        t.set.Rollback();
        t.set.Requery();
        t.host.m_notices.clear();
    };

    // The floor inserts the rows the paste makes, every column but the counter ListID, in one
    // transaction through one prepared statement; it is rolled back like the paste.
    std::vector<std::string> columns;
    for (const platform::db::ColumnInfo& column : t.set.database()->columns("EstItem"))
        if (column.name != "ListID")
            columns.push_back(platform::db::quotedName(column.name));
    std::string names, placeholders;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        placeholders += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    std::vector<std::vector<platform::db::Value>> rows;
    t.set.BeginTrans();
    t.engine.PasteTextRows(&t.set, node, text, 0, 0);
    {
        auto select =
            t.set.database()->prepare("SELECT " + names + " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        select.bindAll({platform::db::Value(static_cast<std::int64_t>(node))});
        while (select.step()) {
            std::vector<platform::db::Value> row;
            for (int c = 0; c < static_cast<int>(columns.size()); ++c)
                row.push_back(select.column(c));
            rows.push_back(std::move(row));
        }
        select.reset();
    }
    rollBack();
    const std::string copyPath = t.dir.file("floor.qvl").string();
    t.set.database()->copyTo(copyPath);
    auto copy = platform::db::Database::open(copyPath);
    auto insert = copy->prepare("INSERT INTO EstItem (" + names + ") VALUES (" + placeholders + ")");

    const testsupport::TimedRun paste = [&] {
        const double seconds = testsupport::TimeOf([&] {
            t.set.BeginTrans();
            t.engine.PasteTextRows(&t.set, node, text, 0, 0);
        });
        rollBack();
        return seconds;
    };
    const testsupport::TimedRun raw = [&] {
        const double seconds = testsupport::TimeOf([&] {
            copy->BeginTrans();
            for (const auto& row : rows) {
                insert.bindAll(row);
                insert.run();
                insert.reset();
            }
        });
        copy->Rollback();
        return seconds;
    };
    state.counters["rows"] = static_cast<double>(rows.size());
    testsupport::RunSideBySide(state, paste, raw);
}
void PasteFiveThousandTextRows(benchmark::State& state)
{
    PasteTextRowsBesideRawInsert(state, testsupport::LargeEstimateText() + "W Empty\n", 5000);
}
BENCHMARK(PasteFiveThousandTextRows)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// A thousand rows into a building estimate of about 20,000 lines and of about 100,000: the paste costs
// what its rows cost, whatever the size of the file. The empty work type comes first, so that nearly
// every line of the file follows its lines in the record set's order.
void PasteThousandTextRows(benchmark::State& state, int trades)
{
    PasteTextRowsBesideRawInsert(state, "W Empty\n" + testsupport::BuildingEstimateText(trades), 1000);
}
BENCHMARK_CAPTURE(PasteThousandTextRows, building, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(PasteThousandTextRows, building100k, 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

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
