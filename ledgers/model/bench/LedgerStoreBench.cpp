// Speed of the two ledgers' stores on ledger files made from the shipped seeds: a unit ledger of
// 2,000 units (load, save, the code search of one key), a word group of 5,000 words (load, save) and
// the groups dialog's write-back over 50 groups (10 dropped, 10 made).
#include "data/SeedFiles.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/UnitLedgerModel.h"
#include "ledgers/model/WordLedgerModel.h"
#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace ledgers;

// Times loading, saving, searching and group editing on real ledger files in a temporary folder.
// One shared fixture fills the files through short-lived stores and then loads the two models,
// whose state the benchmarks reuse from one to the next. ApplyGroupEdits50 replaces the word
// groups altogether, so it is registered last, after the word benchmarks that need the 5,000-word
// list.
struct Ledgers
{
    Ledgers()
    {
        estdata::CreateFromSeed(UnitLedgerPath(dir.path()), kUnitLedgerDatabaseSeed);
        estdata::CreateFromSeed(WordLedgerPath(dir.path()), kWordLedgerDatabaseSeed);
        std::vector<UnitEntry> entries;
        for (int i = 0; i < 2000; ++i)
            entries.push_back(NormalisedUnit(std::to_string(i % 1000), i % 2 ? "平方米" : "m2"));
        UnitStore(UnitLedgerPath(dir.path())).SaveUnits(entries);
        units.LoadUnits();

        std::vector<std::string> list;
        for (int i = 0; i < 5000; ++i)
            list.push_back("外部足場 " + std::to_string(i));
        // Replaces the words in table "1", which the seed must already provide, since SaveWords
        // creates no table.
        WordStore(WordLedgerPath(dir.path())).SaveWords(1, list, 0);
        words.LoadGroups();
    }

    // The folder is declared first because the models' paths come from it; it is also destroyed
    // last, after the models.
    testsupport::TempDir dir{"qvx-ledger-bench"};
    framework::ScriptedPrompter prompter;
    UnitLedgerModel units{UnitLedgerPath(dir.path()), prompter};
    WordLedgerModel words{WordLedgerPath(dir.path()), prompter};
};

Ledgers& ledgers()
{
    // Built on the first call and shared from then on, so a change made by one benchmark is seen
    // by the next.
    static Ledgers l;
    return l;
}

void UnitLoad2000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgers().units.LoadUnits());
}
BENCHMARK(UnitLoad2000)->Unit(benchmark::kMillisecond);

void UnitSave2000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgers().units.SaveUnits());
}
BENCHMARK(UnitSave2000)->Unit(benchmark::kMillisecond);

void UnitCodeSearchPerKey(benchmark::State& state)
{
    // A code near the end of the list: the search walks nearly every entry.
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgers().units.FindCode("999"));
}
BENCHMARK(UnitCodeSearchPerKey)->Unit(benchmark::kMicrosecond);

void WordLoad5000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgers().words.LoadWords());
}
BENCHMARK(WordLoad5000)->Unit(benchmark::kMillisecond);

void WordSave5000(benchmark::State& state)
{
    // Writes back the rows the model holds, so the list keeps its size from one iteration to the
    // next.
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgers().words.SaveWords(0));
}
BENCHMARK(WordSave5000)->Unit(benchmark::kMillisecond);

void ApplyGroupEdits50(benchmark::State& state)
{
    Ledgers& l = ledgers();
    const std::filesystem::path path = WordLedgerPath(l.dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        // 50 groups of 20 words each.
        auto db = platform::db::Database::open(path);
        std::string sql = "DELETE FROM GRPDATA;";
        // These are the seed's group tables. They must go along with the GRPDATA rows, or a new
        // group given the same id would fail at CREATE TABLE.
        for (const auto& table : {"1", "2", "3", "4"})
            sql += std::string("DROP TABLE IF EXISTS \"") + table + "\";";
        db->executeScript(sql);
        WordStore store(path);
        std::vector<WordGroup> edited;
        for (int i = 0; i < 50; ++i)
            edited.push_back({kNewGroup, "グループ" + std::to_string(i)});
        // With an empty loaded list nothing is dropped and all 50 groups are inserted; the
        // returned ids name the tables to fill.
        const std::vector<std::int64_t> ids = store.ApplyGroupEdits({}, edited, 0);
        for (std::int64_t id : ids)
            store.SaveWords(id, std::vector<std::string>(20, "養生"), 0);
        // The model must know the 50 new ids as its current groups, or the edit below would not
        // treat them as existing.
        l.words.LoadGroups();
        // Drop every fifth group, rename the rest, add 10.
        edited.clear();
        // Leaves out i = 0, 5, ... 45, so 40 groups are kept; with the 10 new ones edited holds 50
        // again.
        for (int i = 0; i < 50; ++i)
            if (i % 5 != 0)
                edited.push_back({ids[static_cast<std::size_t>(i)], "改名" + std::to_string(i)});
        for (int i = 0; i < 10; ++i)
            edited.push_back({kNewGroup, "新規" + std::to_string(i)});
        state.ResumeTiming();

        // Row 3 of edited is the group made with i = 4, an existing one, so it is marked and
        // reopened.
        benchmark::DoNotOptimize(l.words.ApplyGroupEdits(edited, 3));

        state.PauseTiming();
        // The model has reloaded its groups, new ones included, so this removes every remaining
        // word table before the next round gives out ids again.
        for (const WordGroup& group : l.words.groups().groups())
            db->execute("DROP TABLE IF EXISTS \"" + GroupTableName(*group.id) + "\"");
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// which leaves out the much longer preparation.
BENCHMARK(ApplyGroupEdits50)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
