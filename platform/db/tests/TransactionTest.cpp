// The scoped transaction: commit keeps, leaving the scope otherwise rolls back, levels nest.
#include "platform/db/Transaction.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/tests/DbFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using platform::db::Database;
using platform::db::DbException;
using platform::db::Transaction;
using platform::db::Value;

namespace {

std::int64_t names(Database& db)
{
    return db.queryValue("SELECT COUNT(*) FROM Names")->toInt64();
}

} // namespace

// Names has two columns here, a bound name and a constant 1, so tests tell rows apart by name
// alone.
class TransactionTest : public ::testing::Test, protected dbtest::DbFixture
{
protected:
    void insert(const char* name) { db->execute("INSERT INTO Names VALUES (?1, 1)", {Value(name)}); }
};

TEST_F(TransactionTest, CommitKeepsAndEveryOtherExitRollsBack)
{
    {
        Transaction t(*db);
        insert("kept");
        t.commit();
        EXPECT_FALSE(t.isOpen());
    }
    {
        // With no commit, the destructor undoes the insert at the closing brace.
        Transaction t(*db);
        insert("early return");
    }
    try {
        Transaction t(*db);
        insert("thrown");
        // Stack unwinding destroys t before the handler runs, so the rollback has finished when
        // the catch block is entered.
        throw std::runtime_error("edit failed");
    } catch (const std::runtime_error&) {
    }
    {
        Transaction t(*db);
        insert("rolled back by hand");
        t.rollback();
        // A level ended by rollback() can't be committed afterwards; the attempt throws instead of
        // passing silently.
        EXPECT_THROW(t.commit(), DbException);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    // Four scopes insert one row each and one commits, so the count is 1 and the unfiltered SELECT
    // below can only meet that row.
    EXPECT_EQ(names(*db), 1);
    EXPECT_EQ(db->queryValue("SELECT Name FROM Names")->toText(), "kept");
}

TEST_F(TransactionTest, AnInnerLevelUndoesOnlyItsOwnChanges)
{
    {
        Transaction outer(*db);
        insert("outer");
        {
            Transaction inner(*db);
            insert("inner");
            EXPECT_EQ(db->transactionDepth(), 2);
        }
        EXPECT_EQ(db->transactionDepth(), 1);
        {
            Transaction inner(*db);
            insert("inner kept");
            inner.commit();
        }
        outer.commit();
    }
    // Of three inserts, "outer" and "inner kept" remain; the uncommitted inner level took only
    // "inner" with it.
    EXPECT_EQ(names(*db), 2);
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM Names WHERE Name = 'inner'")->toInt64(), 0);
}

TEST_F(TransactionTest, AFailedCommitLeavesTheLevelToTheDestructor)
{
    {
        Transaction t(*db);
        insert("lost");
        // The engine ends the transaction behind the level's back (as after a disk error).
        db->execute("ROLLBACK");
        // The failed commit doesn't close the level: depth stays 1 until the destructor lowers it
        // to 0, even though the engine has no transaction left to roll back.
        EXPECT_THROW(t.commit(), DbException);
        EXPECT_TRUE(t.isOpen());
        EXPECT_EQ(db->transactionDepth(), 1);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(names(*db), 0);
    // The connection is usable again.
    Transaction t(*db);
    insert("after");
    t.commit();
    EXPECT_EQ(names(*db), 1);
}
