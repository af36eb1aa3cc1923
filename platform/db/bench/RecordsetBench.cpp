// Speed of the keyset record set on an estimate-sized table: open with a filter and walk, find by position.
#include "platform/db/CriteriaTranslator.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

using platform::db::Database;
using platform::db::Recordset;
using platform::db::Value;

namespace {

// Rows in the table, an even number: they are split equally between two UpperID values, and the
// benchmarks count on Lines / 2 records for each.
constexpr int Lines = 20000;

std::shared_ptr<Database> makeDatabase(const testsupport::TempDir& dir)
{
    const auto path = dir.file("bench.QV1");
    Database::createFromSeed(path, R"(
CREATE TABLE EstItem (ListID INTEGER PRIMARY KEY AUTOINCREMENT, UpperID INTEGER NOT NULL DEFAULT 0,
  Order1 INTEGER NOT NULL DEFAULT 0, Order2 INTEGER NOT NULL DEFAULT 0, Name1 TEXT DEFAULT '',
  Name2 TEXT DEFAULT '', Suryo1 INTEGER, Tanka1 INTEGER, Kingaku1 INTEGER, Bikou1 TEXT DEFAULT '');
CREATE INDEX EstItemUpper ON EstItem (UpperID, Order1);)");
    auto db = Database::open(path);
    // One transaction around all inserts avoids a commit for each row, which would dominate the
    // set-up time.
    db->BeginTrans();
    auto insert = db->prepare("INSERT INTO EstItem (UpperID, Order1, Name1, Suryo1, Tanka1, Kingaku1) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (int i = 0; i < Lines; ++i) {
        // Row i goes to UpperID 1 or 2 in turn with Order1 = i / 2, so each parent holds the
        // positions 0 to 9999. Row 5, for example, gets UpperID 2 and Order1 2.
        insert.bindAll({Value(1 + (i % 2)), Value(i / 2), Value("名称 " + std::to_string(i)), Value(10000),
                        Value(12340000), Value(12340000)});
        insert.run();
        insert.reset();
    }
    db->CommitTrans();
    return db;
}

void OpenFilteredAndWalk(benchmark::State& state)
{
    // Declared before the database so that it is destroyed after it; the file is released before
    // its directory goes.
    testsupport::TempDir dir("qvx-bench");
    auto db = makeDatabase(dir);
    for (auto _ : state) {
        // A new record set in each iteration puts the cost of opening, filtering and sorting into
        // the measured time, along with the walk.
        Recordset rs;
        rs.open(db, "EstItem", "[UpperID] = 1", "[Order1],[Order2]");
        std::int64_t sum = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            sum += rs.getCurrency("Kingaku1").units() + static_cast<std::int64_t>(rs.getText("Name1").size());
        // Keeps the compiler from dropping the field reads, whose sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    // The filter lets through half of the table, so each iteration counts 10000 records.
    state.SetItemsProcessed(state.iterations() * Lines / 2);
}
BENCHMARK(OpenFilteredAndWalk)->Unit(benchmark::kMillisecond);

void FindByPosition(benchmark::State& state)
{
    testsupport::TempDir dir("qvx-bench");
    auto db = makeDatabase(dir);
    Recordset rs;
    // Opened once, outside the timed loop, so that only FindFirst is measured.
    rs.open(db, "EstItem", "[UpperID] = 1", "[Order1],[Order2]");
    long n = 0;
    for (auto _ : state) {
        // The position runs from 0 to 9999 and starts again, so each search has a matching row
        // while its text differs from the one before.
        const std::string criteria = "[UpperID] = 1 AND [Order1] = " + std::to_string(n++ % (Lines / 2));
        benchmark::DoNotOptimize(rs.FindFirst(criteria));
    }
}
BENCHMARK(FindByPosition)->Unit(benchmark::kMicrosecond);

// The engine's pattern: walk a node's lines and write each one inside a transaction.
void WalkAndEditInTransaction(benchmark::State& state)
{
    testsupport::TempDir dir("qvx-bench");
    auto db = makeDatabase(dir);
    std::int64_t n = 0;
    for (auto _ : state) {
        Recordset rs;
        rs.open(db, "EstItem", "[UpperID] = 2", "[Order1],[Order2]");
        // All edits of one walk share a transaction, so an iteration pays for a single commit.
        db->BeginTrans();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            rs.Edit();
            // The counter runs on across iterations, so a walk writes other numbers than the walk
            // before it: 1 to 10000, then 10001 to 20000.
            rs.setLong("Kingaku1", ++n);
            rs.Update();
        }
        db->CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * Lines / 2);
}
BENCHMARK(WalkAndEditInTransaction)->Unit(benchmark::kMillisecond);

// Translating a criteria of n terms (an OR run of AND pairs) grows linearly with n.
void TranslateLongCriteria(benchmark::State& state)
{
    testsupport::TempDir dir("qvx-bench");
    auto db = makeDatabase(dir);
    // The database serves only to supply the column list; the translated condition is never run,
    // so SQLite's own work stays out of the time.
    const platform::db::CriteriaTranslator translator(db->columns("EstItem"));
    std::string criteria;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        criteria += (i == 0 ? "" : " OR ") + std::string("[UpperID] = 1 AND [Order1] = ") + std::to_string(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.condition(criteria));
    // Hands n to Complexity() below, which fits a growth curve to the times measured for the
    // different sizes.
    state.SetComplexityN(state.range(0));
}
// Runs with 1024, 4096, 16384 and 65536 terms.
BENCHMARK(TranslateLongCriteria)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
