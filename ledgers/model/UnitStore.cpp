// The unit ledger's table TaniDt.
#include "ledgers/model/UnitStore.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp932.h"
#include "settings/WriteAccess.h"

#include <algorithm>

namespace ledgers {

namespace {

// The width is counted in CP932 bytes although the text is UTF-8: a half-width kana is three bytes
// here but one in CP932, so padded to 3 it gets two blanks. Longer text comes back uncut.
std::string padded(std::string text, std::size_t bytes)
{
    const std::size_t length = platform::cp932::byteLength(text);
    if (length < bytes)
        text.append(bytes - length, ' ');
    return text;
}

} // namespace

UnitEntry NormalisedUnit(std::string_view code, std::string_view unit)
{
    return {padded(platform::cp932::left(code, kUnitCodeBytes), kUnitCodeBytes),
            platform::cp932::left(unit, kUnitTextBytes)};
}

// The second part starts where the cut code really ends. "20個" gives the code "20", since 個 would
// need bytes 3 and 4; the unit is then "個" and NormalisedUnit pads the code to "20 ".
UnitEntry UnitFromEntryText(std::string_view text)
{
    const std::string code = platform::cp932::left(text, kUnitCodeBytes);
    // A double-byte character straddling the code's end stays with the unit.
    return NormalisedUnit(code, text.substr(code.size()));
}

// Adds no padding itself: the text splits back correctly only if the entry's code already fills
// its three bytes.
std::string UnitEntryText(const UnitEntry& entry)
{
    return entry.code + entry.unit;
}

std::string UnitDisplayText(const UnitEntry& entry)
{
    return padded(entry.code, kUnitCodeBytes) + padded(entry.unit, kUnitTextBytes);
}

std::string TrimmedUnit(std::string_view unit)
{
    // Only ASCII blanks count, so "kg    " becomes "kg". A text of nothing but blanks finds no end
    // and gives an empty string.
    const std::size_t end = unit.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : unit.substr(0, end + 1));
}

std::string NextUnitCode(const std::vector<UnitEntry>& entries)
{
    constexpr int kHighest = 999; // what three positions hold
    std::vector<bool> used(kHighest + 1, false);
    int highest = 0;
    for (const UnitEntry& entry : entries) {
        const std::string code = TrimmedUnit(entry.code);
        // A code with a blank or letter before its last character, such as " 5", is skipped here,
        // so std::stoi sees digits only. The index into used relies on codes of at most three
        // characters.
        if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int number = std::stoi(code);
        used[static_cast<std::size_t>(number)] = true;
        highest = std::max(highest, number);
    }
    int next = highest + 1;
    // Runs only when the highest code is 999: with 1, 998 and 999 taken, next starts at 1000 and
    // the first gap makes it 2, which also ends the loop. An empty ledger skips it and gets "1  ".
    for (int n = 1; next > kHighest && n <= kHighest; ++n)
        if (!used[static_cast<std::size_t>(n)])
            next = n;
    if (next > kHighest)
        return std::string(kUnitCodeBytes, ' ');
    std::string code = std::to_string(next);
    code.resize(kUnitCodeBytes, ' ');
    return code;
}

UnitStore::UnitStore(std::filesystem::path path) : m_path(std::move(path))
{
}

UnitStore::~UnitStore() = default;

bool UnitStore::FileMoved() const
{
    return m_db && m_db->hasMoved();
}

bool UnitStore::CanWrite() const
{
    return settings::CanWriteFile(m_path);
}

// Each call may replace the connection, so a caller doing several steps that belong together must
// take the reference once, as SaveUnits does for its transaction.
platform::db::Database& UnitStore::db()
{
    const bool writable = CanWrite();
    // A file opened read-only is opened again for writing once the user may write it.
    if (!m_db || m_db->hasMoved() || (m_db->isReadOnly() && writable))
        m_db = platform::db::Database::open(m_path, writable ? platform::db::OpenMode::ReadWrite
                                                             : platform::db::OpenMode::ReadOnly);
    return *m_db;
}

std::vector<UnitEntry> UnitStore::LoadUnits()
{
    std::vector<UnitEntry> entries;
    auto statement = db().cached(R"(SELECT Code, Str FROM TaniDt ORDER BY "Order", ListID)");
    while (statement->step()) {
        // A short Code moves the unit left, as one text of code and unit would.
        const std::string code = platform::cp932::left(statement->columnText(0), kUnitCodeBytes);
        const std::string unit = platform::cp932::left(statement->columnText(1), kUnitTextBytes);
        entries.push_back(UnitFromEntryText(code + unit));
    }
    return entries;
}

void UnitStore::SaveUnits(const std::vector<UnitEntry>& entries)
{
    platform::db::Database& database = db();
    platform::db::Transaction transaction(database);
    // The old rows go inside the transaction, so an exception before commit brings them back.
    // Their Focus marks go with them, so SaveLedgerState has to come after a save, not before.
    database.execute("DELETE FROM TaniDt");
    auto insert = database.cached(R"(INSERT INTO TaniDt (Code, Str, "Order") VALUES (?1, ?2, ?3))");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const UnitEntry entry = NormalisedUnit(entries[i].code, entries[i].unit);
        // Order restarts at 0 and follows the vector, which is what lets SaveLedgerState find a
        // row by its list index.
        insert->bindAll({entry.code, entry.unit, static_cast<std::int64_t>(i)});
        insert->run();
        insert->reset();
    }
    transaction.commit();
}

void UnitStore::SaveLedgerState(int index)
{
    if (index < 0)
        return;
    db().execute(R"(UPDATE TaniDt SET Focus = 1 WHERE ListID = (SELECT ListID FROM TaniDt WHERE "Order" = ?1
                    ORDER BY ListID LIMIT 1))",
                 {index});
}

} // namespace ledgers
