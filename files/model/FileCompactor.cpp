// Compaction and repair through a checked temporary copy.
#include "files/model/FileCompactor.h"

#include "files/model/SafeSave.h"
#include "platform/db/Database.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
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

struct SchemaEntry
{
    std::string type;
    std::string name;
    std::string sql;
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

// Copies the readable rows of every table of source into the empty file target, row by row through
// two connections, so that a damaged page costs only the rows on it (and never the target's
// transaction).
bool salvageCopy(const fs::path& source, const fs::path& target, long long& skipped, std::string& reason)
{
    Connection src;
    Connection dst;
    if (!openConnection(src, source, SQLITE_OPEN_READONLY, reason) ||
        !openConnection(dst, target, SQLITE_OPEN_READWRITE, reason))
        return false;
    std::vector<SchemaEntry> schema;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(src.db,
                               "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                               "AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                               -1, &st, nullptr) != SQLITE_OK) {
            reason = lastError(src.db);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            SchemaEntry e;
            e.type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            e.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            e.sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            schema.push_back(std::move(e));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            reason = lastError(src.db);
            return false;
        }
    }
    for (const char* pragma : {"user_version", "application_id"}) {
        sqlite3_stmt* st = nullptr;
        const std::string read = std::string("PRAGMA ") + pragma;
        if (sqlite3_prepare_v2(src.db, read.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const std::string write =
                std::string("PRAGMA ") + pragma + " = " + std::to_string(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            if (!run(dst.db, write, reason))
                return false;
        } else {
            sqlite3_finalize(st);
        }
    }
    if (!run(dst.db, "BEGIN", reason))
        return false;
    for (const SchemaEntry& e : schema)
        if (e.type == "table" && isCreateStatement(e.sql) && !run(dst.db, e.sql, reason))
            return false;
    const auto copyTable = [&](const std::string& name) {
        const std::string table = quoted(name);
        sqlite3_stmt* next = nullptr;
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        const std::string nextSql = "SELECT rowid FROM " + table + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1";
        const std::string readSql = "SELECT rowid, * FROM " + table + " WHERE rowid = ?1";
        if (sqlite3_prepare_v2(src.db, nextSql.c_str(), -1, &next, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(src.db, readSql.c_str(), -1, &read, nullptr) != SQLITE_OK) {
            sqlite3_finalize(next);
            sqlite3_finalize(read);
            ++skipped; // a table that cannot be read at all
            return;
        }
        const int columns = sqlite3_column_count(read);
        std::string insert = "INSERT INTO " + table + " (rowid";
        std::string values = ") VALUES (?1";
        for (int c = 1; c < columns; ++c) {
            insert += ", " + quoted(sqlite3_column_name(read, c));
            values += ", ?" + std::to_string(c + 1);
        }
        insert += values + ")";
        if (sqlite3_prepare_v2(dst.db, insert.c_str(), -1, &write, nullptr) != SQLITE_OK) {
            sqlite3_finalize(next);
            sqlite3_finalize(read);
            ++skipped;
            return;
        }
        sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
        sqlite3_int64 jump = 1;
        while (true) {
            sqlite3_bind_int64(next, 1, after);
            const int rc = sqlite3_step(next);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                // The index of rows is damaged here: step over a widening range of row ids.
                sqlite3_reset(next);
                ++skipped;
                if (after > std::numeric_limits<sqlite3_int64>::max() - jump)
                    break;
                after += jump;
                jump = jump < (sqlite3_int64{1} << 40) ? jump * 2 : jump;
                continue;
            }
            jump = 1;
            const sqlite3_int64 rowid = sqlite3_column_int64(next, 0);
            sqlite3_reset(next);
            after = rowid;
            sqlite3_bind_int64(read, 1, rowid);
            if (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
                if (sqlite3_step(write) != SQLITE_DONE)
                    ++skipped;
                sqlite3_reset(write);
                sqlite3_clear_bindings(write);
            } else {
                ++skipped;
            }
            sqlite3_reset(read);
        }
        sqlite3_finalize(next);
        sqlite3_finalize(read);
        sqlite3_finalize(write);
    };
    for (const SchemaEntry& e : schema)
        if (e.type == "table" && isCreateStatement(e.sql))
            copyTable(e.name);
    // The AUTOINCREMENT counters, so that ids are never given twice.
    {
        sqlite3_stmt* seq = nullptr;
        sqlite3_stmt* put = nullptr;
        if (sqlite3_prepare_v2(src.db, "SELECT name, seq FROM sqlite_sequence", -1, &seq, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(dst.db, "INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES (?1, ?2)",
                               -1, &put, nullptr) == SQLITE_OK) {
            while (sqlite3_step(seq) == SQLITE_ROW) {
                sqlite3_bind_value(put, 1, sqlite3_column_value(seq, 0));
                sqlite3_bind_value(put, 2, sqlite3_column_value(seq, 1));
                sqlite3_step(put);
                sqlite3_reset(put);
            }
        }
        sqlite3_finalize(seq);
        sqlite3_finalize(put);
    }
    std::string ignored;
    for (const SchemaEntry& e : schema)
        if (e.type != "table" && isCreateStatement(e.sql) && !run(dst.db, e.sql, ignored))
            ++skipped; // e.g. a unique index the surviving rows no longer satisfy
    return run(dst.db, "COMMIT", reason);
}

bool syncFile(const fs::path& path, bool directory)
{
    const int fd = ::open(path.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

CompactOutcome CompactDatabaseFile(const fs::path& path, bool repair,
                                   const std::function<bool(CompactStep)>& failAt)
{
    CompactOutcome out;
    const auto fails = [&](CompactStep step) { return failAt && failAt(step); };
    std::error_code ec;
    out.sizeBefore = fs::file_size(path, ec);
    if (ec) {
        out.reason = ec.message();
        return out;
    }
    if (platform::db::Database::isOpenInProcess(path)) {
        out.reason = "ファイルが開かれています。";
        return out;
    }
    RemoveStaleTemporaries(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern =
        (folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        out.reason = std::strerror(errno);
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

    std::string reason;
    bool copied = false;
    {
        Connection src;
        if (openConnection(src, path, SQLITE_OPEN_READONLY, reason)) {
            const std::string target = temp.string();
            copied = run(src.db, "VACUUM INTO ?1", reason, &target);
        }
    }
    if (!copied && repair) {
        // VACUUM stops at the first unreadable page: start again with an empty file.
        fs::resize_file(temp, 0, ec);
        out.salvaged = true;
        copied = !ec && salvageCopy(path, temp, out.skippedRows, reason);
    }
    if (!copied || fails(CompactStep::Copy))
        return fail(reason.empty() ? "copy" : reason);
    if (!integrityOk(temp, reason) || fails(CompactStep::Check))
        return fail(reason.empty() ? "integrity_check" : reason);
    if (!syncFile(temp, false) || fails(CompactStep::Sync))
        return fail(std::strerror(EIO));
    if (fails(CompactStep::Replace))
        return fail("rename");
    fs::rename(temp, path, ec);
    if (ec)
        return fail(ec.message());
    syncFile(folder, true);
    out.sizeAfter = fs::file_size(path, ec);
    out.ok = true;
    return out;
}

} // namespace files
