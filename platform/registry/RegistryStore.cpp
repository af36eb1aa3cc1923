// The registry store on SQLite: a tree of keys (RegKeys) and typed values (RegValues) per root file.
#include "platform/registry/RegistryStore.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/files/PrivateFolder.h"
#include "platform/registry/RegName.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;
using db::Database;
using db::Value;

// Key id 0 is the root's own key; it has no row. Names keep their spelling, `fold` is the folded form
// that identity and uniqueness use.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE RegKeys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    UNIQUE (parent, fold)
);
CREATE TABLE RegValues (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key, fold)
);
PRAGMA user_version = 1;
)sql";

std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('\\', start);
        const auto piece =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty())
            parts.emplace_back(piece);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// An expression giving the id of the key whose path has `depth` parts bound as ?1..?depth (folded):
// the whole path in one statement, so that a read takes the file's lock once, not once per part.
std::string keyIdExpression(std::size_t depth)
{
    // The root has no row to select, so its id is written as a constant.
    if (depth == 0)
        return "0";
    std::string sql = "(SELECT k" + std::to_string(depth) + ".id FROM RegKeys k1";
    for (std::size_t i = 2; i <= depth; ++i) {
        const std::string k = "k" + std::to_string(i);
        // Each further part joins the child of the key before it. Depth 2 gives SELECT k2.id FROM
        // RegKeys k1 JOIN RegKeys k2 ON k2.parent = k1.id AND k2.fold = ?2 WHERE k1.parent = 0 AND
        // k1.fold = ?1. Only numbers enter the SQL text; the names are bound.
        sql += " JOIN RegKeys " + k + " ON " + k + ".parent = k" + std::to_string(i - 1) + ".id AND " + k +
               ".fold = ?" + std::to_string(i);
    }
    return sql + " WHERE k1.parent = 0 AND k1.fold = ?1)";
}

// The parts come in path order, so that the first binds to ?1 and the last to ?depth, as
// keyIdExpression expects.
std::vector<Value> foldedParts(std::string_view path)
{
    std::vector<Value> parts;
    for (const auto& part : splitPath(path))
        parts.emplace_back(foldRegName(part));
    return parts;
}

// Gives 0 for the root and nullopt for a key that does not exist, so callers must test the
// optional and not the number.
std::optional<std::int64_t> findKeyId(Database& database, std::string_view path)
{
    const std::vector<Value> parts = foldedParts(path);
    if (parts.empty())
        return 0;
    // Selecting a scalar subquery yields a row even when no key matches, with NULL in it; that
    // NULL is how a missing key shows.
    auto found = database.queryValue("SELECT " + keyIdExpression(parts.size()), parts);
    if (!found || found->isNull())
        return std::nullopt;
    return found->toInt64();
}

// Inside a transaction: the id of the key, creating the missing keys of the path.
std::int64_t createKeyId(Database& database, std::string_view path)
{
    // Walks down from the root, with id as the parent for the next part. For A\B where A exists as
    // 5, the first round finds 5 and the second inserts B with parent 5.
    std::int64_t id = 0;
    for (const auto& part : splitPath(path)) {
        const std::string fold = foldRegName(part);
        auto found =
            database.queryValue("SELECT id FROM RegKeys WHERE parent = ?1 AND fold = ?2", {id, fold});
        if (found) {
            id = found->toInt64();
        } else {
            // The spelling of the first creation is stored; a later path in other case finds the
            // row by its fold and leaves the name alone. If a later step fails, the surrounding
            // transaction takes the new parents back too.
            database.execute("INSERT INTO RegKeys (parent, name, fold) VALUES (?1, ?2, ?3)",
                             {id, part, fold});
            id = database.lastInsertRowId();
        }
    }
    return id;
}

// Runs `work` as one transaction (nested in the caller's, if any). False when anything fails; the
// work's changes are then undone.
template <class Work> bool inTransaction(Database* database, Work&& work)
{
    // A missing or read-only database is refused before any transaction is begun.
    if (database == nullptr || database->isReadOnly())
        return false;
    try {
        // Has its own try because after a failed begin there is nothing of ours to roll back; a
        // rollback here could hit the caller's transaction.
        database->BeginTrans();
    } catch (const std::exception&) {
        return false;
    }
    try {
        // The work can return false to give up without throwing, for instance when the key is not
        // found; that takes the same rollback path as an exception.
        const bool ok = work(*database);
        if (ok) {
            database->CommitTrans();
            return true;
        }
    } catch (const std::exception&) {
    }
    // Reached when the work returned false or threw, or when the commit failed. An error of the
    // rollback itself is swallowed, so database errors reach the caller only as false.
    try {
        database->Rollback();
    } catch (const std::exception&) {
    }
    return false;
}

// One minute, used both for the open and for later waits on the lock.
constexpr int kProfileBusyTimeoutMs = 60000;

// Creates the file if needed, opens it and checks its tables. The result is null when it cannot be
// opened or lacks a table, and may be read-only, so writers have to check that themselves.
std::shared_ptr<Database> openRootFile(const fs::path& folder, const fs::path& file)
{
    // The profile holds the start-up password's hash and the protected PDF passwords: the folder is
    // made (or tightened to) 0700 before anything is written into it, its files 0600.
    files::makePrivateFolder(folder);
    std::error_code ec;
    const fs::path path = folder / file;
    // The error_code overload reports a failed check as false instead of throwing; creation is
    // then tried, and the open below decides whether there is a usable file.
    if (!fs::exists(path, ec)) {
        try {
            // Another process creating the same file at once wins; its file is then used.
            Database::createFromSeed(path, kSchema, false);
        } catch (const std::exception&) {
        }
    }
    files::makePrivateFile(path);
    files::makePrivateFile(path.string() + "-journal"); // SQLite gives a new journal the file's mode
    std::shared_ptr<Database> database;
    try {
        database = Database::open(path, db::OpenMode::ReadWrite, kProfileBusyTimeoutMs);
    } catch (const std::exception&) {
        // Read-only still lets the settings be read; inTransaction and Transaction then refuse the
        // writes.
        try {
            database = Database::open(path, db::OpenMode::ReadOnly, kProfileBusyTimeoutMs);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    // Every instance and tool writes the profile; one that saves many values in a row may hold the
    // lock for a while, and a save that waits is better than one that is refused. The open waits as
    // long: opened while another process writes, it would otherwise fall back to read-only.
    database->setBusyTimeout(kProfileBusyTimeoutMs);
    // Without both tables the queries would fail one by one, so such a file counts as unavailable
    // as a whole.
    try {
        if (!database->tableExists("RegKeys") || !database->tableExists("RegValues"))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return database;
}

} // namespace

RegistryStore::RegistryStore() : RegistryStore(defaultFolder())
{
}

RegistryStore::RegistryStore(std::filesystem::path folder) : m_folder(std::move(folder))
{
}

RegistryStore::~RegistryStore() = default;

std::filesystem::path RegistryStore::defaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over, as the XDG convention asks, and HOME is
    // used.
    if (config != nullptr && fs::path(config).is_absolute())
        return fs::path(config) / "Norvane";
    const char* home = std::getenv("HOME");
    // Without HOME the folder is relative to the current directory.
    return fs::path(home != nullptr ? home : ".") / ".config" / "Norvane";
}

std::string RegistryStore::fileNameOf(RegRoot root)
{
    switch (root) {
    case RegRoot::CurrentUser:
        return "registry-hkcu.db";
    case RegRoot::LocalMachine:
        return "registry-hklm.db";
    default:
        return {};
    }
}

// Opens each root's file on first use and hands out the same connection from then on. That sharing
// lets a write made during a Transaction nest inside it.
std::shared_ptr<db::Database> RegistryStore::database(RegRoot root) const
{
    std::shared_ptr<Database>* slot = nullptr;
    bool* tried = nullptr;
    if (root == RegRoot::CurrentUser) {
        slot = &m_hkcu;
        tried = &m_hkcuTried;
    } else if (root == RegRoot::LocalMachine) {
        slot = &m_hklm;
        tried = &m_hklmTried;
    } else {
        return nullptr;
    }
    // The flag is set before the open, so a failure is remembered too: later calls return null at
    // once instead of repeating the attempt and its waits.
    if (!*tried) {
        *tried = true;
        *slot = openRootFile(m_folder, fileNameOf(root));
    }
    return *slot;
}

// True for a file opened read-only as well, so it does not promise that writes succeed. The first
// call opens the file.
bool RegistryStore::isAvailable(RegRoot root) const
{
    return database(root) != nullptr;
}

bool RegistryStore::keyExists(const RegKey& key) const
{
    auto database = this->database(key.root);
    if (!database)
        return false;
    try {
        return findKeyId(*database, key.path).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// Succeeds also when the key already exists; missing parents are created along the way.
bool RegistryStore::createKey(const RegKey& key)
{
    return inTransaction(database(key.root).get(), [&](Database& database) {
        createKeyId(database, key.path);
        return true;
    });
}

bool RegistryStore::deleteTree(const RegKey& key)
{
    return inTransaction(database(key.root).get(), [&](Database& database) {
        const auto id = findKeyId(database, key.path);
        if (!id)
            return false;
        // Every key descends from id 0, so emptying both tables deletes the root's whole tree.
        if (*id == 0) {
            database.execute("DELETE FROM RegValues");
            database.execute("DELETE FROM RegKeys");
            return true;
        }
        // Starts with the key's own id and adds children level by level: key 5 with child 8 and
        // grandchild 9 gives 5, 8 and 9.
        constexpr std::string_view kTree =
            "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
            "SELECT RegKeys.id FROM RegKeys JOIN tree ON RegKeys.parent = tree.id) ";
        // Values go first, because the tree is worked out from RegKeys: with the key rows gone,
        // the descendants could no longer be found and their values would stay behind.
        database.execute(std::string(kTree) + "DELETE FROM RegValues WHERE key IN (SELECT id FROM tree)",
                         {*id});
        database.execute(std::string(kTree) + "DELETE FROM RegKeys WHERE id IN (SELECT id FROM tree)", {*id});
        return true;
    });
}

// A missing key, a missing value, an unavailable file and a database error all give nullopt; the
// caller cannot tell them apart.
std::optional<RegValue> RegistryStore::queryValue(const RegKey& key, std::string_view name) const
{
    auto database = this->database(key.root);
    if (!database)
        return std::nullopt;
    try {
        // The key and the value in one statement: one read of the file.
        std::vector<Value> params = foldedParts(key.path);
        // Taken before the value name joins the parameters: for A\B the depth is 2, the path binds
        // to ?1 and ?2, and the name to ?3.
        const std::size_t depth = params.size();
        params.emplace_back(foldRegName(name));
        // The text depends on the depth alone, so keys of equal depth use the same statement. For
        // a missing key the subquery is NULL, and a comparison with NULL matches no row.
        auto statement =
            database->cached("SELECT type, data FROM RegValues WHERE key = " + keyIdExpression(depth) +
                             " AND fold = ?" + std::to_string(depth + 1));
        statement->bindAll(params);
        std::optional<RegValue> value;
        if (statement->step()) {
            value.emplace();
            value->type = static_cast<std::uint32_t>(statement->columnInt64(0));
            value->data = statement->column(1).toBlob();
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The result is keyed by folded names, so look-ups in it must fold the name first, as Profile
// does.
std::map<std::string, RegValue> RegistryStore::values(const RegKey& key) const
{
    std::map<std::string, RegValue> values;
    auto database = this->database(key.root);
    if (!database)
        return values;
    try {
        const auto id = findKeyId(*database, key.path);
        if (!id)
            return values;
        auto statement = database->cached("SELECT fold, type, data FROM RegValues WHERE key = ?1");
        statement->bindAll({*id});
        while (statement->step()) {
            RegValue& value = values[statement->columnText(0)];
            value.type = static_cast<std::uint32_t>(statement->columnInt64(1));
            value.data = statement->column(2).toBlob();
        }
    } catch (const std::exception&) {
        // Rows read before the error are dropped, so that a part of the key's values is not taken
        // for all of them.
        values.clear();
    }
    return values;
}

// Storing an equal type and equal bytes skips the transaction but still gives false on a read-only
// database, as a real write would.
bool RegistryStore::setValue(const RegKey& key, std::string_view name, std::uint32_t type,
                             std::span<const std::uint8_t> data)
{
    // A write of what is there already would still rewrite the page and sync the file.
    if (const auto current = queryValue(key, name);
        current && current->type == type &&
        std::equal(current->data.begin(), current->data.end(), data.begin(), data.end()))
        return database(key.root) != nullptr && !database(key.root)->isReadOnly();
    // Key and value share one transaction, so a failed insert does not leave newly created empty
    // keys behind.
    return inTransaction(database(key.root).get(), [&](Database& database) {
        const std::int64_t id = createKeyId(database, key.path);
        // On conflict only type and data change. Writing WIDTH over an existing Width keeps the
        // spelling Width and its seq, and so its place in valueNames.
        database.execute("INSERT INTO RegValues (key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT (key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
                         {id, name, foldRegName(name), static_cast<std::int64_t>(type),
                          db::Blob(data.begin(), data.end())});
        return true;
    });
}

// Stores exactly the bytes of the view, with no terminating NUL added.
bool RegistryStore::setString(const RegKey& key, std::string_view name, std::string_view value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
    return setValue(key, name, kRegSz, std::span<const std::uint8_t>(bytes, value.size()));
}

bool RegistryStore::setDword(const RegKey& key, std::string_view name, std::uint32_t value)
{
    // Lowest byte first, the layout that Profile::GetProfileInt reads: 300 is stored as 2C 01 00
    // 00.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 24)};
    return setValue(key, name, kRegDword, bytes);
}

bool RegistryStore::deleteValue(const RegKey& key, std::string_view name)
{
    return inTransaction(database(key.root).get(), [&](Database& database) {
        const auto id = findKeyId(database, key.path);
        if (!id)
            return false;
        // No deleted row means the value was not there, and gives false. The key stays, even when
        // this was its last value.
        return database.execute("DELETE FROM RegValues WHERE key = ?1 AND fold = ?2",
                                {*id, foldRegName(name)}) > 0;
    });
}

// Common part of subKeyNames and valueNames. The sql must take the key's id as ?1 and give the
// name in its first column. The names come in their stored spelling, not folded.
std::vector<std::string> RegistryStore::namesUnder(const RegKey& key, const char* sql) const
{
    std::vector<std::string> names;
    auto database = this->database(key.root);
    if (!database)
        return names;
    try {
        const auto id = findKeyId(*database, key.path);
        if (!id)
            return names;
        auto statement = database->prepare(sql);
        statement.bindAll({*id});
        while (statement.step())
            names.push_back(statement.columnText(0));
        statement.reset();
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

std::vector<std::string> RegistryStore::subKeyNames(const RegKey& key) const
{
    // Ids grow with each insert, so this is the order of creation.
    return namesUnder(key, "SELECT name FROM RegKeys WHERE parent = ?1 ORDER BY id");
}

std::vector<std::string> RegistryStore::valueNames(const RegKey& key) const
{
    // An overwritten value keeps its place; one deleted and written again gets a new seq and moves
    // to the end.
    return namesUnder(key, "SELECT name FROM RegValues WHERE key = ?1 ORDER BY seq");
}

// A null m_db marks the transaction as inactive, whether it failed to begin or has been committed;
// the other methods test only that.
RegistryStore::Transaction::Transaction(RegistryStore& store, RegRoot root) : m_db(store.database(root))
{
    if (!m_db)
        return;
    try {
        // Thrown only to reach the handler below, which treats a read-only database like a failed
        // begin.
        if (m_db->isReadOnly())
            throw db::DbException(db::DbError::ReadOnly, {});
        m_db->BeginTrans();
    } catch (const std::exception&) {
        m_db.reset();
    }
}

RegistryStore::Transaction::~Transaction()
{
    if (!m_db)
        return;
    // An exception must not leave a destructor, so a failed rollback is ignored.
    try {
        m_db->Rollback();
    } catch (const std::exception&) {
    }
}

bool RegistryStore::Transaction::commit()
{
    if (!m_db)
        return false;
    try {
        m_db->CommitTrans();
    } catch (const std::exception&) {
        return false; // the destructor rolls back
    }
    // Letting go of the database keeps the destructor from rolling back after the commit; it also
    // makes a second commit() return false.
    m_db.reset();
    return true;
}

} // namespace platform
