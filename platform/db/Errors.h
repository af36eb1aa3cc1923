// Internal: DbException construction with the Japanese texts, and SQLite result codes mapped onto
// the DAO error numbers (table in docs/db.md).
#pragma once

#include "platform/db/DbException.h"

#include <string_view>

struct sqlite3;

namespace platform::db {

// An exception with the standard text for number; subject (a file, table, field or expression) is
// put into the text where the text names one; detail (engine text) is appended in parentheses.
DbException makeError(int number, std::string_view subject = {}, std::string_view detail = {});

// The DAO number for an SQLite (extended) result code and message.
int daoNumberFor(int sqliteCode, std::string_view message);

// Throws the mapped exception for a failed SQLite call on db (its current error message is used).
[[noreturn]] void throwSqlite(sqlite3* db, int rc, std::string_view subject = {});
// Throws the mapped exception for an SQLite (extended) result code and message taken from db before
// the error was cleared. Without a subject, a file in use is named by db's own file (and a missing
// table by the message).
[[noreturn]] void throwSqliteError(sqlite3* db, int code, const std::string& message,
                                   std::string_view subject = {});

} // namespace platform::db
