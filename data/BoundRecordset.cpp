// Base of the system's record sets: bound members loaded on every move and stored by Update.
#include "data/BoundRecordset.h"

#include "data/FieldValue.h"
#include "platform/db/DbException.h"

#include <cstdio>
#include <unistd.h>

namespace estdata {

using platform::Currency;
using platform::db::DbException;
using platform::db::Value;

namespace {

std::string formatDate(std::chrono::sys_seconds t)
{
    // floor rounds towards the past, so times before 1970 keep a positive time of day: one second
    // before 1970 gives day 1969-12-31 and a rest of 86399 s, 23:59:59.
    auto days = std::chrono::floor<std::chrono::days>(t);
    std::chrono::year_month_day ymd{days};
    std::chrono::hh_mm_ss hms{t - days};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

// The OLE zero date 1899-12-30, which a NULL or unreadable date gives.
constexpr std::chrono::sys_seconds kZero{
    std::chrono::sys_days{std::chrono::year{1899} / 12 / 30}.time_since_epoch()};

std::chrono::sys_seconds parseDate(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // %*c skips the one character between date and time, "T" or a space, without counting it. A
    // date alone gives n = 3 and midnight; fewer than three numbers are no date.
    int n = std::sscanf(text.c_str(), "%d-%d-%d%*c%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (n < 3)
        return kZero;
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    // Catches days the calendar lacks, such as 2023-02-30.
    if (!ymd.ok())
        return kZero;
    return std::chrono::sys_days{ymd} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

} // namespace

BoundRecordset::BoundRecordset(RecordsetHost& host) : m_host(host)
{
}

std::chrono::sys_seconds BoundRecordset::DateOf(const Value& value)
{
    return value.isNull() ? kZero : parseDate(value.toText());
}

BoundRecordset::~BoundRecordset()
{
    Close();
}

bool BoundRecordset::isReadOnlyFile(const std::string& path)
{
    // access also fails for a path that does not exist, so a missing file counts as read-only
    // here.
    if (::access(path.c_str(), W_OK) != 0)
        return true;
    auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path; its folder is then the current one.
    if (folder.empty())
        folder = ".";
    return ::access(folder.c_str(), W_OK) != 0;
}

std::shared_ptr<platform::db::Database> BoundRecordset::openDatabase(const std::string& path, bool readOnly)
{
    return platform::db::Database::open(path, readOnly || isReadOnlyFile(path)
                                                  ? platform::db::OpenMode::ReadOnly
                                                  : platform::db::OpenMode::ReadWrite);
}

// "[AtMarume]" gives "AtMarume"; a text without both brackets is passed on unchanged. The length
// test keeps front and back away from an empty string.
std::string BoundRecordset::tableName() const
{
    std::string sql = GetDefaultSQL();
    if (sql.size() >= 2 && sql.front() == '[' && sql.back() == ']')
        return sql.substr(1, sql.size() - 2);
    return sql;
}

void BoundRecordset::Open()
{
    Close();
    m_rs.open(openDatabase(GetDefaultDBName(), m_bReadOnly), tableName(), m_strFilter, m_strSort);
    // Kept so that Requery and RequeryPart can tell whether the filter or sort was changed after
    // the keyset was taken.
    m_openFilter = m_strFilter;
    m_openSort = m_strSort;
    // If a required field is missing, the set is closed before the error goes on, so it never
    // stays open with unresolved field indexes.
    try {
        resolveFields();
    } catch (...) {
        m_rs.Close();
        throw;
    }
    loadIfCurrent();
}

void BoundRecordset::Close()
{
    if (m_rs.IsOpen())
        m_rs.Close();
}

void BoundRecordset::Requery()
{
    if (m_rs.IsOpen() && (m_strFilter != m_openFilter || m_strSort != m_openSort)) {
        // A copy of the shared pointer, which keeps the connection alive while m_rs is opened
        // anew.
        auto db = m_rs.database();
        // The field indexes are not looked up again; they stay valid as long as GetDefaultSQL
        // names the same table.
        m_rs.open(db, tableName(), m_strFilter, m_strSort);
        m_openFilter = m_strFilter;
        m_openSort = m_strSort;
    } else {
        // A closed set also comes here, leaving the response to m_rs.
        m_rs.Requery();
    }
    loadIfCurrent();
}

void BoundRecordset::RequeryPart(const char* column, long value)
{
    // Taking part of the keys again is right only if the others were chosen with the same filter
    // and sort; otherwise the whole keyset is taken.
    if (!m_rs.IsOpen() || m_strFilter != m_openFilter || m_strSort != m_openSort) {
        Requery();
        return;
    }
    m_rs.RequeryPart(column, Value(static_cast<std::int64_t>(value)));
    loadIfCurrent();
}

void BoundRecordset::MoveFirst()
{
    m_rs.MoveFirst();
    loadIfCurrent();
}

void BoundRecordset::MoveLast()
{
    m_rs.MoveLast();
    loadIfCurrent();
}

void BoundRecordset::MoveNext()
{
    m_rs.MoveNext();
    loadIfCurrent();
}

void BoundRecordset::MovePrev()
{
    m_rs.MovePrev();
    loadIfCurrent();
}

bool BoundRecordset::FindFirst(std::string_view criteria)
{
    bool found = m_rs.FindFirst(criteria);
    // Without a hit the members keep their earlier values, so check the result before using them.
    // The other three searches work the same way.
    if (found)
        loadFields();
    return found;
}

bool BoundRecordset::FindLast(std::string_view criteria)
{
    bool found = m_rs.FindLast(criteria);
    if (found)
        loadFields();
    return found;
}

bool BoundRecordset::FindNext(std::string_view criteria)
{
    bool found = m_rs.FindNext(criteria);
    if (found)
        loadFields();
    return found;
}

bool BoundRecordset::FindPrev(std::string_view criteria)
{
    bool found = m_rs.FindPrev(criteria);
    if (found)
        loadFields();
    return found;
}

void BoundRecordset::SetBookmark(platform::db::Bookmark bookmark)
{
    m_rs.SetBookmark(bookmark);
    loadIfCurrent();
}

void BoundRecordset::AddNew()
{
    // The record set goes first: if it throws, the members are still untouched.
    m_rs.AddNew();
    resetFields();
}

// Does not reload the members, so values assigned before Edit are written by Update too.
void BoundRecordset::Edit()
{
    m_rs.Edit();
}

void BoundRecordset::Update()
{
    // The order matters: if storing or writing throws, the file is not marked as modified.
    storeFields();
    m_rs.Update();
    if (m_countsAsEdit)
        m_host.markModified(GetDefaultDBName());
    loadIfCurrent();
}

void BoundRecordset::CancelUpdate()
{
    m_rs.CancelUpdate();
    // Reloading replaces whatever was assigned to the members since Edit or AddNew, provided there
    // is a current row.
    loadIfCurrent();
}

// The members keep the deleted row's values until the next move, and the modified flag is not
// raised, even for a set with CountsAsEdit.
void BoundRecordset::Delete()
{
    m_rs.Delete();
}

// The member's type is lost here, so kind must match it: valueOf and assign cast back by kind
// alone. The name is kept as a pointer and must outlive the set, as a literal does.
void BoundRecordset::bind(const char* name, Kind kind, void* member, bool optional, bool readOnly)
{
    m_bindings.push_back(Binding{name, kind, member, optional, readOnly, -1});
}

void BoundRecordset::BindText(const char* name, std::string* member, bool optional)
{
    bind(name, Kind::Text, member, optional, false);
}

void BoundRecordset::BindLong(const char* name, long* member, bool readOnly)
{
    bind(name, Kind::Long, member, false, readOnly);
}

void BoundRecordset::BindOptionalLong(const char* name, long* member)
{
    bind(name, Kind::Long, member, true, false);
}

void BoundRecordset::BindShort(const char* name, short* member)
{
    bind(name, Kind::Short, member, false, false);
}

void BoundRecordset::BindByte(const char* name, std::uint8_t* member)
{
    bind(name, Kind::Byte, member, false, false);
}

void BoundRecordset::BindBool(const char* name, int* member)
{
    bind(name, Kind::Bool, member, false, false);
}

void BoundRecordset::BindCurrency(const char* name, Currency* member)
{
    bind(name, Kind::Currency, member, false, false);
}

void BoundRecordset::BindDate(const char* name, std::chrono::sys_seconds* member)
{
    bind(name, Kind::Date, member, false, false);
}

void BoundRecordset::BindBlob(const char* name, std::vector<std::uint8_t>* member)
{
    bind(name, Kind::Blob, member, false, false);
}

void BoundRecordset::RememberDefaults()
{
    // One default per binding, in the same order; resetFields pairs them by position.
    m_defaults.clear();
    for (const auto& b : m_bindings)
        m_defaults.push_back(valueOf(b));
}

void BoundRecordset::resolveFields()
{
    for (auto& b : m_bindings) {
        // Looked up at every Open, since another file may have its columns elsewhere. An absent
        // optional field stays negative, and loading and storing pass over it.
        b.index = m_rs.fieldIndex(b.name);
        if (b.index < 0 && !b.optional)
            throw DbException(platform::db::DbError::ItemNotFound,
                              std::string("フィールドがありません: ") + b.name);
    }
}

// Counterpart of assign: a new Kind needs a case in both, with the same member type.
Value BoundRecordset::valueOf(const Binding& b) const
{
    switch (b.kind) {
    case Kind::Text:
        return field::write(*static_cast<const std::string*>(b.member));
    case Kind::Long:
        return field::write(*static_cast<const long*>(b.member));
    case Kind::Short:
        return Value(static_cast<std::int64_t>(*static_cast<const short*>(b.member)));
    case Kind::Byte:
        return field::write(*static_cast<const std::uint8_t*>(b.member));
    case Kind::Bool:
        return Value(static_cast<std::int64_t>(*static_cast<const int*>(b.member)));
    case Kind::Currency:
        return field::write(*static_cast<const Currency*>(b.member));
    case Kind::Date:
        return Value(formatDate(*static_cast<const std::chrono::sys_seconds*>(b.member)));
    case Kind::Blob: {
        const auto& blob = *static_cast<const std::vector<std::uint8_t>*>(b.member);
        return blob.empty() ? Value() : Value(blob);
    }
    }
    return Value();
}

void BoundRecordset::assign(const Binding& b, const Value& v)
{
    switch (b.kind) {
    case Kind::Text:
        field::read(v, *static_cast<std::string*>(b.member));
        break;
    case Kind::Long:
        field::read(v, *static_cast<long*>(b.member));
        break;
    case Kind::Short:
        *static_cast<short*>(b.member) = static_cast<short>(v.toInt64());
        break;
    case Kind::Byte:
        field::read(v, *static_cast<std::uint8_t*>(b.member));
        break;
    // Kept as an int and not reduced to 0 or 1, so a stored -1 is loaded and written back as -1.
    case Kind::Bool:
        *static_cast<int*>(b.member) = static_cast<int>(v.toInt64());
        break;
    case Kind::Currency:
        field::read(v, *static_cast<Currency*>(b.member));
        break;
    case Kind::Date:
        *static_cast<std::chrono::sys_seconds*>(b.member) = DateOf(v);
        break;
    case Kind::Blob:
        *static_cast<std::vector<std::uint8_t>*>(b.member) = v.toBlob();
        break;
    }
}

void BoundRecordset::loadFields()
{
    for (const auto& b : m_bindings)
        if (b.index >= 0)
            assign(b, m_rs.getValue(b.index));
}

void BoundRecordset::loadIfCurrent()
{
    if (!m_rs.IsOpen() || m_rs.IsBOF() || m_rs.IsEOF())
        return;
    // Neither BOF nor EOF is set when the position is on a deleted row, so that case shows only as
    // an exception from reading.
    try {
        loadFields();
    } catch (const DbException& e) {
        // The current row was deleted: the members keep their values until the next move.
        if (e.number() != platform::db::DbError::NoCurrentRecord)
            throw;
    }
}

// Writes each writable field whether it changed or not, so the members must hold the full row
// before Update.
void BoundRecordset::storeFields()
{
    for (const auto& b : m_bindings)
        if (b.index >= 0 && !b.readOnly)
            m_rs.setValue(b.index, valueOf(b));
}

void BoundRecordset::resetFields()
{
    // A set that never called RememberDefaults has no defaults, and its members then keep their
    // values. Read-only members are reset too, although they are not stored.
    for (std::size_t i = 0; i < m_bindings.size() && i < m_defaults.size(); ++i)
        assign(m_bindings[i], m_defaults[i]);
}

} // namespace estdata
