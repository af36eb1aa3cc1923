// The word ledger's tables: GRPDATA (the groups), one table per group named by its GrpID in lower-case
// hexadecimal (always quoted: "10", "1a" and "1e5" are names, not numbers), and the template TMPDATA.
// Values are bound parameters; each write runs in one transaction, table creation and removal
// included, so that a failure leaves groups, tables and words as they were.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::db {
class Database;
}

namespace ledgers {

// No group chosen (an empty ledger), and a group made in the groups dialog, have no id at all: a
// damaged or hand-edited file may hold any GrpID, -1 and 0 included, and such a group is a group like
// any other.
inline constexpr std::nullopt_t kNoGroup = std::nullopt;
inline constexpr std::nullopt_t kNewGroup = std::nullopt;
inline constexpr std::size_t kWordBytes = 50; // what the word editor lets the user type (CP932 bytes)

struct WordGroup
{
    std::optional<std::int64_t> id = kNewGroup; // GrpID; none for a group the groups dialog made
    std::string name;

    bool operator==(const WordGroup&) const = default;
};

// The table name of a group: GrpID as "%x" (26 -> "1a", 485 -> "1e5").
std::string GroupTableName(std::int64_t groupId);

// Reads and writes one ledger file. Opens the file at the first call and keeps the connection; a file
// the user may read but not write is opened read-only, and read. Every failure throws
// platform::db::DbException.
class WordStore
{
public:
    explicit WordStore(std::filesystem::path path);
    ~WordStore();

    const std::filesystem::path& path() const { return m_path; }
    // Whether the user may write the file (and make its journal beside it), asked now: the writes
    // below fail on a file that may only be read.
    bool CanWrite() const;
    // Whether the file the store has open is no longer the file at path (deleted or replaced while
    // the program runs). The next call opens the file at path again, so nothing goes to the lost one.
    bool FileMoved() const;

    struct Groups
    {
        std::vector<WordGroup> groups; // in Order sequence
        int selected = -1;             // the marked group, else 0; -1 when there is none
    };
    // The groups, consuming the Focus marks: the last marked group in Order sequence is selected and
    // every mark is reset (in one transaction; a file that may only be read keeps its marks).
    Groups LoadGroups();

    struct Words
    {
        std::vector<std::string> words; // in Order sequence
        int focus = 0;                  // the last row marked Focus 1, else 0
    };
    // The words of a group (any GrpID); none for a group without a table.
    Words LoadWords(std::int64_t groupId);

    // Replaces the group's words, Order = index and Focus 1 on the row at focusRow, in one transaction.
    void SaveWords(std::int64_t groupId, const std::vector<std::string>& words, int focusRow);

    // Marks the group (by GrpID, so that two groups of one name are told apart) to be selected at the
    // next LoadGroups, and clears every other mark, so that the group marked last reopens.
    void MarkFocusGroup(std::int64_t groupId);

    // Writes the groups dialog's result, in one transaction: the groups of loaded that edited no longer
    // holds are deleted with their tables; every group of edited is renamed and renumbered (Order =
    // index), a group without an id (kNewGroup), one whose id is none of loaded's, or one whose row has
    // gone, is added with a new empty table; the group at chosenRow is marked for the next load when it
    // existed before (every other mark is cleared). Groups are known by GrpID whatever its value: a
    // damaged or hand-edited file may hold a negative one. Returns the ids of edited in order, new
    // groups with the id they were given.
    std::vector<std::int64_t> ApplyGroupEdits(const std::vector<WordGroup>& loaded,
                                              const std::vector<WordGroup>& edited, int chosenRow);

private:
    platform::db::Database& db();

    std::filesystem::path m_path;
    std::shared_ptr<platform::db::Database> m_db;
};

} // namespace ledgers
