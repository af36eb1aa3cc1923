// Database files: opening and its errors, shared connections, nested transactions, atomic copies.
#include "platform/db/Database.h"

#include "platform/db/DbException.h"
#include "platform/db/RowImage.h"
#include "platform/db/tests/DbFixture.h"
#include "testsupport/FileModes.h"
#include "testsupport/Unprivileged.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::db::Database;
using platform::db::DbException;
using platform::db::OpenMode;
using platform::db::Value;

namespace {

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbException& e) {
        return e.number();
    }
    return 0;
}

std::int64_t count(Database& db, const char* table = "Names")
{
    return db.queryValue(std::string("SELECT count(*) FROM ") + table)->toInt64();
}

std::size_t filesIn(const fs::path& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct DatabaseTest : dbtest::DbFixture, ::testing::Test
{
};

TEST_F(DatabaseTest, OpenReportsDaoNumbers)
{
    writeFile(dir.file("empty.QV1"), "");
    writeFile(dir.file("text.QV1"), std::string(4096, 'x'));
    fs::create_directory(dir.file("folder.QV1"));
    struct Case
    {
        const char* name;
        int number;
    };
    for (const Case& c : {Case{"missing.QV1", 3024}, Case{"empty.QV1", 3049}, Case{"text.QV1", 3049},
                          Case{"folder.QV1", 3051}}) {
        EXPECT_EQ(errorOf([&] { Database::open(dir.file(c.name)); }), c.number) << c.name;
        EXPECT_EQ(errorOf([&] { Database::open(dir.file(c.name), OpenMode::ReadOnly); }), c.number) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir.file("missing.QV1"))); // never created by open

    try {
        Database::open(dir.file("missing.QV1"));
    } catch (const DbException& e) {
        EXPECT_NE(e.description().find("missing.QV1"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(" No.3024"), std::string::npos);
    }
}

TEST_F(DatabaseTest, ReadOnlyFilesAndMode)
{
    testsupport::UnprivilegedRun run; // root may write a read-only file
    if (run.asRoot())
        return run.runChild();
    const fs::path copy = dir.file("ro.QV1");
    db->copyTo(copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(errorOf([&] { Database::open(copy); }), 3051);
    auto ro = Database::open(copy, OpenMode::ReadOnly);
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_EQ(count(*ro), 0);
    EXPECT_EQ(errorOf([&] { ro->execute("INSERT INTO Names VALUES ('a', 1)"); }), 3027);
    ro->BeginTrans(); // a transaction to read in is fine
    ro->Rollback();
    // A read-only request is served by an existing read-write connection.
    EXPECT_EQ(Database::open(path, OpenMode::ReadOnly).get(), db.get());
}

TEST_F(DatabaseTest, SameFileSameConnectionUntilReleased)
{
    auto other = Database::open(dir.path() / "." / "est.QV1");
    EXPECT_EQ(other.get(), db.get());
    fs::create_symlink(path, dir.file("link.QV1"));
    EXPECT_EQ(Database::open(dir.file("link.QV1")).get(), db.get());
    other.reset();
    db.reset();
    auto fresh = Database::open(path);
    EXPECT_EQ(count(*fresh, "EstItem"), 6);
}

// A file deleted or replaced under an open connection: the connection says so, and an open of the
// path gets the file now there instead of the one nobody opens again.
TEST_F(DatabaseTest, AConnectionWhoseFileMovedIsNotHandedOutAgain)
{
    EXPECT_FALSE(db->hasMoved());
    const struct
    {
        const char* how;
        std::function<void()> move;
    } cases[] = {
        {"deleted, then made again", [&] { fs::remove(path); }},
        {"replaced by a rename",
         [&] {
             Database::createFromSeed(dir.file("other.QV1"), "CREATE TABLE EstItem (x);");
             fs::rename(dir.file("other.QV1"), path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto held = Database::open(path);
        c.move();
        EXPECT_TRUE(held->hasMoved());
        if (!fs::exists(path)) {
            EXPECT_EQ(errorOf([&] { Database::open(path); }), 3024);
            Database::createFromSeed(path, "CREATE TABLE EstItem (x);");
        }
        auto now = Database::open(path);
        EXPECT_NE(now.get(), held.get());
        EXPECT_FALSE(now->hasMoved());
        EXPECT_EQ(count(*now, "EstItem"), 0);
        EXPECT_EQ(Database::open(path).get(), now.get()); // the new connection is shared as usual
        db.reset();
    }
}

// A statement that waits in vain for another connection's lock names the file it could not use: a
// write under a reader's lock, and a read of a row under a writer's.
TEST_F(DatabaseTest, AFileInUseIsNamedInTheError)
{
    const auto expectInUse = [&](const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << "used under another connection's lock";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), 3045);
            EXPECT_NE(e.description().find("'" + fs::canonical(path).string() + "' は使用中のため"),
                      std::string::npos)
                << e.description();
        }
    };
    db->setBusyTimeout(50);
    {
        const platform::db::ReadLock reader(path);
        ASSERT_TRUE(reader.held());
        db->BeginTrans();
        db->execute("UPDATE EstItem SET Suryo1 = 1");
        expectInUse([&] { db->CommitTrans(); });
        db->Rollback();
    }
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    expectInUse([&] { db->queryValue("SELECT count(*) FROM EstItem"); });
    sqlite3_close(writer);
}

TEST_F(DatabaseTest, NestedTransactionsRollBackTheirOwnLevel)
{
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(errorOf([&] { db->Rollback(); }), 3034);

    db->BeginTrans();
    db->execute("INSERT INTO Names VALUES (?1, ?2)", {Value("outer"), Value(1)});
    db->BeginTrans();
    db->execute("INSERT INTO Names VALUES (?1, ?2)", {Value("inner"), Value(2)});
    db->BeginTrans();
    db->execute("INSERT INTO Names VALUES (?1, ?2)", {Value("innermost"), Value(3)});
    db->CommitTrans(); // into the middle level
    EXPECT_EQ(db->transactionDepth(), 2);
    db->Rollback(); // takes inner and innermost
    EXPECT_EQ(db->transactionDepth(), 1);
    EXPECT_EQ(count(*db), 1);
    db->CommitTrans();
    EXPECT_EQ(db->transactionDepth(), 0);

    db->BeginTrans();
    db->execute("DELETE FROM Names");
    db->BeginTrans();
    db->Rollback();
    db->Rollback();
    EXPECT_EQ(count(*db), 1);
    EXPECT_EQ(db->queryValue("SELECT Name FROM Names")->toText(), "outer");
}

TEST_F(DatabaseTest, ConstraintFailuresMapToDaoNumbers)
{
    db->execute("INSERT INTO Names VALUES ('Key', 1)");
    EXPECT_EQ(errorOf([&] { db->execute("INSERT INTO Names VALUES ('KEY', 2)"); }), 3022); // NOCASE key
    EXPECT_EQ(errorOf([&] { db->execute("INSERT INTO EstItem (UpperID) VALUES (NULL)"); }), 3314);
    EXPECT_EQ(errorOf([&] { db->execute("SELECT * FROM Nowhere"); }), 3078);
    EXPECT_EQ(errorOf([&] { db->execute("SELEKT 1"); }), 3000);
    EXPECT_EQ(errorOf([&] { db->execute("DELETE FROM Names WHERE Num = 5; DROP TABLE EstItem"); }), 3000);
    EXPECT_TRUE(db->tableExists("EstItem"));
    EXPECT_EQ(count(*db), 1);
}

TEST_F(DatabaseTest, CopyToGivesAnEqualIntactFileAndNeverAHalfOne)
{
    db->execute("INSERT INTO Names VALUES ('copied', 1)");
    const fs::path target = dir.file("backup.QV1");
    writeFile(target, "old contents");
    const std::size_t before = filesIn(dir.path());
    db->copyTo(target);
    EXPECT_EQ(filesIn(dir.path()), before); // no temporary file left behind
    {
        auto copy = Database::open(target);
        EXPECT_TRUE(copy->integrityCheck());
        EXPECT_EQ(count(*copy), 1);
        EXPECT_EQ(count(*copy, "EstItem"), 6);
    }

    // Inside a transaction the state is not committed: refused, target untouched.
    db->BeginTrans();
    db->execute("DELETE FROM EstItem");
    EXPECT_EQ(errorOf([&] { db->copyTo(target); }), 3251);
    db->Rollback();
    EXPECT_EQ(count(*Database::open(target), "EstItem"), 6);

    // Never over a file that is open in this process, nor into a missing folder.
    EXPECT_EQ(errorOf([&] { db->copyTo(path); }), 3045);
    EXPECT_EQ(errorOf([&] { db->copyTo(dir.file("nofolder/x.QV1")); }), 3051);
}

// A writer that has begun to write its transaction into the file (its cache spilled) holds it: the
// file alone is no committed state then, and its journal (copied now, as a writer killed at this point
// leaves it) holds what rolls it back.
void spillUncommittedWrites(Database& writer)
{
    writer.execute("PRAGMA cache_size = 10");
    writer.BeginTrans();
    writer.execute("UPDATE EstItem SET Name1 = 'uncommitted'");
    writer.execute("CREATE TABLE Filler (b BLOB)");
    for (int i = 0; i < 200; ++i)
        writer.execute("INSERT INTO Filler VALUES (randomblob(4000))");
}

// The file and the journal of a writer that ended in the middle of its transaction: a reader's lock
// finds the journal, a copy of the pair rolls back to the last committed content, and a file renamed
// over the left one does not take that journal for its own.
TEST_F(DatabaseTest, AJournalLeftByAWriterIsFoundUnderAReadersLockAndRolledBackIntoItsOwnFileOnly)
{
    const fs::path left = dir.file("left.QV1");
    spillUncommittedWrites(*db);
    {
        const platform::db::ReadLock busy(path, 0); // the writer holds the file
        EXPECT_FALSE(busy.held());
    }
    fs::copy_file(path, left);
    fs::copy_file(path.string() + "-journal", left.string() + "-journal");
    db->Rollback();
    db->execute("PRAGMA cache_size = 2000");

    // A live writer that has reserved the file: its journal is not the file's content.
    db->BeginTrans();
    db->execute("UPDATE EstItem SET Name1 = 'live'");
    {
        const platform::db::ReadLock live(path);
        EXPECT_TRUE(live.held());
        EXPECT_TRUE(fs::exists(path.string() + "-journal"));
        EXPECT_EQ(live.leftJournal(), std::nullopt);
    }
    db->Rollback();

    // The left pair: the journal is found; a copy of both opens with the committed content, the
    // original untouched.
    {
        const platform::db::ReadLock lock(left);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(lock.leftJournal(), fs::path(left.string() + "-journal"));
    }
    const fs::path copy = dir.file("copy.QV1");
    fs::copy_file(left, copy);
    fs::copy_file(left.string() + "-journal", copy.string() + "-journal");
    Database::rollBackLeftJournal(copy);
    EXPECT_FALSE(fs::exists(copy.string() + "-journal"));
    EXPECT_TRUE(fs::exists(left.string() + "-journal"));
    {
        auto copied = Database::open(copy, OpenMode::ReadOnly);
        EXPECT_TRUE(copied->integrityCheck());
        EXPECT_EQ(copied->queryValue("SELECT count(*) FROM EstItem WHERE Name1 = 'uncommitted'")->toInt64(),
                  0);
        EXPECT_FALSE(copied->tableExists("Filler"));
    }

    // A copy renamed over the left file: its journal goes first, or the new file would be "rolled
    // back" with the old file's pages.
    db->execute("UPDATE EstItem SET Name1 = 'saved' WHERE Order1 = 0");
    db->copyTo(left);
    EXPECT_FALSE(fs::exists(left.string() + "-journal"));
    auto saved = Database::open(left);
    EXPECT_TRUE(saved->integrityCheck());
    EXPECT_EQ(saved->queryValue("SELECT count(*) FROM EstItem WHERE Name1 = 'saved'")->toInt64(), 2);
}

TEST_F(DatabaseTest, CreateFromSeedIsAtomic)
{
    const fs::path target = dir.file("new.QV1");
    Database::createFromSeed(target, "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);");
    EXPECT_EQ(count(*Database::open(target), "T"), 1);

    // Exists: refused unless told, contents untouched.
    EXPECT_EQ(errorOf([&] { Database::createFromSeed(target, "CREATE TABLE U (B);"); }), 3204);
    EXPECT_FALSE(Database::open(target)->tableExists("U"));

    // A failing seed leaves neither a target nor a temporary file.
    const std::size_t before = filesIn(dir.path());
    const fs::path bad = dir.file("bad.QV1");
    EXPECT_NE(
        errorOf([&] { Database::createFromSeed(bad, "CREATE TABLE V (C); INSERT INTO Nope VALUES (1);"); }),
        0);
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(filesIn(dir.path()), before);

    // Replacing works while the file is closed, never under an open connection.
    Database::createFromSeed(target, "CREATE TABLE U (B);", true);
    auto replaced = Database::open(target);
    EXPECT_TRUE(replaced->tableExists("u"));
    EXPECT_FALSE(replaced->tableExists("T"));
    EXPECT_EQ(errorOf([&] { Database::createFromSeed(target, "CREATE TABLE W (D);", true); }), 3045);
}

// A new file gets the usual permissions, only its owner's in a folder that only its owner may reach
// (the work folder); a replaced file keeps those it had. The umask is the usual one for the test.
TEST_F(DatabaseTest, NewFilesInAPrivateFolderAreTheOwnersAlone)
{
    struct UsualUmask
    {
        mode_t before = ::umask(022);
        ~UsualUmask() { ::umask(before); }
    } usual;
    const fs::path open = dir.file("open");
    const fs::path work = dir.file("work");
    fs::create_directory(open);
    fs::create_directory(work);
    ::chmod(open.c_str(), 0755);
    ::chmod(work.c_str(), 0700);
    for (const fs::path& folder : {open, work}) {
        Database::createFromSeed(folder / "seed.QV1", "CREATE TABLE T (A);");
        Database::open(folder / "seed.QV1")->copyTo(folder / "copy.QV1");
    }
    EXPECT_EQ(testsupport::ModeOf(open / "seed.QV1"), testsupport::FileMode{0644});
    EXPECT_EQ(testsupport::ModeOf(open / "copy.QV1"), testsupport::FileMode{0644});
    EXPECT_EQ(testsupport::ModeOf(work / "seed.QV1"), testsupport::FileMode{0600});
    EXPECT_EQ(testsupport::ModeOf(work / "copy.QV1"), testsupport::FileMode{0600});

    ::chmod((work / "copy.QV1").c_str(), 0640);
    Database::open(work / "seed.QV1")->copyTo(work / "copy.QV1");
    EXPECT_EQ(testsupport::ModeOf(work / "copy.QV1"), testsupport::FileMode{0640});
}

TEST_F(DatabaseTest, SchemaHelpers)
{
    const auto& columns = db->columns("ESTITEM");
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_EQ(columns[6].name, "Select");
    EXPECT_EQ(columns[7].defaultValue, Value(-1));
    EXPECT_EQ(columns[8].defaultValue, Value(" "));
    EXPECT_TRUE(columns[0].primaryKey);
    EXPECT_EQ(db->tableName("estitem"), "EstItem");
    EXPECT_EQ(errorOf([&] { db->columns("Nope"); }), 3078);

    EXPECT_TRUE(db->addColumnIfMissing("EstItem", "Kigou", "TEXT NOT NULL DEFAULT ''"));
    EXPECT_FALSE(db->addColumnIfMissing("estitem", "KIGOU", "TEXT NOT NULL DEFAULT ''"));
    EXPECT_EQ(db->columns("EstItem").size(), 11u);
    EXPECT_EQ(db->columns("EstItem").back().name, "Kigou");
}

TEST_F(DatabaseTest, AttachAndDetach)
{
    const fs::path other = dir.file("undo.QV1");
    Database::createFromSeed(other, "CREATE TABLE Steps (N INTEGER);");
    db->attach(other, "undo");
    db->execute("INSERT INTO undo.Steps SELECT ListID FROM main.EstItem");
    db->detach("undo");
    EXPECT_EQ(count(*Database::open(other), "Steps"), 6);
    EXPECT_EQ(errorOf([&] { db->attach(other, "x; DROP TABLE EstItem"); }), 3075);
    EXPECT_EQ(errorOf([&] { db->attach(dir.file("none.QV1"), "none"); }), 3024);
    EXPECT_FALSE(fs::exists(dir.file("none.QV1")));
}

// A row watch notes each row of its tables written through its connection as it was before its first
// write since the watch began (an inserted row as not there); it may hold a row whose change was
// rolled back, never lack one that changed. Nothing is noted while it is set aside or paused, or of
// another table or database. Another connection's commit shows in the data version, the
// connection's own writes do not.
TEST_F(DatabaseTest, ARowWatchNotesEachRowAsItWasBeforeItsFirstWrite)
{
    using platform::db::RowWatch;
    const auto rowOf = [&](std::int64_t id) {
        std::vector<Value> row;
        auto select = db->prepare("SELECT * FROM EstItem WHERE ListID = ?1");
        select.bindAll({Value(id)});
        if (select.step())
            for (int c = 0; c < select.columnCount(); ++c)
                row.push_back(select.column(c));
        select.reset();
        return row;
    };
    // The row as noted; nullptr: not noted.
    const auto noted = [](const RowWatch& watch, std::int64_t id) -> const RowWatch::Before* {
        const RowWatch::Rows* rows = watch.rowsOf("EstItem");
        const auto found = rows ? rows->find(id) : RowWatch::Rows::const_iterator();
        return rows && found != rows->end() ? &found->second : nullptr;
    };
    const RowWatch::Before absent;
    const fs::path other = dir.file("undo.QV1");
    Database::createFromSeed(other, "CREATE TABLE Steps (N INTEGER);");
    db->execute("UPDATE EstItem SET Data = x'00ff' WHERE ListID = 3");
    const std::vector<Value> one = rowOf(1), three = rowOf(3), four = rowOf(4);
    ASSERT_EQ(one.front(), Value(1)) << "the key is among a row's values";

    const auto watch = db->watchRows({{"estitem", {"order2", "Data"}}});
    EXPECT_EQ(watch->rowsOf("Names"), nullptr);
    db->execute("UPDATE EstItem SET Order2 = 7, Data = x'01' WHERE ListID = 2"); // ignored columns alone
    EXPECT_TRUE(watch->rowsOf("EstItem")->empty());
    const std::vector<Value> two = rowOf(2);
    db->execute("UPDATE EstItem SET Name1 = 'x' WHERE ListID IN (3, 1)");
    db->execute("INSERT INTO EstItem (UpperID, Order1, Name1) VALUES (9, 0, 'new')");
    const std::int64_t added = db->lastInsertRowId();
    db->execute("UPDATE EstItem SET Name1 = 'again' WHERE ListID = ?1", {Value(added)});
    db->execute("DELETE FROM EstItem WHERE ListID = 2");
    db->execute("UPDATE EstItem SET Name1 = 'y' WHERE ListID = 1");
    db->execute("UPDATE EstItem SET ListID = 100 WHERE ListID = 6");
    db->execute("INSERT INTO Names VALUES ('n', 1)");
    db->attach(other, "undo");
    db->execute("INSERT INTO undo.Steps VALUES (5)");
    db->detach("undo");
    db->BeginTrans();
    db->execute("UPDATE EstItem SET Name1 = 'z' WHERE ListID = 4");
    db->Rollback();
    for (const auto& [id, row] :
         {std::pair(1, one), std::pair(2, two), std::pair(3, three), std::pair(4, four)}) {
        ASSERT_NE(noted(*watch, id), nullptr) << id;
        EXPECT_EQ(*noted(*watch, id), RowWatch::Before(row)) << id;
    }
    ASSERT_NE(noted(*watch, added), nullptr);
    EXPECT_EQ(*noted(*watch, added), absent) << "inserted: not there before";
    ASSERT_NE(noted(*watch, 6), nullptr);
    EXPECT_TRUE(noted(*watch, 6)->has_value());
    ASSERT_NE(noted(*watch, 100), nullptr);
    EXPECT_EQ(*noted(*watch, 100), absent) << "a new rowid: free before";
    EXPECT_EQ(watch->rowsOf("EstItem")->size(), 7u);
    EXPECT_TRUE(watch->complete());

    // Set aside, paused, or gone: nothing noted; a watch begun later notes on its own.
    watch->setEnabled(false);
    const auto later = db->watchRows({{"EstItem", {}}});
    db->execute("UPDATE EstItem SET Name1 = 'w' WHERE ListID = 5");
    EXPECT_EQ(noted(*watch, 5), nullptr);
    EXPECT_NE(noted(*later, 5), nullptr);
    watch->setEnabled(true);
    {
        platform::db::PausedRowWatches paused(*db);
        db->execute("DELETE FROM EstItem WHERE ListID IN (1, 100)");
    }
    EXPECT_EQ(watch->rowsOf("EstItem")->size(), 7u);
    EXPECT_EQ(later->rowsOf("EstItem")->size(), 1u);

    const std::int64_t version = db->dataVersion();
    db->execute("UPDATE EstItem SET Name1 = 'own' WHERE ListID = 5");
    EXPECT_EQ(db->dataVersion(), version);
    // Another name of the same file: a connection of its own.
    const fs::path link = dir.file("same.QV1");
    fs::create_hard_link(path, link);
    auto second = Database::open(link);
    ASSERT_NE(second.get(), db.get());
    second->execute("UPDATE EstItem SET Name1 = 'other' WHERE ListID = 5");
    EXPECT_NE(db->dataVersion(), version);
}

TEST_F(DatabaseTest, TriggersAreKnownPerTableUntilTheSchemaChanges)
{
    EXPECT_FALSE(db->hasTriggers("EstItem"));
    db->execute("CREATE TRIGGER Touch AFTER UPDATE ON EstItem BEGIN SELECT 1; END");
    EXPECT_TRUE(db->hasTriggers("estitem"));
    EXPECT_FALSE(db->hasTriggers("Names"));
    db->execute("DROP TRIGGER Touch");
    EXPECT_FALSE(db->hasTriggers("EstItem"));
}

TEST_F(DatabaseTest, CachedStatementsAreReusedAndNeverShareACursor)
{
    const char* names = "SELECT Name1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1";
    {
        auto outer = db->cached(names);
        outer->bindAll({Value(1)});
        ASSERT_TRUE(outer->step());
        EXPECT_EQ(outer->columnText(0), "alpha");
        {
            // The same text while the first lease still stands on its row: a statement of its own.
            auto inner = db->cached(names);
            inner->bindAll({Value(2)});
            ASSERT_TRUE(inner->step());
            EXPECT_EQ(inner->columnText(0), "gamma");
        }
        ASSERT_TRUE(outer->step());
        EXPECT_EQ(outer->columnText(0), "it's");
    }
    // A lease that ended left the statement reset with its bindings cleared.
    auto again = db->cached(names);
    ASSERT_TRUE(again->step() == false);

    // More texts than the cache holds: the old ones are prepared again and still answer.
    for (std::size_t i = 0; i < Database::kCachedStatements + 8; ++i)
        EXPECT_EQ(db->queryValue("SELECT " + std::to_string(i))->toInt64(), static_cast<std::int64_t>(i));
    EXPECT_EQ(db->queryValue("SELECT 0")->toInt64(), 0);

    // A schema change reaches the statements kept prepared.
    EXPECT_EQ(count(*db), 0);
    db->execute("ALTER TABLE Names ADD COLUMN Extra INTEGER DEFAULT 5");
    db->execute("INSERT INTO Names (Name, Num) VALUES ('a', 1)");
    EXPECT_EQ(db->queryValue("SELECT Extra FROM Names")->toInt64(), 5);
    EXPECT_EQ(count(*db), 1);
}

TEST_F(DatabaseTest, AnImageOfARowGivesClassesAndIntegersInOneCall)
{
    auto statement = db->prepare("SELECT qvx_row_image(NULL, -2, 2.5, 'x', x'01', Name1, Suryo1, Order1, ?1) "
                                 "FROM EstItem WHERE Name1 = 'it''s'");
    statement.bindAll({Value(std::numeric_limits<std::int64_t>::min())});
    ASSERT_TRUE(statement.step());
    const platform::db::RowImage image(statement.columnBytes(0));
    using Type = Value::Type;
    const std::vector<Type> types{Type::Null, Type::Integer, Type::Real,    Type::Text,   Type::Blob,
                                  Type::Text, Type::Null,    Type::Integer, Type::Integer};
    ASSERT_EQ(image.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(image.type(i), types[i]) << i;
    EXPECT_EQ(image.integer(1), -2);
    EXPECT_EQ(image.integer(2), 0);
    EXPECT_EQ(image.integer(7), 1);
    EXPECT_EQ(image.integer(8), std::numeric_limits<std::int64_t>::min());
    statement.reset();
    EXPECT_EQ(db->queryValue("SELECT length(qvx_row_image())")->toInt64(), 0);
}

TEST_F(DatabaseTest, ValuesCompareAsSqliteOrdersThem)
{
    db->execute("CREATE TABLE Mixed (v)");
    const std::vector<Value> values{Value("b"),
                                    Value(2),
                                    Value(),
                                    Value(1.0),
                                    Value(platform::db::Blob{0, 1}),
                                    Value(-1),
                                    Value(std::numeric_limits<std::int64_t>::max()),
                                    Value(9.3e18),
                                    Value(1),
                                    Value("ab"),
                                    Value(0.5),
                                    Value(platform::db::Blob{0}),
                                    Value("a"),
                                    Value(std::int64_t{9007199254740993}),
                                    Value(9007199254740992.0),
                                    Value(-9.3e18)};
    for (const Value& value : values)
        db->execute("INSERT INTO Mixed (v) VALUES (?1)", {value});
    std::vector<std::int64_t> bySqlite;
    auto rows = db->prepare("SELECT rowid FROM Mixed ORDER BY v, rowid");
    while (rows.step())
        bySqlite.push_back(rows.columnInt64(0));
    rows.reset();

    std::vector<std::int64_t> byValue;
    for (std::size_t i = 0; i < values.size(); ++i)
        byValue.push_back(static_cast<std::int64_t>(i + 1));
    std::sort(byValue.begin(), byValue.end(), [&](std::int64_t a, std::int64_t b) {
        const int c = Value::compareAsSql(values[static_cast<std::size_t>(a - 1)],
                                          values[static_cast<std::size_t>(b - 1)]);
        return c != 0 ? c < 0 : a < b;
    });
    EXPECT_EQ(byValue, bySqlite);
}

} // namespace

TEST_F(DatabaseTest, PathsWithANulAreRefused)
{
    // The part before the NUL names a real file, which the system calls would silently use instead.
    const fs::path withNul = fs::path(path.native() + std::string("\0.other", 7));
    const fs::path newWithNul = fs::path(dir.file("new.QV1").native() + std::string("\0x", 2));
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"open", [&] { Database::open(withNul, OpenMode::ReadOnly); }},
        {"createFromSeed", [&] { Database::createFromSeed(newWithNul, "CREATE TABLE T (a);"); }},
        {"copyTo", [&] { db->copyTo(newWithNul); }},
        {"attach", [&] { db->attach(withNul, "other"); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(errorOf(call), platform::db::DbError::InvalidPath) << name;
    EXPECT_FALSE(fs::exists(dir.file("new.QV1")));
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(DatabaseLifetime, AConnectionHeldByAStaticObjectClosesCleanlyAtExit)
{
    // The holder below is made before the first open, so it is destroyed after every static that
    // the first open makes; closing its connection then must not touch a destroyed connection map.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process that has opened nothing yet
    EXPECT_EXIT(
        {
            static std::shared_ptr<Database> holder;
            const fs::path folder =
                fs::temp_directory_path() / ("qvx-db-static-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            Database::createFromSeed(folder / "held.QV1", "CREATE TABLE T (a);");
            holder = Database::open(folder / "held.QV1");
            fs::remove_all(folder);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
