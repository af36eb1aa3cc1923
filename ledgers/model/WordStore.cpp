// The word ledger's tables.
#include "ledgers/model/WordStore.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/Transaction.h"
#include "settings/WriteAccess.h"

#include <algorithm>
#include <charconv>

namespace ledgers {

namespace db = platform::db;

namespace {

// Keeps word lists in SQL tables and turns a group's id into the name of the table that holds its
// words. Every load and write starts with db(), which keeps or replaces the connection, so a
// reference it returned must not be held across calls. GRPDATA says which groups exist and in what
// order, while the Focus columns carry a remembered place from one store to the next load. Writes
// made of several statements run inside a Transaction and take effect only when commit() is
// reached.
std::string quotedTable(std::int64_t groupId)
{
    return db::quotedName(GroupTableName(groupId));
}

} // namespace

std::string GroupTableName(std::int64_t groupId)
{
    // A 64-bit value needs at most 16 hex digits, so the conversion cannot run out of room.
    // to_chars writes no terminator; result.ptr marks the end.
    char buffer[20];
    // The unsigned cast keeps a minus sign out of the name: -1 gives "ffffffffffffffff".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(groupId), 16);
    return std::string(buffer, result.ptr);
}

WordStore::WordStore(std::filesystem::path path) : m_path(std::move(path))
{
}

WordStore::~WordStore() = default;

bool WordStore::FileMoved() const
{
    // False as long as nothing has been opened yet.
    return m_db && m_db->hasMoved();
}

bool WordStore::CanWrite() const
{
    return settings::CanWriteFile(m_path);
}

db::Database& WordStore::db()
{
    const bool writable = CanWrite();
    // A file opened read-only is opened again for writing once the user may write it.
    if (!m_db || m_db->hasMoved() || (m_db->isReadOnly() && writable))
        m_db = db::Database::open(m_path, writable ? db::OpenMode::ReadWrite : db::OpenMode::ReadOnly);
    return *m_db;
}

WordStore::Groups WordStore::LoadGroups()
{
    db::Database& database = db();
    Groups result;
    int marked = -1;
    {
        // The inner scope lets go of the cached statement before the UPDATE below writes to the
        // same table.
        auto rows = database.cached(R"(SELECT GrpID, GrpName, Focus FROM GRPDATA ORDER BY "Order", GrpID)");
        while (rows->step()) {
            // The size before push_back is this row's index. A later mark overwrites an earlier
            // one: marks on rows 1 and 3 give 3.
            if (rows->columnInt64(2) == 1)
                marked = static_cast<int>(result.groups.size());
            result.groups.push_back({rows->columnInt64(0), rows->columnText(1)});
        }
    }
    if (marked >= 0 && !database.isReadOnly())
        database.execute("UPDATE GRPDATA SET Focus = 0 WHERE Focus <> 0");
    // With groups but no mark, max(-1, 0) selects the first; a mark on row 2 stays 2.
    result.selected = result.groups.empty() ? -1 : std::max(marked, 0);
    return result;
}

WordStore::Words WordStore::LoadWords(std::int64_t groupId)
{
    Words result;
    db::Database& database = db();
    // The bare name is for the existence check; only the SQL text below needs it quoted.
    const std::string table = GroupTableName(groupId);
    if (!database.tableExists(table))
        return result;
    // rowid settles the sequence of rows that share an Order value, so repeated loads agree.
    auto rows =
        database.prepare("SELECT Str, Focus FROM " + db::quotedName(table) + R"( ORDER BY "Order", rowid)");
    while (rows.step()) {
        if (rows.columnInt64(1) == 1)
            result.focus = static_cast<int>(result.words.size());
        result.words.push_back(rows.columnText(0));
    }
    rows.reset();
    return result;
}

// The group's table must already exist, otherwise the DELETE fails; LoadWords, by contrast, takes
// a missing table as an empty list.
void WordStore::SaveWords(std::int64_t groupId, const std::vector<std::string>& words, int focusRow)
{
    db::Database& database = db();
    const std::string table = quotedTable(groupId);
    db::Transaction transaction(database);
    database.execute("DELETE FROM " + table);
    db::Statement insert =
        database.prepare("INSERT INTO " + table + R"( (Str, "Order", Focus) VALUES (?1, ?2, ?3))");
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A focusRow outside the list marks no row, and LoadWords then reports row 0.
        insert.bindAll({words[i], static_cast<std::int64_t>(i), static_cast<int>(i) == focusRow ? 1 : 0});
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

// An id that is not in GRPDATA leaves no group marked, so the next LoadGroups selects the first
// one.
void WordStore::MarkFocusGroup(std::int64_t groupId)
{
    db::Database& database = db();
    db::Transaction transaction(database);
    database.execute("UPDATE GRPDATA SET Focus = 0 WHERE Focus <> 0 AND GrpID <> ?1", {groupId});
    database.execute("UPDATE GRPDATA SET Focus = 1 WHERE GrpID = ?1", {groupId});
    transaction.commit();
}

std::vector<std::int64_t> WordStore::ApplyGroupEdits(const std::vector<WordGroup>& loaded,
                                                     const std::vector<WordGroup>& edited, int chosenRow)
{
    db::Database& database = db();
    db::Transaction transaction(database);
    // Groups are known by their GrpID, whatever its value (a damaged or hand-edited file may hold a
    // negative one); a new group (kNewGroup) has none, so it is never taken for a loaded one.
    const auto isLoaded = [&](const std::optional<std::int64_t>& id) {
        return id && std::ranges::any_of(loaded, [&](const WordGroup& g) { return g.id == id; });
    };
    // Removal comes before the additions: should a freed GrpID be given out again, its old table
    // is gone before CREATE TABLE uses that name.
    for (const WordGroup& group : loaded) {
        const bool kept = std::ranges::any_of(edited, [&](const WordGroup& g) { return g.id == group.id; });
        if (kept || !group.id)
            continue;
        database.execute("DROP TABLE IF EXISTS " + quotedTable(*group.id));
        database.execute("DELETE FROM GRPDATA WHERE GrpID = ?1", {*group.id});
    }
    std::vector<std::int64_t> ids;
    std::optional<std::int64_t> chosenId = kNoGroup;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        const WordGroup& group = edited[i];
        const auto order = static_cast<std::int64_t>(i);
        // Being in loaded is not enough: an UPDATE that touches no row means the group's row has
        // gone, and the group is then inserted as new.
        const bool existed =
            isLoaded(group.id) &&
            database.execute(R"(UPDATE GRPDATA SET GrpName = ?1, "Order" = ?2 WHERE GrpID = ?3)",
                             {group.name, order, *group.id}) > 0;
        std::int64_t id = 0;
        if (!existed) {
            database.execute(R"(INSERT INTO GRPDATA (GrpName, Focus, "Order") VALUES (?1, 0, ?2))",
                             {group.name, order});
            // The rowid of the inserted row serves as the new GrpID and so names the table made
            // next.
            id = database.lastInsertRowId();
            database.execute("CREATE TABLE " + quotedTable(id) +
                             R"( (Str TEXT, "Order" INTEGER, Focus INTEGER))");
        } else {
            id = *group.id;
            // Only a group that existed can be chosen here. If chosenRow is a new group, chosenId
            // stays empty, every mark is cleared and the next LoadGroups selects the first group.
            if (static_cast<int>(i) == chosenRow)
                chosenId = id;
        }
        ids.push_back(id);
    }
    database.execute("UPDATE GRPDATA SET Focus = 0 WHERE Focus <> 0");
    if (chosenId)
        database.execute("UPDATE GRPDATA SET Focus = 1 WHERE GrpID = ?1", {*chosenId});
    transaction.commit();
    return ids;
}

} // namespace ledgers
