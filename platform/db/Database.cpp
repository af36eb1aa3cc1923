// One SQLite connection per open database file, shared in the process.
#include "platform/db/Database.h"

#include "platform/db/Errors.h"
#include "platform/db/RowImage.h"
#include "platform/db/SqlNames.h"
#include "platform/db/SqliteValue.h"
#include "platform/files/PrivateFolder.h"
#include "platform/files/Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace platform::db {

namespace {

// Open connections by canonical path. Weak, so a file is closed when its last user lets go. Made
// once and never destroyed: a Database owned by a static object may be closed after every
// function-local static is gone, and its destructor still looks itself up here.
struct ConnectionMap
{
    // Guards map below. Database::open holds it from lookup to registration, so two threads
    // opening one file at once end up with a single connection.
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Database>> map;
};

ConnectionMap& connections()
{
    static ConnectionMap* const instance = new ConnectionMap;
    return *instance;
}

// A path with a NUL names no file: the system calls would see only the part before it, a different
// file.
void checkPath(const fs::path& path)
{
    // The native string keeps an embedded NUL, where c_str() would stop at it. The error text
    // shows each NUL as a visible \0, so the message carries the whole path.
    const std::string& text = path.native();
    if (text.find('\0') == std::string::npos)
        return;
    std::string shown;
    for (char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw makeError(DbError::InvalidPath, shown);
}

// A new empty file next to target for writing it atomically; returns its path.
fs::path makeTempBeside(const fs::path& target)
{
    // The temporary must sit in the target's own folder: rename and link work only within one file
    // system, and only there is the move a single step. A bare file name has no parent path, hence
    // the dot.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The writer in the name lets a later start remove it when a crash left it behind.
    std::string pattern = files::temporaryPath(target, "XXXXXX").string();
    // mkstemp creates the file and fills in the X's inside pattern itself, so after this call
    // pattern holds the real name, which is what gets returned.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw makeError(errno == ENOSPC ? DbError::DiskFull : DbError::CannotOpen, target.string());
    // Same permissions as the file it replaces, else the usual ones for a new file: the owner's alone in
    // a folder only its owner may reach (the work folder's copies of the user's estimates).
    struct stat st
    {
    };
    // mkstemp creates files with mode 0600, so the mode has to be set explicitly. An existing
    // target wins over both defaults: replacing a file of mode 0640 gives a file of mode 0640.
    mode_t mode = files::isPrivateFolder(folder) ? 0600 : 0644;
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 0777;
    ::fchmod(fd, mode);
    ::close(fd);
    return pattern;
}

// Flushes a file, or a folder's entries, to disk. Folders can only be opened for reading, hence
// the separate flags. A failed fsync counts as an error for a file but is ignored for a folder;
// failing to open either one throws.
void syncPath(const fs::path& path, bool directory)
{
    const int fd = ::open(path.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        throw makeError(DbError::DiskIo, {}, path.string());
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0 && !directory)
        throw makeError(DbError::DiskIo, {}, path.string());
}

// Syncs temp and moves it to target, then syncs the folder. Removes temp on failure.
// With `replace` false the move is a hard link, which fails when target exists: of two processes
// creating the same file at once, the second never replaces a file the first has already opened.
void commitTemp(const fs::path& temp, const fs::path& target, bool replace)
{
    try {
        // The content has to reach the disk before the name points at it. In the other order a
        // crash could leave target naming a file whose data was never written.
        syncPath(temp, false);
        std::error_code ec;
        if (replace) {
            fs::rename(temp, target, ec);
            if (ec)
                throw makeError(DbError::CannotOpen, target.string(), ec.message());
        } else {
            if (::link(temp.c_str(), target.c_str()) != 0) {
                // errno is copied at once because building the error may make calls that change
                // it.
                const int err = errno;
                if (err == EEXIST)
                    throw makeError(DbError::AlreadyExists, target.string());
                throw makeError(DbError::CannotOpen, target.string(), std::strerror(err));
            }
            // After the link both names refer to the same file, so removing the temporary name
            // leaves target untouched.
            fs::remove(temp, ec);
        }
        // The new name is an entry in the folder, which has to be synced itself for the move to
        // outlast a crash.
        syncPath(target.has_parent_path() ? target.parent_path() : fs::path("."), true);
    } catch (...) {
        std::error_code ignored;
        // When the failure comes after the move, temp no longer exists and this removal does
        // nothing.
        fs::remove(temp, ignored);
        throw;
    }
}

// Closes at once, or, while statements are still alive, once the last of them is finalized. A null
// handle is accepted, so the failure branches after sqlite3_open_v2 can call this whatever the
// open left behind.
void closeHandle(sqlite3* db)
{
    sqlite3_close_v2(db);
}

// Runs one or more statements and discards their rows. The message sqlite3_exec allocates is freed
// unread, since throwSqlite gets the handle and the result code; subject is handed on to it for
// the error.
void execOrThrow(sqlite3* db, const char* sql, std::string_view subject = {})
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, subject);
}

// qvx_row_image(v1, ..., vn): see RowImage.h.
void rowImage(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Bounds the stack buffer below. The function is registered for any number of arguments, so
    // the count has to be checked here before the loop writes.
    constexpr int kMaxArguments = 255;
    if (argc > kMaxArguments) {
        sqlite3_result_error(context, "qvx_row_image: too many arguments", -1);
        return;
    }
    unsigned char image[kMaxArguments * RowImage::kBytesPerValue];
    for (int i = 0; i < argc; ++i) {
        // Each value takes a fixed slot: one type byte, then eight payload bytes, lowest first.
        // Only integers fill the payload: 258 gives the bytes 2, 1 and six zeros. Reals, texts,
        // blobs and nulls leave it zero, so two different texts give the same slot.
        unsigned char* slot = image + i * RowImage::kBytesPerValue;
        Value::Type type = Value::Type::Null;
        std::uint64_t integer = 0;
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            type = Value::Type::Integer;
            integer = static_cast<std::uint64_t>(sqlite3_value_int64(argv[i]));
            break;
        case SQLITE_FLOAT:
            type = Value::Type::Real;
            break;
        case SQLITE_TEXT:
            type = Value::Type::Text;
            break;
        case SQLITE_BLOB:
            type = Value::Type::Blob;
            break;
        default:
            break;
        }
        slot[0] = static_cast<unsigned char>(type);
        for (int b = 0; b < 8; ++b)
            slot[1 + b] = static_cast<unsigned char>(integer >> (8 * b));
    }
    // The image lives on this stack frame, so SQLITE_TRANSIENT makes SQLite copy it before the
    // function returns.
    sqlite3_result_blob(context, image, argc * RowImage::kBytesPerValue, SQLITE_TRANSIENT);
}

// Settings of the library itself, before its first connection. Memory statistics nobody reads would
// take a lock and count on every allocation of every statement.
void configureLibrary()
{
    // sqlite3_config is refused once the library is initialized, and opening a connection
    // initializes it. That is why each place here that opens one calls this function first, and
    // once makes the later calls cost nothing.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// Accepts ASCII letters, digits and underscores, without a leading digit: old_1 passes, while 2nd,
// a-b and the empty string do not. attach and detach place the alias in the SQL text, since a
// schema name cannot be a bound parameter.
bool validAlias(std::string_view alias)
{
    if (alias.empty() || (alias[0] >= '0' && alias[0] <= '9'))
        return false;
    for (char c : alias)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

// Lets SQLite undo a transaction that a crash cut short, so the journal beside the file is used
// up. Does nothing when the path holds a NUL, there is no journal or the path is no regular file.
// Results are ignored, so a caller learns nothing of a failure.
void Database::rollBackLeftJournal(const fs::path& path)
{
    std::error_code ec;
    if (path.native().find('\0') != std::string::npos || !fs::exists(path.string() + "-journal", ec) ||
        !fs::is_regular_file(path, ec))
        return;
    sqlite3* db = nullptr;
    configureLibrary();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, Database::kDefaultBusyTimeoutMs);
        // Opening alone does not touch the file. The first read takes the shared lock, finds the
        // journal and plays it back, which needs the connection to be writable.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    closeHandle(db);
}

// Tries to hold a shared lock on the file for the object's lifetime. No failure throws: a path
// that cannot be opened, or a lock not gained in time, leaves m_held false, and leftJournal then
// returns nothing.
ReadLock::ReadLock(const fs::path& path, int busyTimeoutMs) : m_path(path)
{
    configureLibrary();
    if (path.native().find('\0') != std::string::npos ||
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file ||
        !m_file->pMethods)
        return;
    // The lock is taken as a reader's is, below the connection (whose own read would roll a left
    // journal back, and cannot on a read-only connection): a writer that is committing holds the file
    // for a moment, and is waited for.
    for (int waited = 0;; waited += 10) {
        // One try always happens, then one after each 10 ms pause until the wait reaches the
        // limit. With a limit of 25 the tries come at 0, 10, 20 and 30 ms; with 0 there is a
        // single try. Errors other than SQLITE_BUSY end the wait at once.
        const int rc = m_file->pMethods->xLock(m_file, SQLITE_LOCK_SHARED);
        if (rc == SQLITE_OK) {
            m_held = true;
            return;
        }
        if (rc != SQLITE_BUSY || waited >= busyTimeoutMs)
            return;
        sqlite3_sleep(10);
    }
}

ReadLock::~ReadLock()
{
    // The connection does not know of a lock taken directly on its file object, so it is released
    // here the same way, before the close makes m_file invalid.
    if (m_held)
        m_file->pMethods->xUnlock(m_file, SQLITE_LOCK_NONE);
    closeHandle(m_db);
}

// Returns the path of a rollback journal that an interrupted writer left behind, or nothing when
// there is none or the lock is not held.
std::optional<fs::path> ReadLock::leftJournal() const
{
    if (!m_held)
        return std::nullopt;
    const fs::path journal = m_path.string() + "-journal";
    std::error_code ec;
    // On an error file_size returns a huge number rather than zero, so ec is tested as well. An
    // empty journal holds nothing to roll back.
    if (!fs::is_regular_file(journal, ec) || fs::file_size(journal, ec) == 0 || ec)
        return std::nullopt;
    int reserved = 0;
    // A live writer holds the reserved lock while its journal exists. A journal without that lock
    // has no running transaction behind it, so only then is it reported as left over.
    if (m_file->pMethods->xCheckReservedLock(m_file, &reserved) != SQLITE_OK || reserved)
        return std::nullopt;
    return journal;
}

bool Database::isOpenInProcess(const fs::path& path)
{
    std::error_code ec;
    // The map is keyed by canonical path, so links and relative spellings of one file find the
    // same entry. A file that does not exist has no canonical path and counts as not open.
    const fs::path canonical = fs::canonical(path, ec);
    if (ec)
        return false;
    ConnectionMap& open = connections();
    std::lock_guard lock(open.mutex);
    auto it = open.map.find(canonical.string());
    // An entry can outlive its connection for a moment, until the destructor removes it, so an
    // expired pointer counts as closed.
    return it != open.map.end() && !it->second.expired();
}

// Takes ownership of a handle that open has already configured and checked; the destructor closes
// it.
Database::Database(PrivateTag, sqlite3* db, fs::path path, fs::path canonical, bool readOnly)
    : m_db(db), m_path(std::move(path)), m_canonicalPath(std::move(canonical)), m_readOnly(readOnly)
{
}

Database::~Database()
{
    {
        ConnectionMap& open = connections();
        std::lock_guard lock(open.mutex);
        auto it = open.map.find(m_canonicalPath.string());
        // This object's own weak pointer has expired by now. If open has meanwhile registered
        // another connection under the same path, that entry is still live and must stay.
        if (it != open.map.end() && it->second.expired())
            open.map.erase(it);
    }
    // Uncommitted work is rolled back by the close; statements still alive keep the handle as a zombie.
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    // The index holds iterators into the list, so it goes first. Clearing the list then finalizes
    // the cached statements, which would otherwise put off the real close of the handle.
    m_statementIndex.clear();
    m_statements.clear();
    closeHandle(m_db);
}

// Returns the shared connection for the file or opens and registers a new one. The file must
// already exist. busyTimeoutMs applies to a new connection only; one already open keeps the
// timeout it has.
std::shared_ptr<Database> Database::open(const fs::path& path, OpenMode mode, int busyTimeoutMs)
{
    checkPath(path);
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw makeError(ec && ec != std::errc::no_such_file_or_directory ? DbError::CannotOpen
                                                                         : DbError::FileNotFound,
                        path.string());
    if (fs::is_directory(path, ec))
        throw makeError(DbError::CannotOpen, path.string());
    const fs::path canonical = fs::canonical(path, ec);
    if (ec)
        throw makeError(DbError::CannotOpen, path.string(), ec.message());

    ConnectionMap& open = connections();
    std::lock_guard lock(open.mutex);
    auto& map = open.map;
    if (auto it = map.find(canonical.string()); it != map.end()) {
        // A read-write connection also serves a read-only request, but not the reverse. One whose
        // file was renamed or deleted since is passed over, as it would go on reading the old
        // file. In both cases a new connection is opened below and takes over the map entry, while
        // present holders keep the old one.
        if (auto existing = it->second.lock();
            existing && (!existing->m_readOnly || mode == OpenMode::ReadOnly) && !existing->hasMoved())
            return existing;
    }

    // SQLite takes an empty file for an empty database; for us it is a file cut short.
    if (fs::file_size(canonical, ec) == 0 && !ec)
        throw makeError(DbError::NotADatabase, path.string());

    const bool readOnly = mode == OpenMode::ReadOnly;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanishes after the checks above gives an error
    // instead of a new empty database.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    configureLibrary();
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it still has to be
        // closed.
        closeHandle(db);
        const int number = daoNumberFor(rc, {});
        throw makeError(number == DbError::Generic ? DbError::CannotOpen : number, path.string());
    }
    // From here on result codes carry the detailed reason, which daoNumberFor receives below.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    try {
        // SQLite quietly falls back to read-only when the file cannot be written. Refusing here
        // reports that on opening instead of at the first write.
        if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
            throw makeError(DbError::CannotOpen, path.string());
        // Reading the schema proves the file is a database (3049 otherwise) and not locked (3045).
        char* message = nullptr;
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            const int number = daoNumberFor(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
            throw makeError(number, path.string(), sqlite3_errmsg(db));
        }
        // A rollback journal is a file named after the database with -journal added, which is what
        // rollBackLeftJournal and ReadLock look for. Setting the mode may write to the file, so
        // read-only connections skip it.
        if (!readOnly)
            execOrThrow(db, "PRAGMA journal_mode=DELETE", path.string());
        execOrThrow(db, "PRAGMA foreign_keys=OFF");
        // The -1 registers the function for any number of arguments; rowImage checks the count
        // itself.
        rc = sqlite3_create_function_v2(db, RowImage::kFunction, -1,
                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                        rowImage, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(db, rc);
    } catch (...) {
        closeHandle(db);
        throw;
    }
    auto database = std::make_shared<Database>(PrivateTag{}, db, path, canonical, readOnly);
    // Registered only after each setup step has succeeded, so no other caller can be given a
    // half-configured connection. The assignment also overwrites an expired entry or one that was
    // passed over above.
    map[canonical.string()] = database;
    return database;
}

// Tells whether the open file is no longer the one found at its path, for instance after another
// program replaced it by a rename. When the file system layer cannot answer, the result is false.
bool Database::hasMoved() const
{
    int moved = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

// Builds the database under a temporary name and moves it into place only when complete, so a
// failing seed script leaves path as it was. Replacing a file this process has open is refused,
// since its users would go on working with the old one.
void Database::createFromSeed(const fs::path& path, std::string_view sqlText, bool replaceExisting)
{
    checkPath(path);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!replaceExisting)
            throw makeError(DbError::AlreadyExists, path.string());
        if (isOpenInProcess(path))
            throw makeError(DbError::FileInUse, path.string());
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        throw makeError(DbError::CannotOpen, path.string());

    const fs::path temp = makeTempBeside(path);
    try {
        sqlite3* db = nullptr;
        configureLibrary();
        int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            closeHandle(db);
            throw makeError(DbError::CannotOpen, path.string());
        }
        sqlite3_extended_result_codes(db, 1);
        try {
            execOrThrow(db, "PRAGMA journal_mode=DELETE");
            // The whole seed as one transaction: each statement on its own would sync the new file
            // (four disk syncs per table and index), though it only counts once it is renamed.
            execOrThrow(db, "BEGIN");
            const std::string script(sqlText);
            execOrThrow(db, script.c_str());
            // Autocommit is on again when the script ended the transaction itself, and a COMMIT
            // would then fail.
            if (!sqlite3_get_autocommit(db))
                execOrThrow(db, "COMMIT");
        } catch (...) {
            closeHandle(db);
            throw;
        }
        // Unlike sqlite3_close_v2, this call fails when something still uses the handle. Success
        // means the database is really closed and the file complete before commitTemp syncs and
        // moves it.
        if (sqlite3_close(db) != SQLITE_OK) {
            closeHandle(db);
            throw makeError(DbError::DiskIo, path.string());
        }
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    // The existence check above is only an early answer. With replaceExisting false, the hard link
    // inside commitTemp decides if another process created the file in the meantime.
    commitTemp(temp, path, replaceExisting);
}

std::int64_t Database::execute(std::string_view sql, std::initializer_list<Value> params)
{
    return execute(sql, std::span<const Value>(params.begin(), params.size()));
}

// Each call leases a statement from the cache, binds it and runs it. The lease ends when this
// returns or throws, which also resets the statement.
std::int64_t Database::execute(std::string_view sql, std::span<const Value> params)
{
    CachedStatement statement = cached(sql);
    statement->bindAll(params);
    return statement->run();
}

// Goes around the statement cache, as one text may hold several statements and takes no
// parameters. It opens no transaction of its own, so statements before a failing one keep their
// effect unless the caller began one.
void Database::executeScript(std::string_view sql)
{
    const std::string script(sql);
    execOrThrow(m_db, script.c_str());
}

std::optional<Value> Database::queryValue(std::string_view sql, std::initializer_list<Value> params)
{
    return queryValue(sql, std::span<const Value>(params.begin(), params.size()));
}

// Returns the first column of the first row. No row gives nullopt, while a row holding NULL gives
// a Value of type Null; tableExists and hasTriggers rely on that difference.
std::optional<Value> Database::queryValue(std::string_view sql, std::span<const Value> params)
{
    CachedStatement statement = cached(sql);
    statement->bindAll(params);
    if (!statement->step())
        return std::nullopt;
    return statement->column(0);
}

Statement Database::prepare(std::string_view sql)
{
    return Statement(m_db, sql);
}

// Either leased points at the cache entry's flag and own is null, or the statement is a private
// one in own and leased is null.
Database::CachedStatement::CachedStatement(Statement* statement, bool* leased, std::unique_ptr<Statement> own)
    : m_statement(statement), m_leased(leased), m_own(std::move(own))
{
}

// Empties the source, so its destructor neither resets the statement nor frees the lease that now
// belongs to the new object.
Database::CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)),
      m_leased(std::exchange(other.m_leased, nullptr)), m_own(std::move(other.m_own))
{
}

Database::CachedStatement::~CachedStatement()
{
    // The reset ends a half-read query, which would otherwise hold its read lock on the file. It
    // has to come before the flag is cleared, and a private statement is finalized only after this
    // body, when m_own is destroyed.
    if (m_statement)
        m_statement->reset();
    if (m_leased)
        *m_leased = false;
}

// Returns a statement for this SQL text, compiled once and kept for reuse. The list runs from most
// to least recently used and the index finds entries by text. Entries stay at one address in the
// list, so the pointers given to CachedStatement remain good as others come and go.
Database::CachedStatement Database::cached(std::string_view sql)
{
    const std::string key(sql);
    if (auto found = m_statementIndex.find(key); found != m_statementIndex.end()) {
        auto entry = found->second;
        // The same SQL is already being stepped further up the call chain, and sharing it would
        // reset that loop. The inner user gets a private statement that is thrown away afterwards.
        if (entry->leased) {
            auto own = std::make_unique<Statement>(m_db, sql);
            Statement* statement = own.get();
            return CachedStatement(statement, nullptr, std::move(own));
        }
        // splice moves the entry to the front without copying it, so the iterator in the index and
        // pointers to the entry stay valid.
        m_statements.splice(m_statements.begin(), m_statements, entry);
        entry->leased = true;
        return CachedStatement(&entry->statement, &entry->leased, nullptr);
    }
    Statement statement(m_db, sql);
    // Make room among the statements nobody holds; a full cache of held ones just grows for a while.
    auto it = m_statements.end();
    // Walks from the least recently used end. erase returns the entry after the removed one, so
    // the next --it lands on the one before it; held entries are stepped over.
    while (m_statements.size() >= kCachedStatements && it != m_statements.begin()) {
        --it;
        if (!it->leased) {
            m_statementIndex.erase(it->sql);
            it = m_statements.erase(it);
        }
    }
    m_statements.push_front(CacheEntry{key, std::move(statement), true});
    m_statementIndex.emplace(key, m_statements.begin());
    return CachedStatement(&m_statements.front().statement, &m_statements.front().leased, nullptr);
}

std::int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t Database::changes() const
{
    return sqlite3_changes64(m_db);
}

std::uint64_t Database::changeCounter() const
{
    // SQLite's count of changed rows does not go down on a rollback, though the data changes back.
    // Adding the rollbacks moves the counter then too: 5 changes followed by a rollback read 6, so
    // a caller comparing with 5 sees that something happened.
    return static_cast<std::uint64_t>(sqlite3_total_changes64(m_db)) + m_rollbacks;
}

namespace {

// What a note of a row takes besides its values: its entry in the table's map.
constexpr std::size_t kNoteBytes = sizeof(RowWatch::Rows::value_type) + 16;

// Whether the update the pre-update hook reports changes none but the ignored columns (two values
// alike when of one type and the same content).
bool changesOnly(sqlite3* db, const std::vector<bool>& ignored)
{
    // Only valid inside the pre-update hook and for an update, where SQLite offers both the old
    // and the new value of each column.
    const int count = sqlite3_preupdate_count(db);
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) < ignored.size() && ignored[static_cast<std::size_t>(i)])
            continue;
        sqlite3_value* before = nullptr;
        sqlite3_value* after = nullptr;
        // A value that cannot be read counts as a change: the row is then noted once too often
        // rather than missed.
        if (sqlite3_preupdate_old(db, i, &before) != SQLITE_OK ||
            sqlite3_preupdate_new(db, i, &after) != SQLITE_OK)
            return false;
        const int type = sqlite3_value_type(before);
        if (type != sqlite3_value_type(after))
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            if (sqlite3_value_int64(before) != sqlite3_value_int64(after))
                return false;
            break;
        case SQLITE_FLOAT:
            if (sqlite3_value_double(before) != sqlite3_value_double(after))
                return false;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* a = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(before))
                                                : sqlite3_value_blob(before);
            // The length is asked for after the text or blob, because fetching the text may
            // convert the value and alter its length. Empty contents can come with a null pointer,
            // so the pointers are tested only for lengths above zero.
            const int bytes = sqlite3_value_bytes(before);
            const void* b = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(after))
                                                : sqlite3_value_blob(after);
            if (bytes != sqlite3_value_bytes(after) ||
                (bytes > 0 && (!a || !b || std::memcmp(a, b, bytes) != 0)))
                return false;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

} // namespace

// Returns the notes for one table under any letter case, or null when the table is not watched. A
// watched table without changes gives an empty map, not null.
const RowWatch::Rows* RowWatch::rowsOf(std::string_view table) const
{
    const auto found = m_rows.find(lowerAscii(table));
    return found != m_rows.end() ? &found->second : nullptr;
}

// Starts noting how rows of these tables looked before their first change. The database keeps only
// a weak pointer, so the watch ends when the caller drops the returned object.
std::shared_ptr<RowWatch> Database::watchRows(const std::vector<RowWatch::Table>& tables)
{
    auto watch = std::make_shared<RowWatch>();
    for (const RowWatch::Table& table : tables) {
        const std::string key = lowerAscii(table.name);
        // Creates an empty entry, which is what marks the table as watched: noteRowBefore skips
        // tables it does not find here.
        watch->m_rows[key];
        // One flag per column in table order, because the hook reports columns by position. For
        // columns Id, Name, Stamp with STAMP ignored the flags are false, false, true.
        std::vector<bool>& ignored = watch->m_ignored[key];
        for (const ColumnInfo& column : columns(table.name))
            ignored.push_back(
                std::any_of(table.ignored.begin(), table.ignored.end(),
                            [&](const std::string& name) { return equalsNoCase(name, column.name); }));
    }
    std::erase_if(m_rowWatches, [](const std::weak_ptr<RowWatch>& w) { return w.expired(); });
    m_rowWatches.push_back(watch);
    updateRowHook();
    return watch;
}

void Database::updateRowHook()
{
    std::erase_if(m_rowWatches, [](const std::weak_ptr<RowWatch>& w) { return w.expired(); });
    // With the hook installed, SQLite calls back for each row written, so it is set only while a
    // watch is alive and nothing has paused it.
    const bool wanted = m_rowWatchPauses == 0 && !m_rowWatches.empty();
    if (wanted == m_rowHook)
        return;
    sqlite3_preupdate_hook(m_db, wanted ? &Database::noteRowBefore : nullptr, wanted ? this : nullptr);
    m_rowHook = wanted;
}

// SQLite calls this before it changes a row, the last moment the old values can be read. It is
// called from C code, so no exception may leave it. Tables of attached databases and the temporary
// schema are ignored.
void Database::noteRowBefore(void* self, sqlite3* db, int operation, const char* database, const char* table,
                             long long key, long long newKey) noexcept
{
    if (!database || std::strcmp(database, "main") != 0 || !table)
        return;
    auto* me = static_cast<Database*>(self);
    std::string name;
    for (const std::weak_ptr<RowWatch>& weak : me->m_rowWatches) {
        const std::shared_ptr<RowWatch> watch = weak.lock();
        if (!watch || !watch->m_enabled || !watch->m_complete)
            continue;
        try {
            // Lowered once, and only when an active watch needs it; later watches in the loop
            // reuse the name.
            if (name.empty())
                name = lowerAscii(table);
            const auto watched = watch->m_rows.find(name);
            if (watched == watch->m_rows.end())
                continue;
            // If a row's value goes from A to B and then to C, the first note with A stays, so the
            // notes describe the state from which the watch began.
            RowWatch::Rows& rows = watched->second;
            // A row already noted keeps its first note; an update of the ignored columns alone is none.
            if (!rows.contains(key) && !(operation == SQLITE_UPDATE && newKey == key &&
                                         changesOnly(db, watch->m_ignored[watched->first]))) {
                // Stays empty for an insert, which says that the rowid held no row before. For an
                // update or delete it receives all old column values in table order.
                RowWatch::Before before;
                std::size_t bytes = kNoteBytes;
                if (operation != SQLITE_INSERT) {
                    const int count = sqlite3_preupdate_count(db);
                    before.emplace();
                    before->reserve(static_cast<std::size_t>(count));
                    for (int i = 0; i < count; ++i) {
                        sqlite3_value* value = nullptr;
                        // Throwing here leads to the handler below, so a value that cannot be read
                        // makes the watch incomplete instead of leaving a partial note.
                        if (sqlite3_preupdate_old(db, i, &value) != SQLITE_OK)
                            throw std::bad_alloc();
                        before->push_back(valueOf(value));
                        bytes += sizeof(Value) + (before->back().type() == Value::Type::Text ||
                                                          before->back().type() == Value::Type::Blob
                                                      ? static_cast<std::size_t>(sqlite3_value_bytes(value))
                                                      : 0);
                    }
                }
                // Checked before the note is stored, so a note that would break the limit is not
                // added.
                if (watch->m_bytes + bytes > RowWatch::kMaxBytes)
                    throw std::bad_alloc();
                rows.emplace(key, std::move(before));
                watch->m_bytes += bytes;
            }
            // A row given a new rowid: that rowid held no row before (a row there would have been
            // deleted first, and noted then).
            if (operation == SQLITE_UPDATE && newKey != key && !rows.contains(newKey)) {
                rows.emplace(newKey, std::nullopt);
                watch->m_bytes += kNoteBytes;
            }
        } catch (...) {
            // Out of memory or over the limit: the watch can no longer tell every row.
            watch->m_complete = false;
            // Partial notes would mislead, so all are dropped and the memory is freed. The table
            // entries remain, and m_complete stays false, which makes later calls skip this watch.
            for (auto& [watched, rows] : watch->m_rows)
                rows.clear();
            watch->m_bytes = 0;
        }
    }
}

// Switches off the hook for this object's lifetime; rows changed meanwhile are not noted. The
// pauses are counted, so with two nested objects the hook returns only when the outer one is gone.
PausedRowWatches::PausedRowWatches(Database& db) : m_db(db)
{
    ++m_db.m_rowWatchPauses;
    m_db.updateRowHook();
}

PausedRowWatches::~PausedRowWatches()
{
    --m_db.m_rowWatchPauses;
    m_db.updateRowHook();
}

// Changes when another connection has committed to the file, but not for this connection's own
// writes, which changeCounter covers.
std::int64_t Database::dataVersion()
{
    const auto version = queryValue("PRAGMA main.data_version");
    return version ? version->toInt64() : 0;
}

// The outermost level is a real transaction and deeper ones are savepoints: the first call runs
// BEGIN, the second SAVEPOINT qvx_sp1, the third qvx_sp2. The write lock is taken at the start, so
// a conflict with another writer appears here and not midway through the work.
void Database::BeginTrans()
{
    if (m_depth == 0) {
        // Read-only files cannot take the write lock BEGIN IMMEDIATE asks for.
        execOrThrow(m_db, m_readOnly ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE", m_path.string());
    } else {
        const std::string sql = "SAVEPOINT qvx_sp" + std::to_string(m_depth);
        execOrThrow(m_db, sql.c_str());
    }
    // Counted only after the statement succeeded, so a failed begin needs no matching Rollback.
    ++m_depth;
}

void Database::CommitTrans()
{
    if (m_depth == 0)
        throw makeError(DbError::NoTransaction);
    if (sqlite3_get_autocommit(m_db))
        // The engine already rolled the whole transaction back (after a disk error, say):
        // committing now would report lost changes as saved.
        throw makeError(DbError::Generic, {}, "transaction was rolled back by the engine");
    // Only the outermost commit writes to the file. At depth 3 the savepoint released is qvx_sp2,
    // whose changes then belong to the level below and can still be undone by it.
    if (m_depth == 1) {
        execOrThrow(m_db, "COMMIT", m_path.string());
    } else {
        const std::string sql = "RELEASE qvx_sp" + std::to_string(m_depth - 1);
        execOrThrow(m_db, sql.c_str());
    }
    // A failed commit throws before this line, so the level stays open and the caller can try
    // again or call Rollback.
    --m_depth;
}

void Database::Rollback()
{
    if (m_depth == 0)
        throw makeError(DbError::NoTransaction);
    // Counted even when the engine has already rolled back, since the data has changed back in
    // that case too; see changeCounter.
    ++m_rollbacks;
    // Lowered before any SQL runs, so the level counts as ended even if the statement below
    // throws. From depth 3, level is 2, which names the savepoint opened at that depth.
    const int level = --m_depth;
    if (sqlite3_get_autocommit(m_db))
        return; // nothing left to undo: the engine rolled back already
    if (level == 0) {
        execOrThrow(m_db, "ROLLBACK");
    } else {
        const std::string name = "qvx_sp" + std::to_string(level);
        // ROLLBACK TO undoes the work but leaves the savepoint open, so it has to be released as
        // well.
        const std::string sql = "ROLLBACK TO " + name + "; RELEASE " + name;
        execOrThrow(m_db, sql.c_str());
    }
}

// Copies the database through SQLite's backup interface into a temporary file and then moves that
// over target, so a failure while copying leaves the old target intact. An existing target is
// replaced.
void Database::copyTo(const fs::path& target)
{
    checkPath(target);
    if (m_depth > 0)
        throw makeError(DbError::NotSupported, {}, "copy inside a transaction");
    std::error_code ec;
    // This also refuses copying the database onto its own file.
    if (isOpenInProcess(target))
        throw makeError(DbError::FileInUse, target.string());
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        throw makeError(DbError::CannotOpen, target.string());

    const fs::path temp = makeTempBeside(target);
    try {
        sqlite3* dest = nullptr;
        configureLibrary();
        int rc = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            closeHandle(dest);
            throw makeError(DbError::CannotOpen, target.string());
        }
        sqlite3_extended_result_codes(dest, 1);
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", m_db, "main");
        if (!backup) {
            // Backup errors are kept in the destination handle, so code and message are taken
            // before it is closed.
            const int code = sqlite3_extended_errcode(dest);
            const std::string message = sqlite3_errmsg(dest);
            closeHandle(dest);
            throw makeError(daoNumberFor(code, message), target.string(), message);
        }
        // -1 copies all pages in one step, under one read lock, so the copy shows a single state
        // of the database. SQLITE_DONE is the only result that means a full copy.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            closeHandle(dest);
            const int number = daoNumberFor(rc, {});
            // A busy error is about the source, which another connection holds locked, so the
            // message names that file and not the target.
            throw makeError(number, number == DbError::FileInUse ? m_path.string() : target.string(),
                            sqlite3_errstr(rc));
        }
        if (sqlite3_close(dest) != SQLITE_OK) {
            closeHandle(dest);
            throw makeError(DbError::DiskIo, target.string());
        }
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    // A journal left beside target belongs to the file about to be replaced. If it were still
    // there after the move, the next open would play its old pages into the new file.
    rollBackLeftJournal(target);
    commitTemp(temp, target, true);
}

// A sound database gives the single row ok; otherwise each row describes a problem. The rows are
// joined with line breaks, so only an exact ok counts as success.
bool Database::integrityCheck(std::string* report)
{
    Statement statement(m_db, "PRAGMA integrity_check");
    std::string text;
    while (statement.step()) {
        if (!text.empty())
            text += '\n';
        text += statement.columnText(0);
    }
    statement.reset();
    if (report)
        *report = text;
    return text == "ok";
}

void Database::attach(const fs::path& path, std::string_view alias)
{
    checkPath(path);
    if (!validAlias(alias))
        throw makeError(DbError::SyntaxError, alias);
    // ATTACH would create a missing file silently.
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw makeError(DbError::FileNotFound, path.string());
    const std::string sql = "ATTACH DATABASE ?1 AS " + quotedName(alias);
    execute(sql, {Value(path.string())});
}

void Database::detach(std::string_view alias)
{
    if (!validAlias(alias))
        throw makeError(DbError::SyntaxError, alias);
    execute("DETACH DATABASE " + quotedName(alias));
}

bool Database::tableExists(std::string_view table)
{
    return queryValue("SELECT name FROM main.sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                      {Value(table)})
        .has_value();
}

// Returns the name as declared in the schema: for a table created as Orders, asking for ORDERS
// gives Orders. Throws TableNotFound when there is none.
std::string Database::tableName(std::string_view table)
{
    auto name = queryValue(
        "SELECT name FROM main.sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", {Value(table)});
    if (!name)
        throw makeError(DbError::TableNotFound, table);
    return name->toText();
}

void Database::checkSchemaVersion()
{
    // SQLite raises this number with each schema change, including those by other connections, so
    // comparing it is enough to know if the caches still hold.
    const std::int64_t version = queryValue("PRAGMA main.schema_version")->toInt64();
    if (version != m_schemaVersion) {
        m_columnCache.clear();
        m_triggerCache.clear();
        m_schemaVersion = version;
    }
}

// Returns the table's columns in declared order, from the cache when possible. The reference
// points into that cache, so it must not be kept across a schema change, after which the next
// lookup clears the cache.
const std::vector<ColumnInfo>& Database::columns(std::string_view table)
{
    checkSchemaVersion();
    const std::string key = lowerAscii(table);
    if (auto it = m_columnCache.find(key); it != m_columnCache.end())
        return it->second;

    const std::string name = tableName(table);
    std::vector<ColumnInfo> result;
    Statement info(m_db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, 'main')");
    info.bind(0, Value(name));
    while (info.step()) {
        ColumnInfo column;
        column.name = info.columnText(0);
        column.declaredType = info.columnText(1);
        column.notNull = info.columnInt64(2) != 0;
        column.hasDefault = !info.isNull(3);
        column.primaryKey = info.columnInt64(4) != 0;
        if (column.hasDefault)
            column.defaultValue = Value(info.columnText(3)); // evaluated below
        result.push_back(std::move(column));
    }
    info.reset();
    // The declared default is an SQL expression from the schema itself; let the engine evaluate it.
    for (ColumnInfo& column : result) {
        if (!column.hasDefault)
            continue;
        const std::string expression = column.defaultValue.asText();
        // The schema stores defaults as source text: a default written as 'abc' arrives with its
        // quotes, and evaluating it gives the plain text abc. An expression that yields no row
        // leaves a null Value.
        column.defaultValue = queryValue("SELECT " + expression).value_or(Value());
    }
    return m_columnCache.emplace(key, std::move(result)).first->second;
}

// Returns true when the column was added and false when it exists under any letter case. The
// declaration goes into the SQL as it is, so it must come from the program; one containing a
// semicolon is refused.
bool Database::addColumnIfMissing(std::string_view table, std::string_view column,
                                  std::string_view declaration)
{
    for (const ColumnInfo& existing : columns(table))
        if (lowerAscii(existing.name) == lowerAscii(column))
            return false;
    if (declaration.find(';') != std::string_view::npos)
        throw makeError(DbError::SyntaxError, declaration);
    const std::string sql = "ALTER TABLE " + quotedName(tableName(table)) + " ADD COLUMN " +
                            quotedName(column) + " " + std::string(declaration);
    execute(sql);
    m_columnCache.clear();
    m_triggerCache.clear();
    // Makes the next checkSchemaVersion see a difference and take the current number again.
    m_schemaVersion = -1;
    return true;
}

bool Database::hasTriggers(std::string_view table)
{
    checkSchemaVersion();
    const std::string key = lowerAscii(table);
    if (auto it = m_triggerCache.find(key); it != m_triggerCache.end())
        return it->second;
    const bool found = queryValue("SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND "
                                  "tbl_name = ?1 COLLATE NOCASE",
                                  {Value(std::string(table))})
                           .has_value();
    // The answer no is cached as well, so a table without triggers is looked up only once per
    // schema version.
    return m_triggerCache.emplace(key, found).first->second;
}

} // namespace platform::db
