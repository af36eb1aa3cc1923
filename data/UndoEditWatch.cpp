// UndoEditWatch: a step's edited image told from the rows written since its edit ended.
#include "data/UndoEditWatch.h"

#include "data/UndoDataSet.h"
#include "platform/db/SqlNames.h"

#include <algorithm>

using platform::db::Database;
using platform::db::Value;

namespace estdata {

namespace {

// Two stored values alike as SQL's IS compares them: an integer and a real by their number.
bool sameValue(const Value& a, const Value& b)
{
    using Type = Value::Type;
    if ((a.type() == Type::Integer && b.type() == Type::Real) ||
        (a.type() == Type::Real && b.type() == Type::Integer))
        return a.toDouble() == b.toDouble();
    return a == b;
}

// The table's columns that a user changes: those windows and saves write on their own left out.
std::vector<bool> comparedColumns(Database& file, const std::string& table)
{
    std::vector<bool> compared;
    for (const platform::db::ColumnInfo& column : file.columns(table))
        compared.push_back(!IsUndoViewColumn(table, column.name));
    return compared;
}

bool sameRow(const std::vector<Value>& a, const std::vector<Value>& b, const std::vector<bool>& compared)
{
    if (a.size() != b.size() || a.size() != compared.size())
        return false; // the table's columns changed in between
    for (std::size_t i = 0; i < a.size(); ++i)
        if (compared[i] && !sameValue(a[i], b[i]))
            return false;
    return true;
}

// The statement's current row, every column.
std::vector<Value> currentRow(const platform::db::Statement& select)
{
    std::vector<Value> row;
    row.reserve(static_cast<std::size_t>(select.columnCount()));
    for (int c = 0; c < select.columnCount(); ++c)
        row.push_back(select.column(c));
    return row;
}

std::vector<std::vector<Value>> rowsOf(Database& file, const std::string& table)
{
    std::vector<std::vector<Value>> rows;
    auto select = file.prepare("SELECT * FROM main." + platform::db::quotedName(table));
    while (select.step())
        rows.push_back(currentRow(select));
    select.reset();
    return rows;
}

} // namespace

UndoEditWatch::UndoEditWatch(Database& file, int kind) : m_mask(UndoTableMask(kind))
{
    std::vector<platform::db::RowWatch::Table> watched;
    for (int i = 0; i < kUndoTableCount; ++i) {
        const std::string table = kUndoTables[i];
        if (!(m_mask & (1 << i)) || !UndoImageKeeps(table))
            continue;
        if (UndoIntegerKey(file, table).empty()) {
            m_kept[table] = rowsOf(file, table);
            continue;
        }
        // A row whose update changes only what windows and saves write on their own (a list's
        // position, the totals' copies of a save) is as the comparison sees it: not noted.
        platform::db::RowWatch::Table entry{table, {}};
        for (const platform::db::ColumnInfo& column : file.columns(table))
            if (IsUndoViewColumn(table, column.name))
                entry.ignored.push_back(column.name);
        watched.push_back(std::move(entry));
    }
    m_dataVersion = file.dataVersion();
    m_watch = file.watchRows(watched);
}

bool UndoEditWatch::sawEveryWrite(Database& file) const
{
    return m_watch->complete() && file.dataVersion() == m_dataVersion;
}

bool UndoEditWatch::changedIn(Database& file) const
{
    for (int i = 0; i < kUndoTableCount; ++i) {
        const std::string table = kUndoTables[i];
        if (!(m_mask & (1 << i)))
            continue;
        if (const auto kept = m_kept.find(table); kept != m_kept.end()) {
            // As sets of rows: each row of the file matched by one kept row.
            const std::vector<bool> compared = comparedColumns(file, table);
            std::vector<std::vector<Value>> then = kept->second;
            const std::vector<std::vector<Value>> now = rowsOf(file, table);
            if (now.size() != then.size())
                return true;
            for (const std::vector<Value>& row : now) {
                const auto match = std::find_if(then.begin(), then.end(), [&](const std::vector<Value>& t) {
                    return sameRow(row, t, compared);
                });
                if (match == then.end())
                    return true;
                then.erase(match);
            }
            continue;
        }
        const platform::db::RowWatch::Rows* written = m_watch->rowsOf(table);
        if (!written || written->empty())
            continue;
        // Each row written since, as it is now beside how it was then.
        const std::vector<bool> compared = comparedColumns(file, table);
        auto select =
            file.prepare("SELECT * FROM main." + platform::db::quotedName(table) + " WHERE rowid = ?1");
        for (const auto& [rowid, before] : *written) {
            select.bindAll({Value(rowid)});
            std::optional<std::vector<Value>> now;
            if (select.step())
                now = currentRow(select);
            select.reset();
            if (now.has_value() != before.has_value() || (now && !sameRow(*now, *before, compared)))
                return true;
        }
    }
    return false;
}

} // namespace estdata
