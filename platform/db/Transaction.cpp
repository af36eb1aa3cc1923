// A transaction level of a Database held for one scope.
#include "platform/db/Transaction.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"

namespace platform::db {

Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.BeginTrans();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_db.Rollback();
    } catch (const DbException&) {
        // See the header: the level is counted off whatever the rollback statement reported.
    }
}

void Transaction::commit()
{
    if (!m_open)
        throw makeError(DbError::NoTransaction);
    m_db.CommitTrans();
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        throw makeError(DbError::NoTransaction);
    m_open = false;
    m_db.Rollback();
}

} // namespace platform::db
