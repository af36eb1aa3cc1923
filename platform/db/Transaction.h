// One nested transaction level of a Database held for a scope: begun by the constructor, committed
// by commit(), rolled back by the destructor when the scope is left without a commit.
#pragma once

namespace platform::db {

class Database;

// Nests as Database::BeginTrans does (the outermost level is the real transaction, inner ones are
// savepoints), so a Transaction inside another undoes only its own level. The database must outlive
// the object. Errors of BeginTrans and CommitTrans throw DbException; a failed commit leaves the
// level open, so the destructor rolls it back. A rollback failing in the destructor is swallowed:
// the scope is being left by an exception or an early return already, and the database's own depth
// count is correct either way.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits this level (COMMIT or RELEASE). Once only; a second call throws DbException 3034.
    void commit();
    // Rolls this level back now (and reports errors) instead of at scope exit.
    void rollback();
    // True until commit() or rollback() succeeded.
    bool isOpen() const { return m_open; }

private:
    Database& m_db;
    bool m_open = false;
};

} // namespace platform::db
