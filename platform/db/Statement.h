// A prepared SQLite statement: bind parameters, step through rows, read columns, reset for reuse.
#pragma once

#include "platform/db/Value.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

// Owns its sqlite3_stmt; must not outlive the Database it was prepared on (the Database owns the
// connection; keep a shared_ptr<Database> alongside). Errors throw DbException with the mapped number.
// Columns and parameters are counted from 0 here (SQLite counts parameters from 1).
class Statement
{
public:
    Statement() = default;
    // One statement (a trailing ';' allowed); a syntax error or a second statement throws DbException.
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    void bind(int index, const Value& value);
    // Binds values to parameters 0..n-1.
    void bindAll(std::span<const Value> values);
    void bindAll(std::initializer_list<Value> values)
    {
        bindAll(std::span<const Value>(values.begin(), values.size()));
    }

    // One step: true when a row is available, false when done. Throws on failure (and resets).
    bool step();
    // Runs to completion and returns sqlite3_changes() of the connection.
    std::int64_t run();
    // Ready for the next run; bindings are cleared too. Call after reading so that no read lock lingers.
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    // The storage class of the column's value in the current row (no conversion, no copy).
    Value::Type columnType(int column) const;
    Value column(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const; // UTF-8; empty for NULL
    // The bytes of a blob (or text) column without a copy; valid until the next step or reset.
    std::span<const std::uint8_t> columnBytes(int column) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace platform::db
