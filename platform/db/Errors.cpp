// Japanese texts of the database errors and the mapping of SQLite result codes onto DAO numbers.
#include "platform/db/Errors.h"

#include <sqlite3.h>
#include <string>

namespace platform::db {

namespace {

// Joins the pieces by appending, since string views have no operator+ here. The subject goes in
// verbatim, so an empty one leaves a bare pair of quotes in the text.
std::string withSubject(std::string_view before, std::string_view subject, std::string_view after)
{
    std::string text(before);
    text += subject;
    text += after;
    return text;
}

} // namespace

// Builds the exception and returns it, leaving the throw to the caller. The subject shows up only
// in texts that quote it; for the other numbers it is ignored.
DbException makeError(int number, std::string_view subject, std::string_view detail)
{
    std::string text;
    switch (number) {
    case DbError::UpdateWithoutEdit:
        text = "AddNew または Edit を実行せずに Update または CancelUpdate を実行しました。";
        break;
    case DbError::NoCurrentRecord:
        text = "カレント レコードがありません。";
        break;
    case DbError::DuplicateKey:
        text = "値が重複しているため、変更できませんでした。";
        break;
    case DbError::FileNotFound:
        text = withSubject("ファイル '", subject, "' が見つかりません。");
        break;
    case DbError::DiskFull:
        text = "ディスクの空き領域が不足しています。";
        break;
    case DbError::ReadOnly:
        text = "データベースまたはオブジェクトが読み取り専用のため、更新できません。";
        break;
    case DbError::NoTransaction:
        text = "トランザクションを開始せずに、コミットまたはロールバックしようとしました。";
        break;
    case DbError::DiskIo:
        text = "ディスクまたはネットワークのエラーです。";
        break;
    case DbError::InvalidPath:
        text = withSubject("'", subject, "' は有効なパスではありません。");
        break;
    case DbError::FileInUse:
        text = withSubject("ファイル '", subject, "' は使用中のため、使えません。");
        break;
    case DbError::NotADatabase:
        text = withSubject("ファイル '", subject, "' は壊れているか、データベースではありません。");
        break;
    case DbError::CannotOpen:
        text = withSubject("ファイル '", subject, "' を開けません。アクセス権がないか、読み取り専用です。");
        break;
    case DbError::UnknownName:
        text = withSubject("'", subject, "' は有効なフィールド名ではありません。");
        break;
    case DbError::SyntaxError:
        text = withSubject("式 '", subject, "' の構文エラーです。");
        break;
    case DbError::TableNotFound:
        text = withSubject("テーブル '", subject, "' が見つかりません。");
        break;
    case DbError::RecordDeleted:
        text = "レコードは削除されています。";
        break;
    case DbError::ObjectClosed:
        text = "レコードセットが開かれていません。";
        break;
    case DbError::AlreadyExists:
        text = withSubject("データベース '", subject, "' は既に存在します。");
        break;
    case DbError::NotSupported:
        text = "この操作はここではできません。";
        break;
    case DbError::ItemNotFound:
        text = withSubject("フィールド '", subject, "' はこのコレクションにありません。");
        break;
    case DbError::NullNotAllowed:
        text = "フィールドに Null 値を入れることはできません。";
        break;
    case DbError::ValidationRule:
        text = "入力規則に反する値のため、変更できませんでした。";
        break;
    case DbError::NumericOverflow:
        text = "数値がフィールドの範囲を超えています。";
        break;
    // Generic ends here, as does a number without a case of its own; the exception still carries
    // the number that was passed in.
    default:
        text = "データベースのエラーです。";
        break;
    }
    if (!detail.empty()) {
        text += " (";
        text += detail;
        text += ")";
    }
    return DbException(number, std::move(text));
}

// Looks at the full extended code first and at the primary code second, because some distinctions
// exist only in the extended one.
int daoNumberFor(int sqliteCode, std::string_view message)
{
    // Constraint kinds share one primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff
    // is 19, plain SQLITE_CONSTRAINT. They must be told apart before the mask below; a kind not
    // listed here, such as a foreign key, ends as Generic.
    switch (sqliteCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return DbError::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL:
        return DbError::NullNotAllowed;
    case SQLITE_CONSTRAINT_CHECK:
        return DbError::ValidationRule;
    default:
        break;
    }
    // The low byte holds the primary code, so SQLITE_IOERR_READ (266) is handled as SQLITE_IOERR
    // (10).
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::FileInUse;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbError::NotADatabase;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return DbError::CannotOpen;
    case SQLITE_READONLY:
        return DbError::ReadOnly;
    case SQLITE_FULL:
        return DbError::DiskFull;
    case SQLITE_IOERR:
        return DbError::DiskIo;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many failures, and only the message tells a missing table from the
        // rest.
        if (message.starts_with("no such table"))
            return DbError::TableNotFound;
        return DbError::Generic;
    default:
        return DbError::Generic;
    }
}

// Call this right after the failing call: the connection's error code and message describe its
// latest call, and another one may replace them. Without a connection, rc alone supplies both.
void throwSqlite(sqlite3* db, int rc, std::string_view subject)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The connection's code is taken only when it refines rc: rc 19 with 2067 gives 2067 and so
    // 3022, while rc 5 with an unrelated code stays 5 and gives 3045.
    const int effective = (code & 0xff) == (rc & 0xff) ? code : rc;
    throwSqliteError(db, effective, message, subject);
}

void throwSqliteError(sqlite3* db, int code, const std::string& message, std::string_view subject)
{
    const int number = daoNumberFor(code, message);
    std::string_view named = subject;
    // SQLite names the table after the colon: "no such table: Orders" yields "Orders". The view
    // points into message, which outlives its use below.
    if (number == DbError::TableNotFound && subject.empty()) {
        const auto colon = message.find(": ");
        if (colon != std::string::npos)
            named = std::string_view(message).substr(colon + 2);
    }
    // A file in use is named by the statement's own file: the text tells the user which one.
    std::string file;
    if (number == DbError::FileInUse && subject.empty() && db) {
        // The name can be null, which a std::string must not be assigned; file then stays empty.
        if (const char* name = sqlite3_db_filename(db, "main"))
            file = name;
        named = file;
    }
    throw makeError(number, named, message);
}

} // namespace platform::db
