// LineRows: EstItem lines read and written by key.
#include "data/LineRows.h"

#include "platform/db/SqlNames.h"

#include <algorithm>

namespace estdata {

using platform::db::Value;

namespace {

// Whether a column of this declared type keeps the values of the field kind as they are written:
// texts need TEXT (or no) affinity, numbers INTEGER, NUMERIC or none (SQLite's affinity rules).
bool keepsAsWritten(const std::string& declaredType, bool text)
{
    const std::string type = platform::db::lowerAscii(declaredType);
    const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("int"))
        return !text;
    if (has("char") || has("clob") || has("text"))
        return text;
    if (has("blob") || type.empty())
        return true;
    if (has("real") || has("floa") || has("doub"))
        return false;
    return !text;
}

} // namespace

LineRows::LineRows(platform::db::Database& db, std::string table) : m_db(db), m_table(std::move(table))
{
    m_select = "SELECT rowid";
    for (const char* name : CEstItemData::FieldNames())
        m_select += ", " + platform::db::quotedName(name);
    m_select +=
        " FROM " + platform::db::quotedName(m_table) + " WHERE \"ListID\" = ?1 ORDER BY rowid LIMIT 1";

    m_storedAsGiven = !m_db.queryValue("SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND "
                                       "tbl_name = ?1 COLLATE NOCASE",
                                       {Value(m_table)})
                           .has_value();
    if (m_storedAsGiven) {
        CEstItemData probe;
        std::array<Value, CEstItemData::kFieldCount> values;
        probe.StoreToValues(values, false);
        for (const platform::db::ColumnInfo& column : m_db.columns(m_table)) {
            const auto& names = CEstItemData::FieldNames();
            const auto it = std::find_if(names.begin(), names.end(), [&](const char* name) {
                return platform::db::equalsNoCase(name, column.name);
            });
            if (it == names.end())
                continue;
            const bool text =
                values[static_cast<std::size_t>(it - names.begin())].type() == Value::Type::Text;
            if (!keepsAsWritten(column.declaredType, text))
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

void LineRows::write(Row& row, const CEstItemData& line, bool asLineStore)
{
    std::array<Value, CEstItemData::kFieldCount> values;
    line.StoreToValues(values, asLineStore);
    std::string sql;
    std::vector<Value> params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (CEstItemData::IsKeyField(i) || values[i] == row.stored[i])
            continue;
        sql += (sql.empty() ? "UPDATE " + platform::db::quotedName(m_table) + " SET " : std::string(", ")) +
               platform::db::quotedName(CEstItemData::FieldNames()[i]) + " = ?" +
               std::to_string(params.size() + 1);
        params.push_back(values[i]);
    }
    if (sql.empty())
        return;
    sql += " WHERE rowid = ?" + std::to_string(params.size() + 1);
    params.emplace_back(row.rowid);
    auto update = m_db.cached(sql);
    update->bindAll(params);
    update->run();
    m_written.push_back(row.line.m_ListID);

    if (m_storedAsGiven) {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!CEstItemData::IsKeyField(i))
                row.stored[i] = std::move(values[i]);
        row.line.LoadFromValues(row.stored);
    } else {
        read(row.line.m_ListID, row);
    }
}

bool LineRows::wrote(long listId) const
{
    return std::find(m_written.begin(), m_written.end(), listId) != m_written.end();
}

} // namespace estdata
