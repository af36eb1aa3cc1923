// Filter, find and sort texts. Properties: a text that translates gives SQL that SQLite accepts
// (short of its own size limits), with exactly one placeholder per parameter, and that runs.
#include "fuzz/FuzzSupport.h"
#include "platform/db/CriteriaTranslator.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <sqlite3.h>

namespace {

using platform::db::Database;

// The rows cover values that conditions and sort orders treat differently: NULL and negative
// amounts, a quote inside a name, the LIKE wildcards % and _, and blobs. The column "Select" is an
// SQL keyword, so SQL that names it is accepted only when the name is quoted.
constexpr const char* kSeed = R"sql(
CREATE TABLE EstItem (
  ListID INTEGER PRIMARY KEY AUTOINCREMENT,
  UpperID INTEGER NOT NULL DEFAULT 0,
  Order1 INTEGER NOT NULL DEFAULT 0,
  Name1 TEXT COLLATE NOCASE DEFAULT '',
  Suryo1 INTEGER,
  "Select" INTEGER DEFAULT 0,
  KakeFlag1 TEXT DEFAULT ' ',
  Data BLOB
);
INSERT INTO EstItem (UpperID, Order1, Name1, Suryo1, "Select", Data) VALUES
  (1, 0, 'alpha', 10000, 0, x'00'), (1, 1, 'it''s', NULL, 1, NULL), (2, 0, '50%_off', -5000, -1, x'41');
)sql";

// Built once and shared by all inputs. The columns are read a single time, which holds because the
// statements run here are SELECTs that leave the schema and rows as seeded.
struct Fixture
{
    std::shared_ptr<Database> db;
    std::vector<platform::db::ColumnInfo> columns;

    Fixture()
    {
        const auto path = fuzz::scratchFolder() / "criteria.QV1";
        Database::createFromSeed(path, kSeed);
        db = Database::open(path);
        columns = db->columns("EstItem");
    }
};

// SQLite's own limits on what a statement may hold; everything else is a fault of the translation.
bool isSizeLimit(std::string_view message)
{
    for (std::string_view limit :
         {"parser stack overflow", "Expression tree is too large", "too many SQL variables", "too many terms",
          "string or blob too big", "LIKE or GLOB pattern too complex"})
        if (message.find(limit) != std::string_view::npos)
            return true;
    return false;
}

void run(Fixture& f, const std::string& sql, const std::vector<platform::db::Value>& params)
{
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(f.db->handle(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK) {
        // Copied before the finalize, since SQLite owns this text and later calls on the
        // connection may overwrite it.
        const std::string message = sqlite3_errmsg(f.db->handle());
        sqlite3_finalize(raw);
        if (!isSizeLimit(message))
            std::fprintf(stderr, "rejected SQL: %s\n%s\n", message.c_str(), sql.c_str());
        FUZZ_CHECK(isSizeLimit(message));
        return;
    }
    // SQLite reports the highest parameter index, which equals the number of placeholders while
    // each is a plain "?"; a numbered "?5" alone would count as 5.
    FUZZ_CHECK(sqlite3_bind_parameter_count(raw) == static_cast<int>(params.size()));
    sqlite3_finalize(raw);
    try {
        // Prepared again through the wrapper, so binding and stepping take the Database path; the
        // raw statement served only for the error text and the count.
        auto statement = f.db->prepare(sql);
        statement.bindAll(params);
        // Stepping to the end makes SQLite evaluate the expression on the rows, where limits such
        // as an overlong LIKE pattern first show.
        while (statement.step()) {
        }
        statement.reset();
    } catch (const platform::db::DbException& e) {
        FUZZ_CHECK(isSizeLimit(e.description()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::db::CriteriaTranslator translator(f.columns);
    try {
        const platform::db::SqlCondition condition = translator.condition(text);
        // An empty condition would leave a bare WHERE, which SQLite rejects.
        if (!condition.sql.empty())
            run(f, "SELECT rowid FROM EstItem WHERE " + condition.sql, condition.params);
    } catch (const platform::db::DbException& e) {
        // run handles the exceptions of its own statement, so this sees the translator's refusals,
        // which must carry one of these two numbers.
        FUZZ_CHECK(e.number() == 3075 || e.number() == 3070);
    }
    // Tried separately, so a text refused as a filter is still tested as a sort order. No
    // parameters are passed, so a placeholder in the order fails the count check in run.
    try {
        const std::string order = translator.orderBy(text);
        if (!order.empty())
            run(f, "SELECT rowid FROM EstItem ORDER BY " + order, {});
    } catch (const platform::db::DbException& e) {
        FUZZ_CHECK(e.number() == 3075 || e.number() == 3070);
    }
    return 0;
}
