// Compaction and repair through a checked temporary copy.
#include "files/model/FileCompactor.h"

#include "data/EngineServices.h"
#include "data/EstSettingsFile.h"
#include "data/LineMarkTable.h"
#include "files/model/HeaderDate.h"
#include "files/model/NewFileMaker.h"
#include "files/model/RepairedFile.h"
#include "files/model/SafeSave.h"
#include "files/model/TablePages.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/files/Temporaries.h"
#include "settings/SysSetData.h"
#include "tree/model/TreeLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace files {

namespace fs = std::filesystem;

namespace {

struct Connection
{
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

std::string lastError(sqlite3* db)
{
    return db ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

bool openConnection(Connection& c, const fs::path& path, int flags, std::string& reason)
{
    if (sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
        reason = lastError(c.db);
        return false;
    }
    sqlite3_busy_timeout(c.db, platform::db::Database::kDefaultBusyTimeoutMs);
    return true;
}

// Runs one statement with an optional text parameter; false with the reason on failure.
bool run(sqlite3* db, const std::string& sql, std::string& reason, const std::string* text = nullptr)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        reason = lastError(db);
        return false;
    }
    if (text)
        sqlite3_bind_text(st, 1, text->c_str(), -1, SQLITE_TRANSIENT);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        reason = lastError(db);
        return false;
    }
    return true;
}

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char ch : name) {
        out += ch;
        if (ch == '"')
            out += '"';
    }
    return out + '"';
}

bool integrityOk(const fs::path& path, std::string& reason)
{
    Connection c;
    if (!openConnection(c, path, SQLITE_OPEN_READONLY, reason))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        reason = lastError(c.db);
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::strcmp(text, "ok") == 0;
        if (!ok)
            reason = text ? text : "integrity_check";
    } else {
        reason = lastError(c.db);
    }
    sqlite3_finalize(st);
    return ok;
}

// PRAGMA quick_check of the file: the structure of its pages, without the indexes' content.
bool quickCheckOk(const fs::path& path)
{
    Connection c;
    std::string reason;
    if (!openConnection(c, path, SQLITE_OPEN_READONLY, reason))
        return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::strcmp(text, "ok") == 0;
    }
    sqlite3_finalize(st);
    return ok;
}

struct SchemaEntry
{
    std::string type;
    std::string name;
    std::string table; // of an index: the table it indexes
    std::string sql;
    std::uint32_t rootPage = 0;
};

// Only plain CREATE statements of the file's own schema are run again; anything else written into
// a damaged file's schema table is left out.
bool isCreateStatement(const std::string& sql)
{
    static const char* const kStarts[] = {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX ",
                                          "CREATE TRIGGER ", "CREATE VIEW "};
    for (const char* start : kStarts)
        if (sqlite3_strnicmp(sql.c_str(), start, static_cast<int>(std::strlen(start))) == 0)
            return true; // run() compiles the first statement only
    return false;
}

struct Statement
{
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
    bool prepare(sqlite3* db, const std::string& sql)
    {
        return sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    }
};

// Copies the readable rows of one table of src into the same table of dst and says how many rows it
// lost. Rows are read in the order of their ids, one by one, so that a damaged page costs only the
// rows on it (and never the target's transaction). Where the index of rows is damaged the walk steps
// over a widening range of ids. Then the table's pages are walked for the ids and the number of rows
// they hold, every id not copied yet is read by itself, and the rows lost are what the pages held
// less what was copied; where a page cannot be trusted, the rows the table's indexes still name that
// were not copied where those are more (a page whose cell count was lowered hides its other rows
// from the walks, not from the indexes).
LostRows copyTable(sqlite3* src, sqlite3* dst, const fs::path& source, const SchemaEntry& entry,
                   const std::vector<std::string>& indexes)
{
    LostRows lost;
    lost.table = entry.name;
    const std::string table = quoted(entry.name);
    Statement next;
    Statement read;
    Statement write;
    bool readable =
        next.prepare(src, "SELECT rowid FROM " + table + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1") &&
        read.prepare(src, "SELECT rowid, * FROM " + table + " WHERE rowid = ?1");
    if (readable) {
        const int columns = sqlite3_column_count(read.st);
        std::string insert = "INSERT INTO " + table + " (rowid";
        std::string values = ") VALUES (?1";
        for (int c = 1; c < columns; ++c) {
            insert += ", " + quoted(sqlite3_column_name(read.st, c));
            values += ", ?" + std::to_string(c + 1);
        }
        readable = write.prepare(dst, insert + values + ")");
    }
    std::unordered_set<sqlite3_int64> copied;
    int failures = readable ? 0 : 1;
    // Copies the row of that id; false when it cannot be read or written.
    const auto copyRow = [&](sqlite3_int64 rowid) {
        sqlite3_bind_int64(read.st, 1, rowid);
        bool ok = sqlite3_step(read.st) == SQLITE_ROW;
        if (ok) {
            const int columns = sqlite3_column_count(read.st);
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_value(write.st, c + 1, sqlite3_column_value(read.st, c));
            ok = sqlite3_step(write.st) == SQLITE_DONE;
            sqlite3_reset(write.st);
            sqlite3_clear_bindings(write.st);
        }
        sqlite3_reset(read.st);
        if (ok)
            copied.insert(rowid);
        return ok;
    };
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 jump = 1;
    while (readable) {
        sqlite3_bind_int64(next.st, 1, after);
        const int rc = sqlite3_step(next.st);
        if (rc == SQLITE_DONE)
            break;
        // A damaged page can also give an id that is not past the last one.
        if (rc != SQLITE_ROW || sqlite3_column_int64(next.st, 0) <= after) {
            // The index of rows is damaged here: step over a range of row ids that doubles each time,
            // so that a damaged last page ends the walk after some sixty reads (the page walk below
            // finds the rows the jumps passed).
            sqlite3_reset(next.st);
            ++failures;
            if (after > std::numeric_limits<sqlite3_int64>::max() - jump)
                break;
            after += jump;
            if (jump > std::numeric_limits<sqlite3_int64>::max() / 2)
                break;
            jump *= 2;
            continue;
        }
        jump = 1;
        const sqlite3_int64 rowid = sqlite3_column_int64(next.st, 0);
        sqlite3_reset(next.st);
        after = rowid;
        if (!copyRow(rowid))
            ++failures;
    }
    // The rows the table's pages hold that were not carried over are lost: a cell whose id cannot be
    // read is one, and so is every id that still cannot be read by itself. A page that cannot be read
    // at all, or whose cells and free space do not fill it, hides how many rows it held.
    const TablePages pages = ReadTablePages(source, entry.rootPage);
    std::unordered_set<sqlite3_int64> missing;
    for (const std::int64_t rowid : pages.rowids)
        if (copied.count(rowid) == 0 && !(readable && copyRow(rowid)))
            missing.insert(rowid);
    lost.uncounted = pages.unreadablePages > 0;
    if (!lost.uncounted) {
        // Every page of the table could be read: its cells are the rows it held, one each, whatever
        // their ids read as (a damaged cell can give the id of a row that was copied). Its indexes tell
        // nothing more, and one that cannot be read (which the copy builds again) tells no rows lost.
        const auto cells = static_cast<long long>(pages.rowids.size()) + pages.cellsWithoutId;
        lost.rows = std::max({pages.cellsWithoutId + static_cast<long long>(missing.size()),
                              cells - static_cast<long long>(copied.size()), 0LL});
        return lost;
    }
    // What the indexes name: each is read by itself (a covering scan reads the index alone). A page
    // whose cell count was lowered hides its last rows from both walks but not from the indexes.
    std::unordered_set<sqlite3_int64> named;
    for (const std::string& index : indexes) {
        Statement scan;
        if (!scan.prepare(src, "SELECT rowid FROM " + table + " INDEXED BY " + quoted(index)))
            continue;
        while (sqlite3_step(scan.st) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(scan.st, 0);
            if (copied.count(rowid) == 0 && named.count(rowid) == 0 &&
                (missing.count(rowid) > 0 || !(readable && copyRow(rowid))))
                named.insert(rowid);
        }
    }
    // The pages and the indexes each tell of the same rows lost (a damaged cell can give an id that is
    // none of them): the larger count.
    lost.rows = std::max(pages.cellsWithoutId + static_cast<long long>(missing.size()),
                         static_cast<long long>(named.size()));
    return lost;
}

// Why a copy failed: the file could not be read, or the copy could not be written (with SQLite's
// result code or errno).
struct Trouble
{
    enum class Side { Source, Target } side = Side::Source;
    int sqliteCode = 0;
    int error = 0;
};

Trouble targetTrouble(sqlite3* db)
{
    return {Trouble::Side::Target, db ? sqlite3_errcode(db) : SQLITE_NOMEM, 0};
}

// Copies the readable rows of every table of source into the empty file target, through two
// connections, and the schema from the file's own CREATE statements.
bool salvageCopy(const fs::path& source, const fs::path& target, CompactOutcome& out, Trouble& trouble)
{
    Connection src;
    Connection dst;
    std::string reason;
    if (!openConnection(src, source, SQLITE_OPEN_READONLY, reason)) {
        trouble = {};
        return false;
    }
    if (!openConnection(dst, target, SQLITE_OPEN_READWRITE, reason)) {
        trouble = targetTrouble(dst.db);
        return false;
    }
    std::vector<SchemaEntry> schema;
    {
        Statement st;
        if (!st.prepare(src.db, "SELECT type, name, tbl_name, sql, rootpage FROM sqlite_master WHERE sql IS "
                                "NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid")) {
            trouble = {};
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
            SchemaEntry e;
            e.type = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0));
            e.name = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 1));
            const auto* table = sqlite3_column_text(st.st, 2);
            e.table = table ? reinterpret_cast<const char*>(table) : "";
            e.sql = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 3));
            e.rootPage = static_cast<std::uint32_t>(sqlite3_column_int64(st.st, 4));
            schema.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE) {
            trouble = {};
            return false;
        }
    }
    for (const char* pragma : {"user_version", "application_id"}) {
        Statement st;
        if (st.prepare(src.db, std::string("PRAGMA ") + pragma) && sqlite3_step(st.st) == SQLITE_ROW &&
            !run(dst.db,
                 std::string("PRAGMA ") + pragma + " = " + std::to_string(sqlite3_column_int64(st.st, 0)),
                 reason)) {
            trouble = targetTrouble(dst.db);
            return false;
        }
    }
    if (!run(dst.db, "BEGIN", reason)) {
        trouble = targetTrouble(dst.db);
        return false;
    }
    for (const SchemaEntry& e : schema) {
        if (e.type == "table" && isCreateStatement(e.sql) && !run(dst.db, e.sql, reason)) {
            // A statement the file's schema holds that cannot be run again is damage of the file's.
            trouble = sqlite3_errcode(dst.db) == SQLITE_ERROR ? Trouble{} : targetTrouble(dst.db);
            return false;
        }
    }
    for (const SchemaEntry& e : schema) {
        if (e.type != "table" || !isCreateStatement(e.sql))
            continue;
        std::vector<std::string> indexes;
        for (const SchemaEntry& i : schema)
            if (i.type == "index" && sqlite3_stricmp(i.table.c_str(), e.name.c_str()) == 0)
                indexes.push_back(i.name);
        LostRows lost = copyTable(src.db, dst.db, source, e, indexes);
        if (lost.rows > 0 || lost.uncounted) {
            out.skippedRows += lost.rows;
            out.lostRows.push_back(std::move(lost));
        }
    }
    // The AUTOINCREMENT counters, so that ids are never given twice.
    {
        Statement seq;
        Statement put;
        if (seq.prepare(src.db, "SELECT name, seq FROM sqlite_sequence") &&
            put.prepare(dst.db, "INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES (?1, ?2)")) {
            while (sqlite3_step(seq.st) == SQLITE_ROW) {
                sqlite3_bind_value(put.st, 1, sqlite3_column_value(seq.st, 0));
                sqlite3_bind_value(put.st, 2, sqlite3_column_value(seq.st, 1));
                sqlite3_step(put.st);
                sqlite3_reset(put.st);
            }
        }
    }
    for (const SchemaEntry& e : schema)
        if (e.type != "table" && isCreateStatement(e.sql) && !run(dst.db, e.sql, reason))
            ++out.indexesLeftOut; // e.g. a unique index the surviving rows no longer satisfy
    if (!run(dst.db, "COMMIT", reason)) {
        trouble = targetTrouble(dst.db);
        return false;
    }
    return true;
}

bool syncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Keeps the damaged original under the first free KeptOriginalName beside it: a second link to the
// same file (nothing is copied), or where the file system has no links an exclusive copy. A file that
// is there is never replaced. Empty with errno when it cannot be kept.
fs::path keepOriginal(const fs::path& path, int& error)
{
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const fs::path kept = KeptOriginalName(path, attempt);
        if (::link(path.c_str(), kept.c_str()) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        std::error_code ec;
        if (fs::copy_file(path, kept, fs::copy_options::none, ec) && syncFile(kept))
            return kept;
        if (ec == std::errc::file_exists)
            continue;
        error = ec ? ec.value() : EIO;
        fs::remove(kept, ec);
        return {};
    }
    error = EEXIST;
    return {};
}

// ---- What the user is told when the work fails: the user's file, and what is wrong with it ----

std::string named(const fs::path& path)
{
    return "ファイル[" + path.string() + "]";
}

// The file cannot be read: empty, no database, or damaged.
std::string unreadableText(const fs::path& path)
{
    std::error_code ec;
    if (fs::file_size(path, ec) == 0 && !ec)
        return named(path) + "は空です。";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return named(path) + "を読み取れません。" +
               (errno == EACCES || errno == EPERM ? "読み取る権限がありません。" : "");
    static constexpr char kDatabaseHeader[] = "SQLite format 3";
    char header[sizeof kDatabaseHeader] = {};
    in.read(header, sizeof header);
    if (std::memcmp(header, kDatabaseHeader, sizeof kDatabaseHeader) != 0)
        return named(path) + "は見積書・原本のファイルではありません。";
    return named(path) + "は壊れています。";
}

// Why something could not be written beside the file, from SQLite's result code or errno.
std::string writeCause(int sqliteCode, int error)
{
    const int primary = sqliteCode & 0xFF;
    if (primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT)
        return "ディスクの空き領域が不足しています。";
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
        error == EACCES || error == EPERM || error == EROFS)
        return "フォルダーに書き込む権限がありません。";
    return "ディスクまたはネットワークのエラーです。";
}

std::string writeText(const fs::path& path, int sqliteCode, int error)
{
    return named(path) + "のあるフォルダーに作業用のファイルを書き込めませんでした。\n" +
           writeCause(sqliteCode, error);
}

std::string troubleText(const fs::path& path, const Trouble& trouble)
{
    return trouble.side == Trouble::Side::Source ? unreadableText(path)
                                                 : writeText(path, trouble.sqliteCode, trouble.error);
}

// Whether a repair can mend the file: a database whose schema can be read and holds the tables an
// open needs. Anything else a repair refuses too, so an optimise does not advise one.
bool repairCanWork(const fs::path& path)
{
    Connection c;
    std::string reason;
    if (!openConnection(c, path, SQLITE_OPEN_READONLY, reason))
        return false;
    Statement st;
    if (!st.prepare(c.db, "SELECT name FROM sqlite_master WHERE type = 'table'"))
        return false;
    int found = 0;
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0));
        for (const char* table : {"EstItem", "TreeData", "EstData"})
            if (name && sqlite3_stricmp(name, table) == 0)
                ++found;
    }
    return rc == SQLITE_DONE && found == 3;
}

// ---- What the open of an estimate or master needs of its rows ----

// The id a top line made again takes: the one the rest of the file names it by (the tree's top row,
// the header, the parent the top level's rows name that is no row), when no line has it; none when
// nothing names it.
std::optional<std::int64_t> formerTopId(platform::db::Database& db)
{
    static const char* const kNames[] = {
        "SELECT KosyuID FROM TreeData WHERE (Code = '_Top' OR UpperID = 0) AND KosyuID IS NOT NULL"
        " ORDER BY ListID LIMIT 1",
        "SELECT ItemID FROM EstData WHERE ItemID IS NOT NULL ORDER BY rowid LIMIT 1",
        "SELECT UpperID FROM TreeData WHERE UpperID IS NOT NULL AND UpperID <> 0 AND UpperID NOT IN"
        " (SELECT KosyuID FROM TreeData WHERE KosyuID IS NOT NULL) GROUP BY UpperID ORDER BY count(*) DESC"
        " LIMIT 1",
        "SELECT UpperID FROM EstItem WHERE UpperID IS NOT NULL AND UpperID <> 0 AND UpperID NOT IN"
        " (SELECT ListID FROM EstItem) GROUP BY UpperID ORDER BY count(*) DESC LIMIT 1",
    };
    for (const char* sql : kNames) {
        const auto id = db.queryValue(sql);
        if (!id || id->isNull() || id->toInt64() <= 0)
            continue;
        if (!db.queryValue("SELECT 1 FROM EstItem WHERE ListID = ?1", {*id}))
            return id->toInt64();
    }
    return std::nullopt;
}

// The most decimals a figure setting takes (the settings sheet's 小数桁 offers 0 to 3).
constexpr int kMostDecimals = 3;

// The decimals the figures of the lines carry in columns first and second (ten-thousandths: 4 when the
// last digit is used, 0 for whole figures), at most kMostDecimals; 0 without figures. Only the lines
// that rows picks out (an SQL condition on EstItem's columns) are read.
int carriedDecimals(platform::db::Database& db, const char* first, const char* second,
                    const std::string& rows)
{
    const auto column = [&](const char* name) {
        return std::string("SELECT ") + name + " AS k FROM EstItem WHERE typeof(" + name +
               ") = 'integer' AND (" + rows + ")";
    };
    const std::string sql =
        "SELECT max(CASE WHEN k % 10 <> 0 THEN 4 WHEN k % 100 <> 0 THEN 3 WHEN k % 1000 <> 0"
        " THEN 2 WHEN k % 10000 <> 0 THEN 1 ELSE 0 END) FROM (" +
        column(first) + " UNION ALL " + column(second) + ")";
    const auto carried = db.queryValue(sql);
    return carried && !carried->isNull() ? std::min(static_cast<int>(carried->toInt64()), kMostDecimals) : 0;
}

// A header made again shows the lines' figures as they are: each figure setting takes the decimals
// its columns carry (both sides) where they carry more than the settings a new file has. A unit price
// that is a sum (a work type's, the end of a unit-price range's, the top's) carries the amounts'
// decimals whatever the setting: only the unit prices of the other lines, rounded by it, tell it.
// Notes what it raised in raised.
settings::EstSetData headerSettingsFor(platform::db::Database& db, const settings::EstSetData& live,
                                       HeaderDecimals& raised)
{
    settings::EstSetData s = live;
    const auto take = [&](settings::DigitSpec& spec, const char* first, const char* second,
                          const std::string& rows, std::optional<int>& note) {
        const int carried = carriedDecimals(db, first, second, rows);
        if (carried > spec.MKeta) {
            spec.MKeta = carried;
            note = carried;
        }
    };
    take(s.Suryo, "Suryo1", "Suryo2", "1", raised.quantity);
    take(s.Tanka, "Tanka1", "Tanka2",
         "Code IS NOT '_Top' AND LowerCode IS NOT 'Yes' AND IFNULL(LineFlag1, 0) <> " +
             std::to_string(kMarkUnitPriceEnd),
         raised.unitPrice);
    take(s.Kingaku, "Kingaku1", "Kingaku2", "1", raised.amount);
    return s;
}

// Makes the copy open as the program opens a file: the three tables it reads must be there and the
// links of their rows must run in no circle; the top line "_Top", the tree's top row and the header
// row are made again as a new file has them when they are lost. False with the reason when the file
// cannot be made to open.
bool makeOpenable(const fs::path& copy, const fs::path& original, const RepairTemplate* rebuild,
                  CompactOutcome& out, std::string& reason)
{
    const std::string cannot = named(original) + "は、開くために必要なデータを作り直せないほど壊れています。";
    try {
        std::shared_ptr<platform::db::Database> db = platform::db::Database::open(copy);
        for (const char* table : {"EstItem", "TreeData", "EstData"}) {
            if (!db->tableExists(table)) {
                reason = cannot;
                return false;
            }
        }
        if (tree::HasLoopedRows(*db)) {
            reason = named(original) + "は、工種と明細行のつながりが壊れているため修復できません。";
            return false;
        }
        const auto top =
            db->queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1");
        const bool topLine = !top;
        std::optional<std::int64_t> root =
            top ? std::optional<std::int64_t>(top->toInt64()) : formerTopId(*db);
        const auto treeTop = [&] {
            return root ? db->queryValue("SELECT 1 FROM TreeData WHERE UpperID = 0 OR KosyuID = ?1",
                                         {platform::db::Value(*root)})
                        : db->queryValue("SELECT 1 FROM TreeData WHERE UpperID = 0");
        };
        const bool treeRow = !treeTop();
        const bool header = !db->queryValue("SELECT 1 FROM EstData");
        if (!topLine && !treeRow && !header)
            return true;
        if (!rebuild) {
            reason = cannot;
            return false;
        }
        const platform::db::Value zero(std::int64_t{0});
        const HeaderDefaults d = HeaderDefaultsOf(rebuild->live);
        {
            platform::db::Transaction transaction(*db);
            if (topLine) {
                // As a new file has it, under the id the rest of the file knows it by.
                db->execute(
                    "INSERT INTO EstItem (ListID, Code, NextID, PreviousID, UpperID, LowerCode, Name1,"
                    " Name2, Tanka1, Tanka2, Kingaku1, Kingaku2, LineFlag1, Order1, Order2)"
                    " VALUES (?1, '_Top', 0, 0, 0, 'Yes', ' ', ' ', ?2, ?2, ?2, ?2, 0, 0, 0)",
                    {root ? platform::db::Value(*root) : platform::db::Value(), zero});
                root = db->lastInsertRowId();
                db->execute("UPDATE EstData SET ItemID = ?1", {platform::db::Value(*root)});
                out.rebuilt.push_back(RebuiltRow::TopLine);
            }
            if (treeRow) {
                db->execute(
                    "INSERT INTO TreeData (KosyuID, Code, Name1, Name2, Kingaku1, Kingaku2, UpperID,"
                    " Order1, Order2, Flags, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, PrintFlag,"
                    " LineFlag1, TotalStr, TotalStrFlag, UchiwakeStr, UchiwakeStrFlag, LineNoStr,"
                    " LineNoFlag) VALUES (?1, '_Top', ' ', ' ', ?2, ?2, 0, 0, 0, 1, 2, 0, 0, ?3, 1351, 0,"
                    " ?4, ?5, ?6, ?7, ?8, ?9)",
                    {platform::db::Value(*root), zero, platform::db::Value(d.estHSBarPos),
                     platform::db::Value(std::string(d.total.Text)),
                     platform::db::Value(static_cast<int>(d.total.Flag)),
                     platform::db::Value(std::string(d.uchiwake.Text)),
                     platform::db::Value(static_cast<int>(d.uchiwake.Flag)),
                     platform::db::Value(std::string(d.lineNo.Text)),
                     platform::db::Value(static_cast<int>(d.lineNo.Flag) | ((d.lineNoFlag2 & 0xFF) << 8))});
                out.rebuilt.push_back(RebuiltRow::TopTreeRow);
            }
            if (header) {
                // No code (a blank, as a copied file without one has), no name and no date: the user
                // gives them again in the header dialog.
                char stamp[40];
                std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT00:00:00", kNoDate.year, kNoDate.month,
                              kNoDate.day);
                db->execute(
                    "INSERT INTO EstData (ItemID, Code, Name, Date, MKin, GKin, Mode, Set_suryo_len,"
                    " Set_suryo_mketa, Set_suryo_marume, Set_tanka_len, Set_tanka_mketa,"
                    " Set_tanka_marume, Set_kingaku_len, Set_kingaku_mketa, Set_kingaku_marume, Set_Tax,"
                    " Set_Tax_marume, Set_t_ATRflg, Set_s_ATRflg, Set_TreeWndMinimize)"
                    " VALUES (?1, ' ', '', ?2, ?3, ?3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                    {platform::db::Value(*root), platform::db::Value(std::string(stamp)), zero});
                out.rebuilt.push_back(RebuiltRow::Header);
            }
            transaction.commit();
        }
        std::sort(out.rebuilt.begin(), out.rebuilt.end());
        if (header)
            estdata::SaveEstHeaderSettings(rebuild->engine.records, copy.string(),
                                           headerSettingsFor(*db, rebuild->live.Est, out.headerDecimals));
    } catch (const platform::db::DbException&) {
        reason = cannot;
        return false;
    }
    return true;
}

// Makes the opened copy whole in itself (RepairedFile): the work types whose lines or tree rows
// survived are made again, every list is numbered again, and when rows of the lines or the tree were
// lost or anything was made again, the totals above the lines are summed again from the lines as they
// are (no line's own figures change).
bool mendCopy(const fs::path& copy, const fs::path& original, const RepairTemplate* rebuild,
              CompactOutcome& out, std::string& reason)
{
    try {
        RepairedFile file(copy);
        const RepairedFile::Restored restored =
            file.restoreWorkTypes(rebuild ? rebuild->live : settings::SysSetData());
        out.restoredWorkTypes = restored.lines;
        out.restoredTreeRows = restored.treeRows;
        file.renumberLists();
        const bool linesLost =
            std::any_of(out.lostRows.begin(), out.lostRows.end(), [](const LostRows& lost) {
                return sqlite3_stricmp(lost.table.c_str(), "EstItem") == 0 ||
                       sqlite3_stricmp(lost.table.c_str(), "TreeData") == 0;
            });
        if (!linesLost && out.rebuilt.empty() && restored.empty())
            return true;
        if (!rebuild) {
            file.recalculateAtOpen();
            out.totalsRecomputed = true;
            return true;
        }
        const RepairedFile::Totals totals = file.sumTotals(rebuild->engine, rebuild->live);
        out.totalsRecomputed = totals != RepairedFile::Totals::Kept;
        out.totalsRecalculated = totals != RepairedFile::Totals::AtOpen;
    } catch (const platform::db::DbException&) {
        reason = named(original) + "は、開くために必要なデータを作り直せないほど壊れています。";
        return false;
    }
    return true;
}

struct TableKind
{
    const char* table;
    const char* kind;
};

// What the rows of the file's tables are, in the user's words.
constexpr TableKind kTableKinds[] = {
    {"EstItem", "明細行"},
    {"TreeData", "工種の階層"},
    {"EstData", "概要"},
    {"KoSyuWinDt", "ウィンドウの配置"},
    {"AtMarume", "自動丸めの設定"},
    {"PrintData", "印刷設定"},
    {"PrintStr", "印刷の見出し"},
    {"HyosiTable", "表紙"},
    {"HyosiData", "表紙の項目"},
    {"UndoTBL", "元に戻す操作の記録"},
};

std::string kindOf(const std::string& table)
{
    for (const TableKind& k : kTableKinds)
        if (sqlite3_stricmp(k.table, table.c_str()) == 0)
            return k.kind;
    return "テーブル[" + table + "]の行";
}

// The parts of what a repair tells, each set off from the one before by a blank line.
std::string joinedParts(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

// A sentence and a list under it, one line each ("・<item>"); empty without items.
std::string listed(const std::string& sentence, const std::vector<std::string>& items)
{
    if (items.empty())
        return {};
    std::string text = sentence;
    for (const std::string& item : items)
        text += "\n・" + item;
    return text;
}

} // namespace

fs::path KeptOriginalName(const fs::path& path, int attempt)
{
    const std::string number = attempt > 1 ? std::to_string(attempt) : std::string();
    return path.parent_path() / (path.stem().string() + "_破損" + number + path.extension().string());
}

std::string LostRowsText(const CompactOutcome& outcome)
{
    bool uncounted = false;
    std::vector<std::string> kinds;
    for (const LostRows& lost : outcome.lostRows) {
        uncounted = uncounted || lost.uncounted;
        kinds.push_back(kindOf(lost.table) + " " +
                        (lost.rows == 0 ? std::string("件数不明")
                                        : std::to_string(lost.rows) + (lost.uncounted ? " 件以上" : " 件")));
    }
    std::string lost;
    if (outcome.skippedRows > 0)
        lost = listed("読み取れなかったデータ " + std::to_string(outcome.skippedRows) +
                          (uncounted ? " 件以上" : " 件") + "を除いて修復しました。",
                      kinds);
    else if (uncounted)
        lost = listed("件数の分からない読み取れなかったデータを除いて修復しました。", kinds);
    return joinedParts({lost, outcome.indexesLeftOut > 0 ? "索引 " + std::to_string(outcome.indexesLeftOut) +
                                                               " 件は作り直せませんでした。"
                                                         : std::string()});
}

std::string RebuiltRowsText(const CompactOutcome& outcome)
{
    std::vector<std::string> rows;
    for (const RebuiltRow row : outcome.rebuilt) {
        switch (row) {
        case RebuiltRow::Header: {
            std::string raised;
            const HeaderDecimals& d = outcome.headerDecimals;
            for (const auto& [name, decimals] :
                 {std::pair("数量", d.quantity), std::pair("単価", d.unitPrice), std::pair("金額", d.amount)})
                if (decimals)
                    raised +=
                        (raised.empty() ? "" : "・") + std::string(name) + " " + std::to_string(*decimals);
            rows.emplace_back(
                "概要 (コード・名称・作成日は空、設定は既定の設定です" +
                (raised.empty() ? std::string() : "が、小数桁は明細行に合わせて" + raised + " にしました") +
                "。明細行の数量・単価・金額は元のままです)");
            break;
        }
        case RebuiltRow::TopLine:
            rows.emplace_back(outcome.totalsRecalculated
                                  ? "全体の合計の行 (合計は明細行から計算し直しました)"
                                  : "全体の合計の行 (合計は開いたときに明細行から計算し直します)");
            break;
        case RebuiltRow::TopTreeRow:
            rows.emplace_back("工種の階層の最上位");
            break;
        }
    }
    return listed("開くために必要な次のデータが無かったため、新規作成と同じ内容で作り直しました。", rows);
}

std::string MendedText(const CompactOutcome& outcome)
{
    const bool topLine = std::find(outcome.rebuilt.begin(), outcome.rebuilt.end(), RebuiltRow::TopLine) !=
                         outcome.rebuilt.end();
    std::string totals;
    if (outcome.totalsRecomputed && !topLine)
        totals = outcome.totalsRecalculated ? "合計は残った明細行から計算し直しました。"
                                            : "合計は開いたときに残った明細行から計算し直します。";
    return joinedParts(
        {listed("明細行または工種の階層が残っていた次の工種が無かったため、作り直しました。",
                outcome.restoredWorkTypes),
         listed("工種の階層に次の工種が無かったため、作り直しました。", outcome.restoredTreeRows), totals});
}

CompactOutcome CompactDatabaseFile(const fs::path& path, bool repair,
                                   const std::function<bool(CompactStep)>& failAt,
                                   const RepairTemplate* rebuild)
{
    CompactOutcome out;
    const auto fails = [&](CompactStep step) { return failAt && failAt(step); };
    std::error_code ec;
    out.sizeBefore = fs::file_size(path, ec);
    if (ec) {
        out.reason = named(path) + (ec == std::errc::no_such_file_or_directory ? "が見つかりません。"
                                                                               : "を読み取れません。");
        return out;
    }
    if (platform::db::Database::isOpenInProcess(path)) {
        out.reason = "ファイルが開かれています。";
        return out;
    }
    RemoveStaleTemporaries(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern = platform::files::temporaryPath(path, "XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        out.reason = writeText(path, 0, errno);
        return out;
    }
    // The same permissions as the file it replaces.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 0777);
    ::close(fd);
    const fs::path temp(pattern);
    const auto fail = [&](std::string reason) {
        fs::remove(temp, ec);
        out.ok = false;
        out.reason = std::move(reason);
        return out;
    };

    // SQLite's own copy, which must pass the integrity check: a damaged index, say, is copied as it
    // is. The file is damaged when it cannot be read or its copy does not pass.
    std::string reason;
    Trouble trouble;
    bool copied = false;
    {
        Connection src;
        if (openConnection(src, path, SQLITE_OPEN_READONLY, reason)) {
            const std::string target = temp.string();
            copied = run(src.db, "VACUUM INTO ?1", reason, &target);
            if (!copied) {
                // Whose fault: a file that passes its own quick check could be read, so the copy could
                // not be written.
                sqlite3_stmt* check = nullptr;
                const int code = sqlite3_errcode(src.db);
                bool readable = false;
                if (sqlite3_prepare_v2(src.db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                    sqlite3_step(check) == SQLITE_ROW) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                    readable = text && std::strcmp(text, "ok") == 0;
                }
                sqlite3_finalize(check);
                if (readable)
                    trouble = {Trouble::Side::Target, code, 0};
            }
        }
    }
    // A repair also copies table by table a file that fails its own quick check while SQLite's copy
    // passes: a page whose cell count was lowered, say, hides rows that the copy then lacks without a
    // word, where the table-by-table copy counts them.
    const bool whole = copied && integrityOk(temp, reason) && (!repair || quickCheckOk(path));
    if (!whole && repair && (!copied || trouble.side == Trouble::Side::Source)) {
        // Start again with an empty file, table by table.
        fs::resize_file(temp, 0, ec);
        out.salvaged = true;
        if (ec)
            return fail(writeText(path, 0, ec.value()));
        if (!salvageCopy(path, temp, out, trouble))
            return fail(trouble.side == Trouble::Side::Source
                            ? named(path) + "は、修復できないほど壊れています。"
                            : writeText(path, trouble.sqliteCode, trouble.error));
    } else if (!copied) {
        out.damaged = trouble.side == Trouble::Side::Source && repairCanWork(path);
        return fail(troubleText(path, trouble));
    } else if (!whole) {
        out.damaged = repairCanWork(path);
        return fail(unreadableText(path));
    }
    if (fails(CompactStep::Copy))
        return fail(writeText(path, 0, EIO));
    if (repair &&
        (!makeOpenable(temp, path, rebuild, out, reason) || !mendCopy(temp, path, rebuild, out, reason)))
        return fail(reason);
    if (!integrityOk(temp, reason) || fails(CompactStep::Check)) {
        out.damaged = true;
        return fail(repair ? named(path) + "は、修復できないほど壊れています。" : unreadableText(path));
    }
    if (!syncFile(temp) || fails(CompactStep::Sync))
        return fail(writeText(path, 0, EIO));
    if (out.salvaged) {
        // What the copy could not read stays in the damaged original, which is kept.
        int error = EIO;
        if (!fails(CompactStep::Keep))
            out.keptOriginal = keepOriginal(path, error);
        if (out.keptOriginal.empty())
            return fail(named(path) + "の破損していた元のファイルを残せませんでした。\n" +
                        writeCause(0, error));
        platform::files::syncFolder(folder);
    }
    const auto unkeep = [&] {
        if (!out.keptOriginal.empty())
            fs::remove(out.keptOriginal, ec);
        out.keptOriginal.clear();
    };
    const auto notReplaced = [&](int error) {
        unkeep();
        return fail(named(path) + "を置き換えられませんでした。\n" + writeCause(0, error));
    };
    if (fails(CompactStep::Replace))
        return notReplaced(EIO);
    fs::rename(temp, path, ec);
    if (ec)
        return notReplaced(ec.value());
    platform::files::syncFolder(folder);
    out.sizeAfter = fs::file_size(path, ec);
    out.ok = true;
    return out;
}

} // namespace files
