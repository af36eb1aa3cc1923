// LineRows: EstItem lines read and written by key.
#include "data/LineRows.h"

#include "platform/db/SqlNames.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace estdata {

using platform::db::Value;

namespace {

// Whether a column of this declared type keeps the values of the field kind as they are written:
// texts need TEXT (or no) affinity, numbers INTEGER, NUMERIC or none (SQLite's affinity rules).
bool keepsAsWritten(const std::string& declaredType, bool text)
{
    // The tests run in SQLite's own order and the first match decides. The declared type FLOATING
    // POINT contains "int", so it counts as integer before "floa" is tried: true for a number
    // field, false for a text.
    const std::string type = platform::db::lowerAscii(declaredType);
    const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("int"))
        return !text;
    if (has("char") || has("clob") || has("text"))
        return text;
    if (has("blob") || type.empty())
        return true;
    // REAL affinity turns a whole number into floating point, so the value read back would differ
    // in type from the one bound.
    if (has("real") || has("floa") || has("doub"))
        return false;
    return !text;
}

// Lower-case field name -> whether the field writes text (else a number or NULL).
const std::unordered_map<std::string, bool>& fieldKinds()
{
    static const std::unordered_map<std::string, bool> kinds = [] {
        // The kinds come from what a default-constructed line writes: a field whose value is not
        // Text, NULL included, is taken as a number.
        CEstItemData probe;
        std::array<Value, CEstItemData::kFieldCount> values;
        probe.StoreToValues(values, false);
        std::unordered_map<std::string, bool> map;
        const auto& names = CEstItemData::FieldNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            map.emplace(platform::db::lowerAscii(names[i]), values[i].type() == Value::Type::Text);
        return map;
    }();
    return kinds;
}

} // namespace

LineRows::LineRows(platform::db::Database& db, std::string table) : m_db(db), m_table(std::move(table))
{
    // Every line the engine stores makes one: what does not depend on the table is worked out once.
    static const std::string fields = [] {
        std::string list;
        for (const char* name : CEstItemData::FieldNames())
            list += ", " + platform::db::quotedName(name);
        return list;
    }();
    // The rowid is column 0, which shifts the fields by one: field i is read from column i + 1.
    // Should several rows share a ListID, the one with the lowest rowid is taken.
    m_select = "SELECT rowid" + fields + " FROM " + platform::db::quotedName(m_table) +
               " WHERE \"ListID\" = ?1 ORDER BY rowid LIMIT 1";
    // The CAST condition drops fractional positions: an Order1 of 2.5 differs from 2 and is
    // skipped. Sorting by Order1 alone still puts rows of one position next to each other, which
    // readPositions() relies on.
    m_selectPositions = "SELECT rowid" + fields + " FROM " + platform::db::quotedName(m_table) +
                        " WHERE \"UpperID\" = ?1 AND \"Order1\" >= ?2 AND \"Order1\" <= ?3"
                        " AND \"Order1\" = CAST(\"Order1\" AS INTEGER) ORDER BY \"Order1\"";

    // A trigger or a converting column could make the stored row differ from the bound values;
    // either one makes write() read the row back. Columns that are not line fields do not matter.
    m_storedAsGiven = !m_db.hasTriggers(m_table);
    if (m_storedAsGiven) {
        for (const platform::db::ColumnInfo& column : m_db.columns(m_table)) {
            const auto field = fieldKinds().find(platform::db::lowerAscii(column.name));
            if (field != fieldKinds().end() && !keepsAsWritten(column.declaredType, field->second))
                m_storedAsGiven = false;
        }
    }
}

bool LineRows::read(long listId, Row& row)
{
    auto select = m_db.cached(m_select);
    select->bind(0, Value(static_cast<std::int64_t>(listId)));
    if (!select->step())
        return false;
    row.rowid = select->columnInt64(0);
    for (std::size_t i = 0; i < CEstItemData::kFieldCount; ++i)
        row.stored[i] = select->column(static_cast<int>(i) + 1);
    row.line.LoadFromValues(row.stored);
    return true;
}

std::vector<LineRows::Row> LineRows::readPositions(long upperId, long first, long last)
{
    // In Order1 order (the line index's, no sort); of the rows of one position the first by Order2
    // and rowid is kept.
    static const std::size_t order2 = [] {
        const auto& names = CEstItemData::FieldNames();
        return static_cast<std::size_t>(
            std::find_if(names.begin(), names.end(),
                         [](const char* name) { return std::string_view(name) == "Order2"; }) -
            names.begin());
    }();
    std::vector<Row> rows;
    auto select = m_db.cached(m_selectPositions);
    select->bindAll({Value(static_cast<std::int64_t>(upperId)), Value(static_cast<std::int64_t>(first)),
                     Value(static_cast<std::int64_t>(last))});
    while (select->step()) {
        Row row;
        row.rowid = select->columnInt64(0);
        for (std::size_t i = 0; i < CEstItemData::kFieldCount; ++i)
            row.stored[i] = select->column(static_cast<int>(i) + 1);
        row.line.LoadFromValues(row.stored);
        // Comparing with the last kept row is enough, as equal positions arrive together. If
        // position 3 comes with Order2 7 and then 4, the second replaces the first; on equal
        // Order2 the lower rowid wins.
        if (rows.empty() || rows.back().line.m_Order1 != row.line.m_Order1) {
            rows.push_back(std::move(row));
            continue;
        }
        Row& kept = rows.back();
        const int byOrder2 = Value::compareAsSql(row.stored[order2], kept.stored[order2]);
        if (byOrder2 < 0 || (byOrder2 == 0 && row.rowid < kept.rowid))
            kept = std::move(row);
    }
    return rows;
}

// Compares the new values with those the row was read with and updates just the fields that
// differ, so row must come from read() or readPositions(). Its stored values are then refreshed,
// ready as the baseline of another write().
void LineRows::write(Row& row, const CEstItemData& line, bool asLineStore)
{
    static_assert(CEstItemData::kFieldCount <= 64, "one bit per field");
    std::array<Value, CEstItemData::kFieldCount> values;
    line.StoreToValues(values, asLineStore);
    std::uint64_t changed = 0;
    // Key fields are skipped, so a different key in line is ignored, not written.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!CEstItemData::IsKeyField(i) && !(values[i] == row.stored[i]))
            changed |= std::uint64_t{1} << i;
    if (changed == 0)
        return;
    // Bit i stands for field i. With fields 2 and 5 changed the mask is 36, and the text sets them
    // from ?1 and ?2 with the rowid as ?3; the values are bound in that same ascending order at 0,
    // 1 and 2.
    auto update = m_db.cached(updateText(changed));
    int n = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (changed & (std::uint64_t{1} << i))
            update->bind(n++, values[i]);
    update->bind(n, Value(row.rowid));
    update->run();
    m_written.insert(row.line.m_ListID);

    if (m_storedAsGiven) {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (changed & (std::uint64_t{1} << i))
                row.stored[i] = std::move(values[i]);
        row.line.LoadFromValues(row.stored);
    } else {
        read(row.line.m_ListID, row);
    }
}

const std::string& LineRows::updateText(std::uint64_t changed)
{
    // The text for a combination of changed fields is built once; later calls find it by its mask.
    for (const auto& [fields, sql] : m_updates)
        if (fields == changed)
            return sql;
    std::string sql;
    int n = 0;
    for (std::size_t i = 0; i < CEstItemData::kFieldCount; ++i) {
        if (!(changed & (std::uint64_t{1} << i)))
            continue;
        sql += (sql.empty() ? "UPDATE " + platform::db::quotedName(m_table) + " SET " : std::string(", ")) +
               platform::db::quotedName(CEstItemData::FieldNames()[i]) + " = ?" + std::to_string(++n);
    }
    sql += " WHERE rowid = ?" + std::to_string(n + 1);
    return m_updates.emplace_back(changed, std::move(sql)).second;
}

// True once an UPDATE has run for the line through this object; a write() that found no difference
// does not count.
bool LineRows::wrote(long listId) const
{
    return m_written.contains(listId);
}

} // namespace estdata
