// LineRows: EstItem lines read and written by key through statements the file's connection keeps
// prepared, for the engine's climb and range ends: each line read once, written with only the
// fields whose value changes.
#pragma once

#include "data/EstItemData.h"
#include "platform/db/Database.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace estdata {

// A write leaves the table exactly as a bound record set's Edit and Update of the same members would
// (CEstItemSet), without moving any record set: the caller reloads a set standing on a written line
// (wrote()). Rows are found by ListID; where several rows share one (a copy table without its key)
// the first by rowid is taken. Database errors pass as platform::db::DbException.
class LineRows
{
public:
    struct Row
    {
        std::int64_t rowid = 0;
        CEstItemData line; // as a bound set reads the row
        std::array<platform::db::Value, CEstItemData::kFieldCount> stored;
    };

    // table: "EstItem" or the table a set reads instead (CEstItemSet::m_strTableName).
    LineRows(platform::db::Database& db, std::string table);

    // False when no row has the ListID.
    bool read(long listId, Row& row);
    // The lines of node upperId at positions first..last, in Order1 order, one to a position: of
    // several rows at one position the first by Order2 and rowid, the line a record set sorted by
    // them finds there ([UpperID]=node AND [Order1]=position). One statement for them all.
    std::vector<Row> readPositions(long upperId, long first, long last);
    // Writes `line` over the row: its fields as a line buffer stores them (asLineStore: CEstItemData
    // StoreToSet, then Update) or as the members of a set (Update alone). Afterwards row.line is the
    // line as stored.
    void write(Row& row, const CEstItemData& line, bool asLineStore);
    // Whether a write went to the line with this ListID.
    bool wrote(long listId) const;
    platform::db::Database& database() const { return m_db; }
    const std::string& table() const { return m_table; }

private:
    // The UPDATE by rowid of the fields whose bits are set, parameters in field order.
    const std::string& updateText(std::uint64_t changed);

    platform::db::Database& m_db;
    std::string m_table;
    std::string m_select;
    std::string m_selectPositions;
    bool m_storedAsGiven = true; // no trigger and no column that converts what the fields write
    std::unordered_set<long> m_written;
    std::vector<std::pair<std::uint64_t, std::string>> m_updates; // by changed-field bits
};

} // namespace estdata
