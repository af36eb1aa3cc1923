// One SQLite connection per open database file, shared in the process by every record set of that
// file: nested transactions, bound-parameter execution, schema introspection, atomic copies.
#pragma once

#include "platform/db/Statement.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_file;

namespace platform::db {

enum class OpenMode { ReadWrite, ReadOnly };

// One column as the table declares it (PRAGMA table_info).
struct ColumnInfo
{
    std::string name;         // as declared (compare case-insensitively)
    std::string declaredType; // e.g. "INTEGER", "TEXT", "" when none
    bool notNull = false;
    bool primaryKey = false;
    bool hasDefault = false;
    Value defaultValue; // the declared DEFAULT evaluated once; NULL when none
};

// What a watch (Database::watchRows) noted: of each watched table, the rows written since it began,
// each as it was before its first write then.
class RowWatch
{
public:
    // A table to watch, by name (compared case-insensitively), and the columns whose change alone
    // does not count: an update that changes nothing else leaves the row unnoted.
    struct Table
    {
        std::string name;
        std::vector<std::string> ignored;
    };
    // A row as it was: its values in the table's column order; nullopt: it was not there.
    using Before = std::optional<std::vector<Value>>;
    using Rows = std::unordered_map<std::int64_t, Before>;

    // The rows noted of the table (its name compared case-insensitively) by rowid; nullptr when the
    // watch does not watch it.
    const Rows* rowsOf(std::string_view table) const;
    // False once a row could not be noted (the notes outgrew kMaxBytes, or memory ran out): the watch
    // can no longer tell what the tables held, and has let its notes go.
    bool complete() const { return m_complete; }
    // A watch set aside notes nothing until it is taken up again.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // The most the notes of one watch may take; a write beyond makes it incomplete.
    static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

private:
    friend class Database;
    std::map<std::string, Rows> m_rows;                 // key: lower-case table name
    std::map<std::string, std::vector<bool>> m_ignored; // key: lower-case table name; by column
    std::size_t m_bytes = 0;
    bool m_complete = true;
    bool m_enabled = true;
};

// Thread use: one thread at a time (the UI thread). All errors throw DbException (DbException.h).
class Database : public std::enable_shared_from_this<Database>
{
public:
    // Opens an existing database file. Within one process the same file (by canonical path) gives
    // the same connection as long as anyone holds it and the file is still there (hasMoved). A ReadOnly
    // request is served by an existing read-write connection; a ReadWrite request while only a read-only
    // connection exists opens a new read-write one that later opens share. Never creates a file: missing ->
    // 3024; zero-length, damaged or not SQLite -> 3049; locked -> 3045; no permission or read-only file for
    // ReadWrite -> 3051. Every member that takes a path refuses one holding a NUL (3044): the system would
    // see only the part before it, which names another file. Sets journal_mode=DELETE, the busy timeout (also
    // for the open's own reads) and foreign_keys=OFF. Every connection knows the SQL function of RowImage.h.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    static std::shared_ptr<Database> open(const std::filesystem::path& path,
                                          OpenMode mode = OpenMode::ReadWrite,
                                          int busyTimeoutMs = kDefaultBusyTimeoutMs);

    // Makes a new database file at path from SQL seed text (several statements), atomically: the
    // seed runs on a temporary file in the same folder, which is synced and renamed over path.
    // If path exists: 3204 unless replaceExisting. On failure the target is untouched and the temp
    // file removed. The file keeps the permissions of the one it replaces; a new one gets 0644, or 0600
    // in a folder that only its owner may reach (so do copyTo's targets).
    static void createFromSeed(const std::filesystem::path& path, std::string_view sqlText,
                               bool replaceExisting = false);

    // True when this process holds the file open (by canonical path): replacing it now would leave
    // the connection on the old file.
    static bool isOpenInProcess(const std::filesystem::path& path);

    // A journal beside path ("<path>-journal") that a writer who ended mid-transaction left is rolled
    // back into path, as SQLite's next open would (a journal a live writer holds is left to it, a
    // writer that is committing waited for). Errors are left to the next open to report.
    static void rollBackLeftJournal(const std::filesystem::path& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path as the caller spelled it at first open, and the canonical one used for identity.
    const std::filesystem::path& path() const { return m_path; }
    const std::filesystem::path& canonicalPath() const { return m_canonicalPath; }
    bool isReadOnly() const { return m_readOnly; }
    // Whether the file this connection has open is no longer the file at its path (deleted, renamed,
    // or replaced by another file): what goes through the connection then reaches a file that no one
    // opens again, and SQLite refuses writes to an unlinked file as to a read-only one. open() never
    // hands out such a connection again.
    bool hasMoved() const;

    // How long a statement waits for another connection's lock before it fails with 3045 (5 s unless
    // set). SQLite's waiting is not fair: a process that commits in a tight loop can keep the lock
    // from a waiter for as long as its loop runs.
    void setBusyTimeout(int milliseconds);

    // Runs one statement with bound parameters (?1..?n), returns the number of rows changed.
    // Rows produced by a SELECT are discarded. Text with a second statement is refused (3000).
    // The statement stays prepared for the next call with the same text (see cached).
    std::int64_t execute(std::string_view sql, std::initializer_list<Value> params = {});
    std::int64_t execute(std::string_view sql, std::span<const Value> params);
    // Runs several ';'-separated statements without parameters (schema scripts from our own seeds;
    // never caller text).
    void executeScript(std::string_view sql);
    // First column of the first row, or nullopt when there is no row. Kept prepared like execute.
    std::optional<Value> queryValue(std::string_view sql, std::initializer_list<Value> params = {});
    std::optional<Value> queryValue(std::string_view sql, std::span<const Value> params);
    Statement prepare(std::string_view sql);

    // A statement the connection keeps prepared, found again by its exact SQL text, for work that
    // runs the same statements many times (preparing costs more than a keyed read). The lease is
    // the statement until it ends; then the statement is reset and its bindings cleared. A second
    // lease of a text still leased (a nested use) gets a fresh statement of its own, so two leases
    // never share a cursor. At most kCachedStatements are kept, the least recently used dropped
    // first. A lease must end before its Database.
    class CachedStatement
    {
    public:
        CachedStatement(CachedStatement&& other) noexcept;
        CachedStatement& operator=(CachedStatement&&) = delete;
        CachedStatement(const CachedStatement&) = delete;
        CachedStatement& operator=(const CachedStatement&) = delete;
        ~CachedStatement();
        Statement& operator*() const { return *m_statement; }
        Statement* operator->() const { return m_statement; }

    private:
        friend class Database;
        CachedStatement(Statement* statement, bool* leased, std::unique_ptr<Statement> own);
        Statement* m_statement;
        bool* m_leased;                   // the cache entry's flag; nullptr for a statement of its own
        std::unique_ptr<Statement> m_own; // a nested lease's own statement
    };
    static constexpr std::size_t kCachedStatements = 64;
    CachedStatement cached(std::string_view sql);

    std::int64_t lastInsertRowId() const;
    std::int64_t changes() const; // rows changed by the last statement

    // Nested transactions. Depth 0->1: BEGIN IMMEDIATE (writers of other processes queue on the busy
    // timeout); deeper levels: SAVEPOINT. CommitTrans at depth 1 is COMMIT, deeper RELEASE. Rollback at
    // depth 1 is ROLLBACK, deeper ROLLBACK TO + RELEASE (only the inner level's changes are undone).
    // CommitTrans/Rollback at depth 0 -> 3034. A failed COMMIT leaves the depth unchanged, so the caller
    // can still roll back.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return m_depth; }

    // Copies the database (main schema) through the backup API to target: written to a temporary file
    // in target's folder, synced, renamed over target; never a half-written target. Refused (3251)
    // inside a transaction, so the copy is always a committed state. A journal that a writer who ended
    // mid-transaction left beside target is first rolled back into target through SQLite: renamed
    // over, target would otherwise take that journal for its own at its next open.
    void copyTo(const std::filesystem::path& target);

    // PRAGMA integrity_check: true when "ok"; otherwise false and the report (one problem a line).
    bool integrityCheck(std::string* report = nullptr);

    // ATTACH/DETACH another database file under an alias (alias: letters, digits, underscore).
    void attach(const std::filesystem::path& path, std::string_view alias);
    void detach(std::string_view alias);

    // Schema of the main database. Names compare case-insensitively.
    bool tableExists(std::string_view table);
    // The table's canonical name as declared; 3078 when missing.
    std::string tableName(std::string_view table);
    // Columns in declaration order; cached until the schema changes (the reference is valid until the
    // next schema call on this Database). 3078 when the table is missing.
    const std::vector<ColumnInfo>& columns(std::string_view table);
    // Whether triggers act on the table (a write to it may then change more than it set); cached
    // like columns.
    bool hasTriggers(std::string_view table);
    // Adds the column unless the table has it. declaration is trusted schema text from our own code
    // ("INTEGER NOT NULL DEFAULT 0"). Returns true when the column was added.
    bool addColumnIfMissing(std::string_view table, std::string_view column, std::string_view declaration);

    // Grows whenever rows may have changed through this connection (any statement that changed rows,
    // any rollback); record sets use it to know when their keyset may hold deleted rows.
    std::uint64_t changeCounter() const;

    // Starts a watch of the tables of the main database: from now on the first write through this
    // connection to each of their rows notes the row as it was before (SQLite's pre-update hook), so
    // what the tables held when the watch began is told by the rows as they are now and those it
    // noted, in all but the ignored columns. Not seen: writes of other connections (dataVersion tells
    // of those) and writes while watches are paused. The watch ends when the last holder lets it go.
    // 3078 when a table is missing.
    std::shared_ptr<RowWatch> watchRows(const std::vector<RowWatch::Table>& tables);
    // PRAGMA main.data_version: a different value than before means another connection committed a
    // change to the file in between.
    std::int64_t dataVersion();

    sqlite3* handle() const { return m_db; }

private:
    struct PrivateTag
    {
    };

public:
    Database(PrivateTag, sqlite3* db, std::filesystem::path path, std::filesystem::path canonical,
             bool readOnly);

private:
    void checkSchemaVersion();
    static void noteRowBefore(void* self, sqlite3* db, int operation, const char* database, const char* table,
                              long long key, long long newKey) noexcept; // sqlite3_int64
    // Registers the pre-update hook while a watch lives and none pause it; unregisters it otherwise
    // (with the hook, SQLite deletes every row of a table one by one instead of emptying it at once).
    void updateRowHook();
    friend class PausedRowWatches;

    struct CacheEntry
    {
        std::string sql;
        Statement statement;
        bool leased = false;
    };

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_canonicalPath;
    bool m_readOnly = false;
    int m_depth = 0;
    std::uint64_t m_rollbacks = 0;
    std::int64_t m_schemaVersion = -1;
    std::map<std::string, std::vector<ColumnInfo>> m_columnCache; // key: lower-case table name
    std::map<std::string, bool> m_triggerCache;                   // key: lower-case table name
    std::list<CacheEntry> m_statements;                           // most recently used first
    std::unordered_map<std::string, std::list<CacheEntry>::iterator> m_statementIndex;
    std::vector<std::weak_ptr<RowWatch>> m_rowWatches;
    int m_rowWatchPauses = 0;
    bool m_rowHook = false;
};

// While one lives, no watch of the connection notes anything: for writes that put a table back as a
// copy holds it, after which every row is as it was when the copy was made.
class PausedRowWatches
{
public:
    explicit PausedRowWatches(Database& db);
    ~PausedRowWatches();
    PausedRowWatches(const PausedRowWatches&) = delete;
    PausedRowWatches& operator=(const PausedRowWatches&) = delete;

private:
    Database& m_db;
};

// A reader's lock on a database file, taken through SQLite's own locking as a connection that reads
// takes it: while it is held, no SQLite connection of any process can write the file or roll back its
// journal (a writer that is committing is waited for), so a copy of the file, and of the journal a
// writer who ended mid-transaction left beside it, is one consistent state. The file itself is never
// written. Locks of the system belong to the process: a descriptor of the file that this process
// closes ends the lock, so the lock serves one copy, which reads through its own descriptor and closes
// it after its last byte.
class ReadLock
{
public:
    // Waits up to busyTimeoutMs for a writer that holds the file; never throws (not held then).
    explicit ReadLock(const std::filesystem::path& path, int busyTimeoutMs = Database::kDefaultBusyTimeoutMs);
    ~ReadLock();
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    bool held() const { return m_held; }
    // The journal beside the file ("<file>-journal") when the lock is held and no connection of any
    // process is writing the file: a writer ended in the middle of a transaction, and SQLite rolls the
    // journal back into the file it belongs to (or into a copy of that file that has a copy of the
    // journal beside it) at its next open. Nothing otherwise (a journal a live writer is filling is
    // not the file's content: the file is).
    std::optional<std::filesystem::path> leftJournal() const;

private:
    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;
    bool m_held = false;
};

} // namespace platform::db
