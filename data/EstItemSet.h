// CEstItemSet: the record set on table EstItem of an estimate or master file (root row, work-type
// rows and detail lines), with the cached record count and the transaction that edits run in.
#pragma once

#include "data/BoundRecordset.h"
#include "data/EstItemFields.h"

#include <optional>

// Opened by SetDefaultDBName(path) and OpenAndCount(); sorted by "[Order1],[Order2]".
// Texts are UTF-8 (limits in CP932 bytes are the writers'); currency members carry Null for an
// empty quantity. ListID is assigned by the database and never written. Plain Update leaves the
// modified flag alone; store through UpdateRecordset to raise it.
class CEstItemSet : public estdata::BoundRecordset
{
public:
    explicit CEstItemSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override;

    // "[UpperID] = %ld": the lines of one node.
    void SetUpperIDFilter(long upperId);
    // Appends " And <condition>" to the current filter.
    void AddFilter(const std::string& condition);
    // Opens and counts; returns the count. The set then stands on its last row (or BOF/EOF when empty).
    int OpenAndCount();
    // Counts the rows into the cached count and returns to the row the set was on (on the last row
    // when the cached count was 0). A failing move other than "no current record" is shown and the
    // count goes on.
    int CountRecords();
    int GetCachedCount() const { return m_nRecordCount; }
    // Moves to the line with Order1 == position: 1 when found, 0 otherwise (no message).
    int FindOrder1(long position);

    // The bookmark of the current row; empty while the cached count is 0 or there is no current row.
    std::optional<platform::db::Bookmark> GetCurrentBookmark() const;
    void GotoBookmark(const std::optional<platform::db::Bookmark>& bookmark);

    // Transaction on the file's connection; the depth counts this set's open levels. Rollback
    // tells every window of the file to reload its current cell (BroadcastRollback). Commit and
    // rollback without a begun level throw DbException 3034.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int GetTransDepth() const { return m_nTransDepth; }
    void BroadcastRollback();

    // A transaction level of the set held for a scope: BeginTrans in the constructor, CommitTrans
    // in commit(), Rollback (with its notice to the windows) when the scope is left without a
    // commit. Nests as BeginTrans does. A rollback failing in the destructor is swallowed (the scope
    // is being left by an exception already). The set must outlive the object.
    class ScopedTransaction
    {
    public:
        explicit ScopedTransaction(CEstItemSet& set) : m_set(set)
        {
            m_set.BeginTrans();
            m_open = true;
        }
        ~ScopedTransaction();
        ScopedTransaction(const ScopedTransaction&) = delete;
        ScopedTransaction& operator=(const ScopedTransaction&) = delete;
        // Once only; a failed commit leaves the level to the destructor.
        void commit()
        {
            m_set.CommitTrans();
            m_open = false;
        }
        bool isOpen() const { return m_open; }

    private:
        CEstItemSet& m_set;
        bool m_open = false;
    };

    // Table read instead of EstItem (an undo step's copy); "EstItem" by default.
    std::string m_strTableName = "EstItem";

    // The fields (EstItemFields.h): m_Code, m_Name1, ... m_Kigou.
    QVX_ESTITEM_FIELDS(QVX_ESTITEM_MEMBER)

private:
    std::shared_ptr<platform::db::Database> transactionDatabase();

    int m_nRecordCount = 0;
    int m_nTransDepth = 0;
    std::shared_ptr<platform::db::Database> m_transDb;
};

// Stores the current AddNew/Edit of an EstItem or TreeData set and raises the modified flag of
// its file unless keepModified is non-zero (writes that are not edits, such as display state).
void UpdateRecordset(estdata::BoundRecordset* set, int keepModified);
