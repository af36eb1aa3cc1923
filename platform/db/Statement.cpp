// A prepared SQLite statement.
#include "platform/db/Statement.h"

#include "platform/db/Errors.h"
#include "platform/db/SqliteValue.h"

#include <climits>
#include <sqlite3.h>
#include <utility>

namespace platform::db {

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db)
{
    // sqlite3_prepare_v2 takes the length as an int, so a longer text must be refused before the
    // cast below.
    if (sql.size() > static_cast<std::size_t>(INT_MAX))
        throw makeError(DbError::Generic, {}, "statement too long");
    const char* tail = nullptr;
    // The length is passed because a string_view need not end in a zero byte. On success tail
    // points just past the first statement.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // released here. Finalizing a null handle does nothing.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqlite(db, rc);
    }
    // SQLite reports success with a null handle when the text holds only blanks or comments.
    if (m_stmt == nullptr)
        throw makeError(DbError::Generic, {}, "empty statement");
    // Only the first statement would run; refuse rather than drop the rest silently.
    const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    // Blanks and semicolons may follow the first statement. Anything else counts as a second one,
    // even a comment: "SELECT 1; -- x" is refused.
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw makeError(DbError::Generic, {}, "more than one statement");
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// The source is left with null handles: isValid() is false for it and its destructor releases
// nothing.
Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is released before its handle is overwritten. Without the self
        // check above, a self-move would finalize the handle and lose it.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// SQLite refuses to bind while a statement is part-way through its rows, so call reset() first if
// stepping stopped early. An index beyond the statement's parameters also ends in the throw below.
void Statement::bind(int index, const Value& value)
{
    const int n = index + 1;
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Null:
        rc = sqlite3_bind_null(m_stmt, n);
        break;
    case Value::Type::Integer:
        rc = sqlite3_bind_int64(m_stmt, n, value.asInt64());
        break;
    case Value::Type::Real:
        rc = sqlite3_bind_double(m_stmt, n, value.asDouble());
        break;
    case Value::Type::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the Value may be a
        // temporary, as in bindAll({...}).
        rc = sqlite3_bind_text64(m_stmt, n, value.asText().data(), value.asText().size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
    case Value::Type::Blob:
        // An empty blob binds as a zero-length blob, not NULL.
        rc = sqlite3_bind_blob64(
            m_stmt, n, value.asBlob().empty() ? "" : static_cast<const void*>(value.asBlob().data()),
            value.asBlob().size(), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc);
}

// Parameters beyond the given values keep their earlier binding, or are NULL after reset(). Too
// many values throw from bind once the valid ones are bound.
void Statement::bindAll(std::span<const Value> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i), values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Take the message before reset; reset keeps the same error in the connection.
    const int code = sqlite3_extended_errcode(m_db);
    // Copied into a string because the buffer belongs to SQLite and a later call on the connection
    // may overwrite it.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throwSqliteError(m_db, code, message);
}

std::int64_t Statement::run()
{
    // Rows that the statement yields are stepped over and dropped.
    while (step()) {
    }
    // The count is that of the connection's last finished INSERT, UPDATE or DELETE; any other kind
    // of statement leaves the earlier number standing.
    const std::int64_t n = sqlite3_changes64(m_db);
    // Bindings survive this reset, so a second run() repeats the same parameters; reset() clears
    // them.
    sqlite3_reset(m_stmt);
    return n;
}

void Statement::reset()
{
    // The result code is not needed: it only repeats the failure of the last step, which step()
    // has already thrown.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

std::string Statement::columnName(int column) const
{
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? name : "";
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

// Ask for the type before reading the column as another type: a converting read such as columnText
// on an integer leaves SQLite's answer undefined.
Value::Type Statement::columnType(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Value::Type::Integer;
    case SQLITE_FLOAT:
        return Value::Type::Real;
    case SQLITE_TEXT:
        return Value::Type::Text;
    case SQLITE_BLOB:
        return Value::Type::Blob;
    default:
        return Value::Type::Null;
    }
}

Value valueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        // The text call comes first because it may convert the value to UTF-8; the size asked for
        // afterwards is then that of the converted bytes. Taking the size separately keeps
        // embedded zero bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a zero-length blob; with size 0 the range is empty and
        // the result is an empty Blob, not a null Value.
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        return Value(Blob(data, data + size));
    }
    default:
        return Value();
    }
}

Value Statement::column(int column) const
{
    // One look-up of the column's value, then its type and content from it: each sqlite3_column_*
    // call finds the column again. The value is used on this connection's thread only.
    return valueOf(sqlite3_column_value(m_stmt, column));
}

std::int64_t Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

// NULL and a zero-length blob both give an empty span; isNull tells them apart.
std::span<const std::uint8_t> Statement::columnBytes(int column) const
{
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::span<const std::uint8_t>(data, static_cast<std::size_t>(size))
                : std::span<const std::uint8_t>();
}

std::string Statement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

} // namespace platform::db
