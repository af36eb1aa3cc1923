// The unit ledger's table TaniDt: units as {code, unit} entries, read in list order and written back
// whole, atomically. Texts are UTF-8; widths are CP932 bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {
class Database;
}

namespace ledgers {

inline constexpr std::size_t kUnitCodeBytes = 3; // code width, blank-padded
inline constexpr std::size_t kUnitTextBytes = 6; // unit text width (at most)

// One unit. code is always exactly kUnitCodeBytes CP932 bytes (three blanks: no code); unit is at most
// kUnitTextBytes bytes, blank-padded when it came from the edit fields, not when pasted or dropped.
struct UnitEntry
{
    std::string code = "   ";
    std::string unit;

    bool operator==(const UnitEntry&) const = default;
};

// The entry with its code cut (never splitting a character) and padded to 3 bytes and its unit cut to
// 6 bytes.
UnitEntry NormalisedUnit(std::string_view code, std::string_view unit);

// The entry made from one text laid out as code then unit ("%3s%6s"): the first 3 bytes are the code,
// the following 6 the unit. A code shorter than 3 bytes therefore takes the unit's first characters.
UnitEntry UnitFromEntryText(std::string_view text);

// The entry as one text: the code (always 3 bytes) followed by the unit as it is. The private
// clipboard text of an entry; UnitFromEntryText gives the entry back unchanged.
std::string UnitEntryText(const UnitEntry& entry);

// The entry as the list shows it, in the widths of the two edit fields: the code in 3 bytes, the unit
// padded with blanks to 6 bytes.
std::string UnitDisplayText(const UnitEntry& entry);

// The unit text as it leaves the ledger (insertion, plain clipboard text, drags): trailing blanks
// removed.
std::string TrimmedUnit(std::string_view unit);

// A number for a new entry, as the ledger numbers its units: one more than the highest code that is a
// number ("21 " after "20 "), or, when that passes 999, the smallest number no entry has; three blanks
// (no code) when every number is taken. Codes that are no number are left aside.
std::string NextUnitCode(const std::vector<UnitEntry>& entries);

// Reads and writes TaniDt of one ledger file. Opens the file at the first call and keeps the
// connection; a file the user may read but not write is opened read-only, and read. Every failure
// throws platform::db::DbException; a failed write leaves the table as it was.
class UnitStore
{
public:
    explicit UnitStore(std::filesystem::path path);
    ~UnitStore();

    const std::filesystem::path& path() const { return m_path; }
    // Whether the user may write the file (and make its journal beside it), asked now: the writes
    // below fail on a file that may only be read.
    bool CanWrite() const;
    // Whether the file the store has open is no longer the file at path (deleted or replaced while
    // the program runs). The next call opens the file at path again, so nothing goes to the lost one.
    bool FileMoved() const;

    // The units in Order sequence (rows of equal Order in the order they were added). A row's code
    // shorter than 3 bytes shifts its unit text left (UnitFromEntryText of Code + Str).
    std::vector<UnitEntry> LoadUnits();
    // Replaces the table by the entries, Order = index, in one transaction.
    void SaveUnits(const std::vector<UnitEntry>& entries);
    // Sets Focus on the row whose Order is index (the entry selected when a window closes). Nothing
    // is written for a negative index or one no row has (the end marker). Other rows keep their marks.
    void SaveLedgerState(int index);

private:
    platform::db::Database& db();

    std::filesystem::path m_path;
    std::shared_ptr<platform::db::Database> m_db;
};

} // namespace ledgers
