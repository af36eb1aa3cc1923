// A keyset record set over one table, in the manner of a DAO dynaset (or a read-only snapshot of
// any SELECT): moves, typed field access, AddNew/Edit/Update/Delete, Find with Jet-style criteria.
#pragma once

#include "platform/currency/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform::db {

// A row's bookmark: its rowid. Valid while the record set's keyset holds the row.
using Bookmark = std::int64_t;

enum class EditMode { None, Edit, AddNew };

// Keyset: the rowids of "SELECT rowid FROM table WHERE <filter> ORDER BY <sort>" taken at open and
// Requery (ties and no sort: rowid order). Field values of the current row are read from the table
// when the position moves (in blocks read ahead, dropped whenever anything changed through the
// connection), so changes made through other record sets of the same Database are seen; rows deleted
// meanwhile are skipped by moves and not counted. Edit and Move(0) read the row afresh.
//
// Filter, sort and criteria strings use Jet syntax (docs/db.md): [Bracketed] or bare field names,
// = <> < > <= >=, And Or Not, parentheses, Is [Not] Null, [Not] Like 'a*b?', 'text' or "text" with the
// quote doubled inside, integers, decimals, True/False. They are parsed and turned into SQL in which
// every literal is a bound parameter and every name a quoted, checked column: malformed text -> 3075,
// unknown field -> 3070; nothing of the caller's text is ever pasted into SQL.
//
// Field names compare case-insensitively. Field access with no current row (BOF, EOF, or the row
// just deleted) -> 3021; unknown field name or index -> 3265. While AddNew/Edit is pending, the
// getters read the edit buffer. Any move, Requery or Close cancels a pending AddNew/Edit silently.
//
// Owns nothing but its keyset and statements; shares the Database. Not copyable; movable.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens the keyset and positions on the first row (BOF and EOF both true when empty).
    // Table missing -> 3078.
    void open(std::shared_ptr<Database> db, std::string_view table, std::string_view filter = {},
              std::string_view sort = {});
    // Read-only snapshot of any SELECT (our own SQL with bound parameters), rows materialised at open.
    // Bookmarks are row positions; AddNew/Edit/Delete -> 3027; Find -> 3251.
    void openSql(std::shared_ptr<Database> db, std::string_view selectSql,
                 std::initializer_list<Value> params = {});
    void Close();
    bool IsOpen() const;
    // Takes the keyset again with the same filter and sort (snapshot: reruns the SQL); first row.
    void Requery();
    // As Requery, for a set whose rows changed only where `column` equals `value` (rows added, deleted
    // or moved there; rows deleted elsewhere) and in parts whose new rows were all added by this set's
    // AddNew since it was read (the lines of work types a paste made): takes again the keys of those
    // rows alone and puts them where Requery would, among the others as they stand; first row. For a
    // set without a filter whose sort begins with `column`, ascending; for any other set, or a NULL
    // value, or added rows of several values that are not all whole numbers, or when the row that
    // follows a part is not in the keyset, it is a Requery.
    void RequeryPart(std::string_view column, const Value& value);

    const std::shared_ptr<Database>& database() const;
    const std::string& table() const; // canonical table name; empty for a snapshot
    const std::string& filter() const;
    const std::string& sort() const;

    // Position. BOF: before the first row; EOF: after the last row.
    bool IsBOF() const;
    bool IsEOF() const;
    void MoveFirst(); // empty set: BOF and EOF
    void MoveLast();
    void MoveNext();      // at EOF -> 3021
    void MovePrev();      // at BOF -> 3021
    void Move(long rows); // relative to the current row; running off either end gives EOF/BOF
    // Rows of the keyset that still exist (rows added through this set included).
    long GetRecordCount();
    // 0-based position among existing rows; -1 with no current row.
    long GetAbsolutePosition();
    void SetAbsolutePosition(long position); // out of range -> 3021

    // Find*: true when a row matches (the set moves to it); false (DAO NoMatch) leaves the position
    // unchanged. FindNext/FindPrev search after/before the current position (from BOF/EOF alike).
    bool FindFirst(std::string_view criteria);
    bool FindLast(std::string_view criteria);
    bool FindNext(std::string_view criteria);
    bool FindPrev(std::string_view criteria);

    Bookmark GetBookmark() const;        // no current row -> 3021
    void SetBookmark(Bookmark bookmark); // not in the keyset or deleted -> 3021
    Bookmark LastModified() const;       // row of the last AddNew/Edit Update; none -> 3021

    // Fields (the table's columns in declaration order).
    int fieldCount() const;
    std::string fieldName(int index) const;
    int fieldIndex(std::string_view name) const; // -1 when unknown
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }

    Value getValue(std::string_view name) const;
    Value getValue(int index) const;
    bool isNull(std::string_view name) const;
    bool isNull(int index) const;
    long getLong(std::string_view name) const; // NULL -> 0
    long getLong(int index) const;
    std::int64_t getInt64(std::string_view name) const;
    std::int64_t getInt64(int index) const;
    int getInt(std::string_view name) const; // beyond int -> 3349
    int getInt(int index) const;
    bool getBool(std::string_view name) const; // non-zero -> true
    bool getBool(int index) const;
    double getDouble(std::string_view name) const;
    double getDouble(int index) const;
    std::string getText(std::string_view name) const; // UTF-8; NULL -> ""
    std::string getText(int index) const;
    Blob getBlob(std::string_view name) const;
    Blob getBlob(int index) const;
    // INTEGER ten-thousandths; NULL -> a Currency with Null status; a REAL is rounded to ten-thousandths,
    // text parsed (Invalid when it is no number).
    Currency getCurrency(std::string_view name) const;
    Currency getCurrency(int index) const;

    // Setters need AddNew or Edit first (else 3020) and write the edit buffer only.
    void setValue(std::string_view name, Value value);
    void setValue(int index, Value value);
    void setNull(std::string_view name);
    void setLong(std::string_view name, std::int64_t value);
    void setBool(std::string_view name, bool value); // stored as 0/1
    void setDouble(std::string_view name, double value);
    void setText(std::string_view name, std::string_view value);
    void setBlob(std::string_view name, Blob value);
    void setCurrency(std::string_view name, const Currency& value); // Null/Invalid status -> NULL

    // AddNew: a buffer of the columns' declared defaults (NULL where none). Edit: a buffer of the
    // current row (none -> 3021). Update writes only the fields set since (INSERT or UPDATE); after
    // AddNew the new row joins the keyset at its end and LastModified() gives it; the position stays
    // where it was. Update without AddNew/Edit -> 3020. Constraint failures throw (3022, 3314, 3317)
    // and keep the buffer so the caller can CancelUpdate. Read-only database or snapshot -> 3027.
    void AddNew();
    void Edit();
    void Update();
    // AddNew, setValue(fields[i], values[i]) for each field and Update in one call, without an edit
    // buffer (a cancelled AddNew or Edit before it is dropped): the row joins the keyset at its end,
    // LastModified() gives it and it is returned. Errors as Update's; fields and values of different
    // counts -> 3251.
    std::int64_t Append(std::span<const int> fields, std::span<const Value> values);
    void CancelUpdate(); // without AddNew/Edit -> 3020
    EditMode editMode() const;
    // Deletes the current row (none -> 3021). The position stays on the deleted row, whose field
    // access raises 3021, until the next move.
    void Delete();

    struct Impl;

private:
    Impl& state() const; // throws 3420 for a moved-from record set
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::db
