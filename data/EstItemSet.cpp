// CEstItemSet: the record set on table EstItem.
#include "data/EstItemSet.h"

#include "data/EstUpdateData.h"
#include "platform/db/DbException.h"

using platform::db::DbException;

CEstItemSet::CEstItemSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    m_strSort = "[Order1],[Order2]";
#define QVX_BIND_Text(name) BindText(#name, &m_##name);
#define QVX_BIND_Quantity(name) BindCurrency(#name, &m_##name);
#define QVX_BIND_Money(name) BindCurrency(#name, &m_##name);
#define QVX_BIND_Long(name) BindLong(#name, &m_##name);
#define QVX_BIND_Key(name) BindLong(#name, &m_##name, true);
#define QVX_BIND_Byte(name) BindByte(#name, &m_##name);
#define QVX_BIND(kind, name, initial) QVX_BIND_##kind(name)
    // Binding passes the addresses of this object's own members, so the set has to stay where it
    // is in memory while it is in use.
    QVX_ESTITEM_FIELDS(QVX_BIND)
#undef QVX_BIND
    RememberDefaults();
}

std::string CEstItemSet::GetDefaultSQL() const
{
    return "[" + m_strTableName + "]";
}

void CEstItemSet::SetUpperIDFilter(long upperId)
{
    // Replaces the whole filter, so conditions from AddFilter have to be added after this call.
    m_strFilter = "[UpperID] = " + std::to_string(upperId);
}

void CEstItemSet::AddFilter(const std::string& condition)
{
    // Needs a filter to append to, otherwise the text would start with " And ". A condition
    // containing Or must bring its own parentheses, since And binds tighter.
    m_strFilter = m_strFilter + " And " + condition;
}

int CEstItemSet::OpenAndCount()
{
    // Clearing the count first makes GetCurrentBookmark return nothing inside CountRecords, which
    // is why a fresh open ends on the last row.
    m_nRecordCount = 0;
    Open();
    return CountRecords();
}

std::optional<platform::db::Bookmark> CEstItemSet::GetCurrentBookmark() const
{
    if (m_nRecordCount <= 0 || IsBOF() || IsEOF())
        return std::nullopt;
    return GetBookmark();
}

void CEstItemSet::GotoBookmark(const std::optional<platform::db::Bookmark>& bookmark)
{
    if (bookmark)
        SetBookmark(*bookmark);
}

int CEstItemSet::CountRecords()
{
    if (IsBOF() && IsEOF()) {
        m_nRecordCount = 0;
        return 0;
    }
    // Taken before MoveLast, which leaves the row the caller was on.
    auto bookmark = GetCurrentBookmark();
    try {
        MoveLast();
    } catch (const DbException& e) {
        if (e.number() != platform::db::DbError::NoCurrentRecord)
            host().messageBox(e.description(), "", framework::MB_OKCANCEL);
    }
    m_nRecordCount = static_cast<int>(GetRecordCount());
    GotoBookmark(bookmark);
    return m_nRecordCount;
}

int CEstItemSet::FindOrder1(long position)
{
    // With the set's own filter (a list's "[UpperID] = n") the search runs on the line index instead
    // of reading every line of the file.
    std::string criteria = "[Order1] = " + std::to_string(position);
    // Parentheses keep the filter together as one condition: "([UpperID] = 12) AND [Order1] = 3".
    if (!m_strFilter.empty())
        criteria = "(" + m_strFilter + ") AND " + criteria;
    bool found = false;
    if (m_Order1 < m_nRecordCount) {
        try {
            found = FindFirst(criteria);
        } catch (const DbException& e) {
            if (e.number() != platform::db::DbError::NoCurrentRecord)
                host().messageBox(e.description(), "", framework::MB_OKCANCEL);
            return 0;
        }
    } else {
        // A DbException from this search reaches the caller, unlike in the branch above.
        found = FindFirst(criteria);
    }
    return found && !IsEOF() ? 1 : 0;
}

// Uses the set's own connection when it has one and otherwise opens the file by its default name,
// so a transaction can begin before the set is opened.
std::shared_ptr<platform::db::Database> CEstItemSet::transactionDatabase()
{
    // Held while a level is open, so the connection (and its transaction) outlives a closed set.
    if (!m_transDb)
        m_transDb = database() ? database() : openDatabase(GetDefaultDBName());
    return m_transDb;
}

void CEstItemSet::BeginTrans()
{
    transactionDatabase()->BeginTrans();
    // Counted only after the connection has begun the level; if that throws, the depth is
    // unchanged.
    ++m_nTransDepth;
}

void CEstItemSet::CommitTrans()
{
    transactionDatabase()->CommitTrans();
    // An inner commit takes the depth from 2 to 1 and keeps the connection; the outer one reaches
    // 0 and releases it.
    if (--m_nTransDepth <= 0)
        m_transDb.reset();
}

void CEstItemSet::Rollback()
{
    transactionDatabase()->Rollback();
    if (--m_nTransDepth <= 0)
        m_transDb.reset();
    // Sent last, so the windows reload their cells after the changes have been undone. An inner
    // rollback sends the notice too.
    BroadcastRollback();
}

CEstItemSet::ScopedTransaction::~ScopedTransaction()
{
    if (!m_open)
        return;
    // An exception leaving a destructor would end the program, so a database error stops here.
    try {
        m_set.Rollback();
    } catch (const DbException&) {
        // The connection counted the level off; the exception already on its way is the one to report.
    }
}

void CEstItemSet::BroadcastRollback()
{
    EstUpdateData notice;
    notice.m_filePath = GetDefaultDBName();
    notice.m_flags = EstUpdateData::ReloadCell;
    host().sendToFileFrames(GetDefaultDBName(), notice);
}

void UpdateRecordset(estdata::BoundRecordset* set, int keepModified)
{
    // Update comes first: if it throws, the file is not marked as modified for a row that was not
    // stored.
    set->Update();
    if (!keepModified)
        set->host().markModified(set->GetDefaultDBName());
}
