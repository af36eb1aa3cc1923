// Small estimate-like table in a fresh database file for the database tests.
#pragma once

#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

#include <memory>
#include <string>

namespace dbtest {

// Sets up what each database test starts from: the schema and rows below go into a new file in a
// temporary folder, which is then opened through one shared connection. AUTOINCREMENT numbers the
// rows 1 to 6 in the order listed, and tests rely on those keys.
inline constexpr const char* Seed = R"sql(
CREATE TABLE EstItem (
  ListID INTEGER PRIMARY KEY AUTOINCREMENT,
  UpperID INTEGER NOT NULL DEFAULT 0,
  Order1 INTEGER NOT NULL DEFAULT 0,
  Order2 INTEGER NOT NULL DEFAULT 0,
  Name1 TEXT COLLATE NOCASE DEFAULT '',
  Suryo1 INTEGER,
  "Select" INTEGER DEFAULT 0,
  SyokeiListID INTEGER DEFAULT -1,
  KakeFlag1 TEXT DEFAULT ' ',
  Data BLOB
);
CREATE INDEX EstItemUpper ON EstItem (UpperID, Order1);
CREATE TABLE Names (Name TEXT PRIMARY KEY COLLATE NOCASE, Num INTEGER);
)sql";

// Rows: (UpperID, Order1, Name1, Suryo1 or NULL, Select)
inline constexpr const char* Rows = R"sql(
INSERT INTO EstItem (UpperID, Order1, Name1, Suryo1, "Select") VALUES
  (1, 0, 'alpha', 10000, 0),
  (1, 1, 'it''s', NULL, 1),
  (1, 2, 'Beta', 25000, 0),
  (2, 0, 'gamma', 0, 1),
  (2, 1, 'delta', -5000, 0),
  (1, 3, '50%_off', 30000, -1);
)sql";

struct DbFixture
{
    // Declared before path, which is built from it, and destroyed after db, so the fixture's hold
    // on the connection ends first.
    testsupport::TempDir dir{"qvx-db"};
    std::filesystem::path path = dir.file("est.QV1");
    std::shared_ptr<platform::db::Database> db;

    DbFixture()
    {
        // The schema has to precede the rows that go into it.
        platform::db::Database::createFromSeed(path, std::string(Seed) + Rows);
        db = platform::db::Database::open(path);
    }
};

} // namespace dbtest
