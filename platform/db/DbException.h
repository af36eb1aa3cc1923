// Database failure carrying a DAO-style error number and a description for the user.
// Callers test the numbers (3021 no current record, 3022 duplicate key, ...) as the system did.
#pragma once

#include <exception>
#include <string>

namespace platform::db {

// The DAO error numbers this layer reports; docs/db.md maps the SQLite conditions onto them.
namespace DbError {
inline constexpr int Generic = 3000;           // any other engine failure (SQLite text in the description)
inline constexpr int UpdateWithoutEdit = 3020; // Update/CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;   // field access, Edit, Delete with no current row
inline constexpr int DuplicateKey = 3022;      // UNIQUE or PRIMARY KEY constraint
inline constexpr int FileNotFound = 3024;      // database file missing
inline constexpr int DiskFull = 3026;          // not enough space on disk
inline constexpr int ReadOnly = 3027;          // write through a read-only database or record set
inline constexpr int NoTransaction = 3034;     // CommitTrans/Rollback without BeginTrans
inline constexpr int DiskIo = 3043;            // disk or network I/O error
inline constexpr int InvalidPath = 3044;       // a path no file can have (it holds a NUL)
inline constexpr int FileInUse = 3045;         // locked by another process (busy timeout ran out)
inline constexpr int NotADatabase = 3049;      // damaged, truncated or not a database
inline constexpr int CannotOpen = 3051;        // permission denied, read-only file system
inline constexpr int UnknownName = 3070;       // unknown field name in a criteria, filter or sort
inline constexpr int SyntaxError = 3075;       // malformed criteria, filter or sort
inline constexpr int TableNotFound = 3078;     // no such table
inline constexpr int RecordDeleted = 3167;     // the row was deleted meanwhile (Edit/Update)
inline constexpr int AlreadyExists = 3204;     // target database file already exists
inline constexpr int NotSupported = 3251;      // operation not supported by this kind of record set / state
inline constexpr int ItemNotFound = 3265;      // field name or index not in the record set
inline constexpr int NullNotAllowed = 3314;    // NOT NULL constraint
inline constexpr int ValidationRule = 3317;    // CHECK constraint
inline constexpr int NumericOverflow = 3349;   // value does not fit the requested type
inline constexpr int ObjectClosed = 3420;      // record set not open (closed or moved from)
} // namespace DbError

class DbException : public std::exception
{
public:
    DbException(int number, std::string description);

    // The DAO error number (see DbError).
    int number() const noexcept { return m_number; }
    // Text for the user (Japanese, UTF-8); the engine's own text is appended where it helps.
    const std::string& description() const noexcept { return m_description; }
    // "<description> No.<number>", the form in which unhandled database errors are shown.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    std::string m_description;
    std::string m_what;
};

} // namespace platform::db
