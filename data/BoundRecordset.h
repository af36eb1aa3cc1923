// Base of the system's record sets: a keyset record set whose fields are bound to members, loaded
// whenever the position moves and stored by Update (the DAO field exchange).
#pragma once

#include "data/RecordsetHost.h"
#include "platform/currency/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace estdata {

// Life cycle as the system used its DAO record sets: construct, SetDefaultDBName(path), set
// m_strFilter / m_strSort, Open, move / find / edit, Close (the destructor closes too).
//
// Bound members are loaded from the current row after every move, find, bookmark jump, open and
// requery that lands on a row; with no current row they keep their values. AddNew resets them to
// their values at construction; Update writes every bound member except the read-only ones
// (database-assigned counters) and then reloads the current row. A Currency member with Null or
// Invalid status is stored as NULL; an empty blob as NULL; a NULL text reads as "", a NULL number
// as 0, a NULL date as the zero date. Dates are stored as ISO 8601 text ("YYYY-MM-DDTHH:MM:SS").
//
// Errors are platform::db::DbException with DAO numbers (3021 no current record, ...). A bound field
// that the table lacks gives 3265 at Open unless it was bound as optional (then the member keeps
// its value and is never stored).
class BoundRecordset
{
public:
    explicit BoundRecordset(RecordsetHost& host);
    virtual ~BoundRecordset();
    BoundRecordset(const BoundRecordset&) = delete;
    BoundRecordset& operator=(const BoundRecordset&) = delete;

    // The database file the next Open uses.
    void SetDefaultDBName(const std::string& path) { m_strDBPath = path; }
    virtual std::string GetDefaultDBName() const { return m_strDBPath; }
    // The table in square brackets, "[EstItem]".
    virtual std::string GetDefaultSQL() const = 0;

    // Opens the file's shared connection (read-only when asked by SetReadOnly or when the file
    // cannot be written) and the keyset of GetDefaultSQL with m_strFilter and m_strSort.
    // Missing file 3024, table 3078.
    virtual void Open();
    // Open read-only (the DAO read-only option): writes through the set then fail with 3027.
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly || isReadOnlyFile(GetDefaultDBName()); }
    void Close();
    bool IsOpen() const { return m_rs.IsOpen(); }
    // Takes the keyset again, with the current m_strFilter and m_strSort.
    void Requery();
    // As Requery, for a set whose rows changed only where the field `column` holds `value`: only those
    // rows' keys are taken again (platform::db::Recordset::RequeryPart), unless m_strFilter or
    // m_strSort changed since the set was opened or last requeried.
    void RequeryPart(const char* column, long value);

    bool IsBOF() const { return m_rs.IsBOF(); }
    bool IsEOF() const { return m_rs.IsEOF(); }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    bool FindFirst(std::string_view criteria);
    bool FindLast(std::string_view criteria);
    bool FindNext(std::string_view criteria);
    bool FindPrev(std::string_view criteria);
    long GetRecordCount() { return m_rs.GetRecordCount(); }
    platform::db::Bookmark GetBookmark() const { return m_rs.GetBookmark(); }
    void SetBookmark(platform::db::Bookmark bookmark);
    platform::db::Bookmark LastModified() const { return m_rs.LastModified(); }

    void AddNew();
    void Edit();
    // Writes the bound members (see above). Sets that count as an edit of their file raise its
    // modified flag afterwards (CountsAsEdit).
    virtual void Update();
    void CancelUpdate();
    void Delete();
    platform::db::EditMode editMode() const { return m_rs.editMode(); }

    RecordsetHost& host() const { return m_host; }
    // The open set's connection; nullptr while closed.
    const std::shared_ptr<platform::db::Database>& database() const { return m_rs.database(); }
    platform::db::Recordset& recordset() { return m_rs; }

    // True when the file at path cannot be written (read-only file or folder).
    static bool isReadOnlyFile(const std::string& path);
    // The shared connection of the file at path, read-only when asked or when the file cannot be
    // written.
    static std::shared_ptr<platform::db::Database> openDatabase(const std::string& path,
                                                                bool readOnly = false);
    // A date column's value as a bound date member takes it: the stored ISO 8601 text, the zero date
    // (1899-12-30) for NULL or a text that is no date.
    static std::chrono::sys_seconds DateOf(const platform::db::Value& value);

    std::string m_strFilter;
    std::string m_strSort;

protected:
    // Binding, in the field order of the table; pointers stay valid for the set's life.
    void BindText(const char* name, std::string* member, bool optional = false);
    void BindLong(const char* name, long* member, bool readOnly = false);
    // A number column an older file may lack: the member keeps its value when the open table has none.
    void BindOptionalLong(const char* name, long* member);
    void BindShort(const char* name, short* member);
    void BindByte(const char* name, std::uint8_t* member);
    void BindBool(const char* name, int* member);
    void BindCurrency(const char* name, platform::Currency* member);
    void BindDate(const char* name, std::chrono::sys_seconds* member);
    void BindBlob(const char* name, std::vector<std::uint8_t>* member);
    // Call at the end of the derived constructor: the members' values become the AddNew defaults.
    void RememberDefaults();
    // Whether Update raises the modified flag of the set's file.
    void CountsAsEdit(bool counts) { m_countsAsEdit = counts; }

    int boundFieldCount() const { return static_cast<int>(m_bindings.size()); }
    void loadFields();

private:
    enum class Kind { Text, Long, Short, Byte, Bool, Currency, Date, Blob };
    struct Binding
    {
        const char* name;
        Kind kind;
        void* member;
        bool optional = false;
        bool readOnly = false;
        int index = -1;
    };
    void bind(const char* name, Kind kind, void* member, bool optional, bool readOnly);
    void resolveFields();
    void storeFields();
    void resetFields();
    void assign(const Binding& binding, const platform::db::Value& value);
    platform::db::Value valueOf(const Binding& binding) const;
    void loadIfCurrent();
    std::string tableName() const;

    RecordsetHost& m_host;
    std::string m_strDBPath;
    platform::db::Recordset m_rs;
    std::vector<Binding> m_bindings;
    std::vector<platform::db::Value> m_defaults;
    std::string m_openFilter;
    std::string m_openSort;
    bool m_countsAsEdit = false;
    bool m_bReadOnly = false;
};

} // namespace estdata
