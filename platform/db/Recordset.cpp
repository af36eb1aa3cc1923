// Keyset record set over one table (or a read-only snapshot of a SELECT).
#include "platform/db/Recordset.h"

#include "platform/db/CriteriaTranslator.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

namespace platform::db {

namespace {

constexpr std::size_t FindCacheSize = 8;
// Rows fetched by one statement while walking: every statement outside a transaction takes and drops
// the file lock, which would otherwise cost more than reading the row.
constexpr int ReadAhead = 64;

// Which value types a column stores exactly as given, by the affinity its declared type gives it
// (SQLite's rules: INT -> INTEGER; CHAR, CLOB, TEXT -> TEXT; BLOB or none -> BLOB; REAL, FLOA, DOUB
// -> REAL; else NUMERIC). Indexed by Value::Type: Null, Integer, Real, Text, Blob.
std::array<bool, 5> storedAsGivenBy(std::string_view declaredType)
{
    const std::string type = lowerAscii(declaredType);
    const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("int"))
        return {true, true, false, false, true};
    if (has("char") || has("clob") || has("text"))
        return {true, false, false, true, true};
    if (has("blob") || type.empty())
        return {true, true, true, true, true};
    if (has("real") || has("floa") || has("doub"))
        return {true, false, true, false, true};
    return {true, true, false, false, true};
}

// An order of several columns without its last one, as "ORDER BY" terms and the columns they name:
// where no two rows of a keyset agree on those columns, the last one cannot change their order, and
// an index on them gives the keys without a row of the table read or a sort. `skip` leading terms
// are left out as well (a part's column, equal in all its rows). Nullopt when fewer than two terms
// would remain or a term is not a column of the table as the criteria translator writes it.
struct LeadingOrder
{
    std::string terms;
    std::string columns;
    int count = 0;
};

std::optional<LeadingOrder> leadingOrder(const std::vector<ColumnInfo>& columns, const std::string& order,
                                         std::size_t skip)
{
    std::vector<std::string> terms;
    for (std::size_t from = 0; from <= order.size();) {
        const std::size_t comma = order.find(", ", from);
        terms.push_back(order.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 2;
    }
    if (order.empty() || terms.size() < skip + 2)
        return std::nullopt;
    LeadingOrder leading;
    for (std::size_t t = 0; t + 1 < terms.size(); ++t) {
        const auto named = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& column) {
            const std::string quoted = quotedName(column.name);
            return terms[t] == quoted + " ASC" || terms[t] == quoted + " DESC";
        });
        if (named == columns.end())
            return std::nullopt;
        if (t < skip)
            continue;
        leading.terms += terms[t] + ", ";
        leading.columns += ", " + quotedName(named->name);
        ++leading.count;
    }
    return leading;
}

// The keys of a keyset's query by its leading order (leadingOrder): the statement, and how many of
// the order's columns it reads after the rowid. Not valid where the order has no leading part.
struct LeadingKeys
{
    Statement statement;
    int columns = 0;
};

// The leading-order form of "SELECT rowid FROM table [WHERE where] ORDER BY order, rowid".
LeadingKeys prepareLeadingKeys(Database& db, const std::vector<ColumnInfo>& columns, const std::string& table,
                               const std::string& where, const std::string& order, std::size_t skip)
{
    const auto leading = leadingOrder(columns, order, skip);
    if (!leading)
        return {};
    return {db.prepare("SELECT rowid" + leading->columns + " FROM " + quotedName(table) +
                       (where.empty() ? std::string() : " WHERE " + where) + " ORDER BY " + leading->terms +
                       "rowid"),
            leading->count};
}

// Reads keys from `statement` (the rowid, then the leading order's columns) into `keys`: false, with
// the keys left incomplete, as soon as two rows agree on every one of those columns, or a row holds a
// text or blob there (a column's collation may make texts agree that differ byte by byte).
bool readWithoutTies(Statement& statement, int count, std::vector<std::int64_t>& keys)
{
    std::vector<Value> previous(static_cast<std::size_t>(count));
    bool first = true;
    bool tie = false;
    while (!tie && statement.step()) {
        tie = !first;
        for (int c = 0; c < count; ++c) {
            Value value = statement.column(c + 1);
            if (value.type() == Value::Type::Text || value.type() == Value::Type::Blob) {
                statement.reset();
                return false;
            }
            tie = tie && Value::compareAsSql(value, previous[static_cast<std::size_t>(c)]) == 0;
            previous[static_cast<std::size_t>(c)] = std::move(value);
        }
        first = false;
        keys.push_back(statement.columnInt64(0));
    }
    statement.reset();
    return !tie;
}

// The keys `full` reads with `params` into `keys`: through `leading` where its rows never agree on its
// columns, else by `full` itself.
void readKeys(LeadingKeys& leading, Statement& full, std::span<const Value> params,
              std::vector<std::int64_t>& keys)
{
    if (leading.statement.isValid()) {
        leading.statement.bindAll(params);
        if (readWithoutTies(leading.statement, leading.columns, keys))
            return;
        keys.clear();
    }
    full.bindAll(params);
    while (full.step())
        keys.push_back(full.columnInt64(0));
    full.reset();
}

struct FindStatement
{
    std::string sql; // the translated condition: criteria differing only in literals share it
    Statement statement;
    std::vector<Value> params;
};

// Where each key stands in a keyset. While the keys are dense, as rowids mostly are, a table by key:
// one store per key to build and one load to look up; otherwise a hash map.
class KeyPlaces
{
public:
    void build(const std::vector<std::int64_t>& keys)
    {
        clear();
        if (keys.empty())
            return;
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        const std::uint64_t span = static_cast<std::uint64_t>(*high) - static_cast<std::uint64_t>(*low);
        m_dense = keys.size() < kNone && span < denseLimit(keys.size());
        if (m_dense) {
            m_base = *low;
            m_table.assign(static_cast<std::size_t>(span) + 1, kNone);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                std::uint32_t& place = m_table[static_cast<std::size_t>(keys[i] - m_base)];
                if (place == kNone)
                    place = static_cast<std::uint32_t>(i);
            }
        } else {
            m_map.reserve(keys.size());
            for (std::size_t i = 0; i < keys.size(); ++i)
                m_map.emplace(keys[i], i);
        }
    }

    void clear()
    {
        m_dense = false;
        m_table.clear();
        m_map.clear();
    }

    // A key added at the end of the keyset, at `place`. False when the places must be built again.
    bool add(std::int64_t key, std::size_t place)
    {
        if (!m_dense) {
            m_map.emplace(key, place);
            return true;
        }
        if (key < m_base || place >= kNone)
            return false;
        const std::uint64_t offset = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
        if (offset >= m_table.size()) {
            if (offset >= denseLimit(place + 1))
                return false;
            m_table.resize(static_cast<std::size_t>(offset) + 1, kNone);
        }
        std::uint32_t& at = m_table[static_cast<std::size_t>(offset)];
        if (at == kNone)
            at = static_cast<std::uint32_t>(place);
        return true;
    }

    std::optional<std::size_t> find(std::int64_t key) const
    {
        if (!m_dense) {
            const auto it = m_map.find(key);
            if (it == m_map.end())
                return std::nullopt;
            return it->second;
        }
        if (key < m_base)
            return std::nullopt;
        const std::uint64_t offset = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(m_base);
        if (offset >= m_table.size() || m_table[static_cast<std::size_t>(offset)] == kNone)
            return std::nullopt;
        return m_table[static_cast<std::size_t>(offset)];
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // The table may span this many keys for a keyset of `count`: a few places for each key.
    static std::uint64_t denseLimit(std::size_t count)
    {
        return 4 * static_cast<std::uint64_t>(count) + 1024;
    }

    bool m_dense = false;
    std::int64_t m_base = 0;
    std::vector<std::uint32_t> m_table; // place by key - m_base; kNone where no key
    std::unordered_map<std::int64_t, std::size_t> m_map;
};

} // namespace

struct Recordset::Impl
{
    // Declared first so that it is destroyed last, after every statement.
    std::shared_ptr<Database> db;
    bool isOpen = false;
    bool snapshot = false;
    std::string table, filter, sort;
    std::string snapshotSql;
    std::vector<Value> snapshotParams;
    std::vector<std::vector<Value>> snapshotRows;

    std::vector<ColumnInfo> columns;
    std::unordered_map<std::string, int> names; // lower-case name -> index
    // Per column: a value of that type (Value::Type as index) is stored exactly as given, so a row
    // just written need not be read back. False for what the column's affinity would convert.
    std::vector<std::array<bool, 5>> storedAsGiven;
    bool hasTriggers = false; // triggers may change the row behind our UPDATE

    // Keyset. pos: -1 before the first row (BOF), keys.size() after the last (EOF).
    std::vector<std::int64_t> keys;
    std::vector<char> gone; // the row is known to be deleted
    std::size_t goneCount = 0;
    std::size_t ordered = 0; // keys from here on were appended by AddNew since the keyset was taken
    // The column the sort begins with (ascending; -1: none), and of the rows appended since the
    // keyset was taken their values in it, while each is a whole number stored as given (else
    // appendedKnown is false and RequeryPart asks the table).
    int firstSortColumn = -1;
    std::vector<std::int64_t> appendedValues;
    bool appendedKnown = true;
    KeyPlaces keyIndex;
    bool keyIndexBuilt = false;
    std::ptrdiff_t pos = -1;
    std::uint64_t validatedAt = 0; // Database::changeCounter() when `gone` was last known right

    bool haveRow = false;
    bool rowDeleted = false;
    std::vector<Value> row;

    EditMode mode = EditMode::None;
    std::vector<Value> buffer;
    std::vector<char> changed; // AddNew: the field was set; Edit: it differs from the row read by Edit
    bool anySet = false;       // a setter was called since AddNew/Edit
    std::uint64_t editAt = 0;  // Database::changeCounter() when Edit read the row
    std::optional<Bookmark> lastModified;

    Statement keysetStatement;
    LeadingKeys keysetLeading; // the keyset by the order without its last column (LeadingOrder)
    std::vector<Value> keysetParams;
    Statement selectRow;
    Statement selectBlock; // ReadAhead rowid placeholders
    std::unordered_map<std::int64_t, std::vector<Value>> readAhead;
    std::uint64_t readAheadAt = 0;         // Database::changeCounter() when readAhead was filled
    std::size_t readAheadSize = ReadAhead; // shrinks while writes between moves waste the rows read ahead
    Statement deleteRow;
    Statement validateStatement;
    Statement partStatement;      // RequeryPart: the part's keys in the set's order
    Statement afterPartStatement; // RequeryPart: the first row after the part
    Statement appendStatement;    // Append's INSERT of appendFields
    std::vector<int> appendFields;
    LeadingKeys partLeading;           // RequeryPart: the part's keys by the order without its last column
    Statement appendedValuesStatement; // RequeryPart: the values of appended rows
    int partColumn = -1;               // the column both were made for
    std::map<std::string, Statement> writeStatements; // by kind and changed-field mask
    std::list<FindStatement> findStatements;          // most recently used first

    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(keys.size()); }

    void requireOpen() const
    {
        if (!isOpen)
            throw makeError(DbError::ObjectClosed);
    }

    void requireWritable() const
    {
        requireOpen();
        if (snapshot || db->isReadOnly())
            throw makeError(DbError::ReadOnly);
    }

    void cancelEdit()
    {
        mode = EditMode::None;
        buffer.clear();
        changed.clear();
        anySet = false;
    }

    void markGone(std::size_t i)
    {
        if (!gone[i]) {
            gone[i] = 1;
            ++goneCount;
        }
    }

    void buildKeyIndex()
    {
        if (keyIndexBuilt)
            return;
        keyIndex.build(keys);
        keyIndexBuilt = true;
    }

    std::optional<std::size_t> indexOf(Bookmark key)
    {
        if (snapshot) {
            if (key >= 0 && key < size())
                return static_cast<std::size_t>(key);
            return std::nullopt;
        }
        buildKeyIndex();
        return keyIndex.find(key);
    }

    // Reads row i into `row` straight from the table; false when it no longer exists (then it is
    // marked deleted).
    bool loadFresh(std::size_t i)
    {
        if (snapshot) {
            row = snapshotRows[i];
            return true;
        }
        if (gone[i])
            return false;
        selectRow.bind(0, Value(keys[i]));
        if (!selectRow.step()) {
            selectRow.reset();
            markGone(i);
            return false;
        }
        const int n = static_cast<int>(columns.size());
        row.resize(columns.size());
        for (int c = 0; c < n; ++c)
            row[static_cast<std::size_t>(c)] = selectRow.column(c);
        selectRow.reset();
        return true;
    }

    // As loadFresh, but served from rows read ahead in `direction` while nothing changed through the
    // connection since they were read.
    bool load(std::size_t i, int direction = +1)
    {
        if (snapshot || gone[i])
            return loadFresh(i);
        const std::uint64_t counter = db->changeCounter();
        if (counter != readAheadAt) {
            if (!readAhead.empty())
                readAheadSize = std::max<std::size_t>(1, readAheadSize / 4);
            readAhead.clear();
            readAheadAt = counter;
        } else if (readAhead.empty()) {
            readAheadSize = std::min<std::size_t>(ReadAhead, readAheadSize * 2);
        }
        auto it = readAhead.find(keys[i]);
        if (it == readAhead.end()) {
            fetchBlock(i, direction);
            it = readAhead.find(keys[i]);
            if (it == readAhead.end()) {
                markGone(i);
                return false;
            }
        }
        row = std::move(it->second);
        readAhead.erase(it);
        return true;
    }

    void fetchBlock(std::size_t i, int direction)
    {
        readAhead.clear();
        std::vector<std::int64_t> wanted;
        for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(i);
             k >= 0 && k < size() && wanted.size() < readAheadSize; k += direction)
            if (!gone[static_cast<std::size_t>(k)])
                wanted.push_back(keys[static_cast<std::size_t>(k)]);
        const int n = static_cast<int>(columns.size());
        if (wanted.size() == 1) {
            // One row (a jump, or writes between moves): its keyed read, not the block's list of
            // places, which SQLite sorts into a temporary index on every run.
            selectRow.bind(0, Value(wanted.front()));
            if (selectRow.step()) {
                std::vector<Value> values(columns.size());
                for (int c = 0; c < n; ++c)
                    values[static_cast<std::size_t>(c)] = selectRow.column(c);
                readAhead.emplace(wanted.front(), std::move(values));
            }
            selectRow.reset();
        } else {
            fetchRows(wanted);
        }
        // Asked for and not there: deleted.
        for (std::int64_t key : wanted)
            if (!readAhead.contains(key))
                if (auto k = indexOf(key))
                    markGone(*k);
    }

    void fetchRows(const std::vector<std::int64_t>& wanted)
    {
        if (!selectBlock.isValid()) {
            std::string sql = "SELECT rowid";
            for (const ColumnInfo& column : columns)
                sql += ", " + quotedName(column.name);
            sql += " FROM " + quotedName(table) + " WHERE rowid IN (?1";
            for (int p = 2; p <= ReadAhead; ++p)
                sql += ", ?" + std::to_string(p);
            sql += ")";
            selectBlock = db->prepare(sql);
        }
        for (int p = 0; p < ReadAhead; ++p)
            selectBlock.bind(p, p < static_cast<int>(wanted.size())
                                    ? Value(wanted[static_cast<std::size_t>(p)])
                                    : Value());
        const int n = static_cast<int>(columns.size());
        while (selectBlock.step()) {
            std::vector<Value> values(columns.size());
            for (int c = 0; c < n; ++c)
                values[static_cast<std::size_t>(c)] = selectBlock.column(c + 1);
            readAhead.emplace(selectBlock.columnInt64(0), std::move(values));
        }
        selectBlock.reset();
    }

    void positionAt(std::ptrdiff_t i)
    {
        pos = i;
        haveRow = true;
        rowDeleted = false;
    }

    void positionOff(std::ptrdiff_t i)
    {
        pos = i;
        haveRow = false;
        rowDeleted = false;
        row.clear();
    }

    // First existing row at or after i (forward) / at or before i (backward); false when none.
    bool seek(std::ptrdiff_t i, int direction)
    {
        for (; i >= 0 && i < size(); i += direction) {
            if (load(static_cast<std::size_t>(i), direction)) {
                positionAt(i);
                return true;
            }
        }
        return false;
    }

    // Brings `gone` up to date when rows may have been deleted through the connection since.
    void validate()
    {
        if (snapshot)
            return;
        const std::uint64_t counter = db->changeCounter();
        if (counter == validatedAt)
            return;
        if (!validateStatement.isValid())
            validateStatement =
                db->prepare("SELECT j.value FROM json_each(?1) AS j WHERE NOT EXISTS (SELECT 1 FROM " +
                            quotedName(table) + " AS x WHERE x.rowid = j.value)");
        std::string json = "[";
        char digits[24];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i)
                json += ',';
            const auto end = std::to_chars(digits, digits + sizeof digits, keys[i]).ptr;
            json.append(digits, end);
        }
        json += ']';
        std::fill(gone.begin(), gone.end(), 0);
        goneCount = 0;
        buildKeyIndex();
        validateStatement.bind(0, Value(std::move(json)));
        while (validateStatement.step())
            if (auto i = indexOf(validateStatement.columnInt64(0)))
                markGone(*i);
        validateStatement.reset();
        validatedAt = counter;
    }

    // After a write of our own: when `gone` was right before it, it still is (we track our changes).
    void keepValidated(std::uint64_t before)
    {
        if (validatedAt == before)
            validatedAt = db->changeCounter();
    }

    std::size_t existingCount()
    {
        validate();
        return keys.size() - goneCount;
    }

    void loadKeyset()
    {
        keys.clear();
        keyIndex.clear();
        keyIndexBuilt = false;
        if (snapshot) {
            snapshotRows.clear();
            Statement statement = db->prepare(snapshotSql);
            statement.bindAll(snapshotParams);
            const int n = statement.columnCount();
            while (statement.step()) {
                std::vector<Value> values(static_cast<std::size_t>(n));
                for (int c = 0; c < n; ++c)
                    values[static_cast<std::size_t>(c)] = statement.column(c);
                snapshotRows.push_back(std::move(values));
            }
            statement.reset();
            for (std::size_t i = 0; i < snapshotRows.size(); ++i)
                keys.push_back(static_cast<std::int64_t>(i));
        } else {
            readKeys(keysetLeading, keysetStatement, keysetParams, keys);
        }
        gone.assign(keys.size(), 0);
        goneCount = 0;
        ordered = keys.size();
        appendedValues.clear();
        appendedKnown = true;
        validatedAt = snapshot ? 0 : db->changeCounter();
        cancelEdit();
        positionOff(-1);
        seek(0, +1);
    }

    // Requery for a set whose rows changed only where `column` equals `value` (Recordset::RequeryPart).
    void loadKeysetPart(std::string_view column, const Value& value)
    {
        const int c = index(column);
        const std::string name = quotedName(columns[static_cast<std::size_t>(c)].name);
        const std::string order = CriteriaTranslator(columns).orderBy(sort);
        const std::string first = name + " ASC";
        if (snapshot || !filter.empty() || value.isNull() ||
            !(order == first || order.starts_with(first + ","))) {
            loadKeyset();
            return;
        }
        const std::string head = "SELECT rowid FROM " + quotedName(table) + " WHERE " + name;
        if (!partStatement.isValid() || partColumn != c) {
            partStatement = db->prepare(head + " = ?1 ORDER BY " + order + ", rowid");
            afterPartStatement = db->prepare(head + " > ?1 ORDER BY " + order + ", rowid LIMIT 1");
            partLeading = prepareLeadingKeys(*db, columns, table, name + " = ?1", order, 1);
            appendedValuesStatement = db->prepare("SELECT DISTINCT " + name + " FROM " + quotedName(table) +
                                                  " WHERE rowid IN (SELECT value FROM json_each(?1))");
            partColumn = c;
        }

        // The parts: the one asked for, and every other value of rows this set's AddNew appended since
        // the keyset was taken (the rows of work types a paste made), whose keys stand at the end.
        std::vector<Value> values{value};
        if (ordered < keys.size()) {
            bool nullValue = false;
            if (appendedKnown && c == firstSortColumn) {
                // Known from the rows as this set added them.
                for (const std::int64_t v : appendedValues)
                    if (!(Value(v) == value) &&
                        std::find(values.begin(), values.end(), Value(v)) == values.end())
                        values.emplace_back(v);
            } else {
                std::string json = "[";
                char digits[24];
                for (std::size_t i = ordered; i < keys.size(); ++i) {
                    if (i > ordered)
                        json += ',';
                    json.append(digits, std::to_chars(digits, digits + sizeof digits, keys[i]).ptr);
                }
                json += ']';
                appendedValuesStatement.bind(0, Value(std::move(json)));
                while (appendedValuesStatement.step()) {
                    Value v = appendedValuesStatement.column(0);
                    nullValue = nullValue || v.isNull();
                    if (!(v == value))
                        values.push_back(std::move(v));
                }
                appendedValuesStatement.reset();
            }
            // Parts of several values are put in value order: that of whole numbers, which no
            // collation changes; any other value (a NULL has no part at all) takes the whole keyset.
            const bool wholeNumbers = std::all_of(values.begin(), values.end(), [](const Value& v) {
                return v.type() == Value::Type::Integer;
            });
            if (nullValue || (values.size() > 1 && !wholeNumbers)) {
                loadKeyset();
                return;
            }
            std::sort(values.begin(), values.end(),
                      [](const Value& a, const Value& b) { return a.asInt64() < b.asInt64(); });
        }
        struct Part
        {
            std::vector<std::int64_t> keys;     // in the set's order
            std::optional<std::int64_t> after;  // the first row after the part in the set's order
            std::optional<std::size_t> ownerOf; // the part that holds `after`, when one does
        };
        std::vector<Part> parts(values.size());
        std::vector<std::int64_t> partKeys; // of every part, sorted
        for (std::size_t p = 0; p < values.size(); ++p) {
            readKeys(partLeading, partStatement, std::span<const Value>(&values[p], 1), parts[p].keys);
            afterPartStatement.bind(0, values[p]);
            if (afterPartStatement.step())
                parts[p].after = afterPartStatement.columnInt64(0);
            afterPartStatement.reset();
            partKeys.insert(partKeys.end(), parts[p].keys.begin(), parts[p].keys.end());
        }
        std::sort(partKeys.begin(), partKeys.end());
        const auto inParts = [&](std::int64_t key) {
            return !partKeys.empty() && key >= partKeys.front() && key <= partKeys.back() &&
                   std::binary_search(partKeys.begin(), partKeys.end(), key);
        };
        // A part followed by another part goes right before that one (values ascending, so the chain
        // ends at a row of no part, or at the end).
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (parts[p].after && inParts(*parts[p].after))
                for (std::size_t q = p + 1; q < parts.size(); ++q)
                    if (std::find(parts[q].keys.begin(), parts[q].keys.end(), *parts[p].after) !=
                        parts[q].keys.end()) {
                        parts[p].ownerOf = q;
                        break;
                    }
        std::vector<std::optional<std::int64_t>> anchors(parts.size()); // nullopt: the end
        for (std::size_t p = parts.size(); p-- > 0;)
            anchors[p] = parts[p].ownerOf ? anchors[*parts[p].ownerOf] : parts[p].after;

        // One pass: the parts' keys leave wherever they stand (their old place, or the end where this
        // set added them); each part goes before the row that follows it, else at the end.
        std::vector<std::int64_t> kept;
        std::vector<char> keptGone;
        kept.reserve(keys.size() + partKeys.size());
        keptGone.reserve(keys.size() + partKeys.size());
        std::size_t placed = 0;
        const auto placeBefore = [&](std::optional<std::int64_t> anchor) {
            for (std::size_t p = 0; p < parts.size(); ++p)
                if (anchors[p] == anchor) {
                    kept.insert(kept.end(), parts[p].keys.begin(), parts[p].keys.end());
                    keptGone.insert(keptGone.end(), parts[p].keys.size(), 0);
                    ++placed;
                }
        };
        std::vector<std::int64_t> anchorKeys;
        for (const auto& anchor : anchors)
            if (anchor)
                anchorKeys.push_back(*anchor);
        std::sort(anchorKeys.begin(), anchorKeys.end());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::int64_t key = keys[i];
            if (inParts(key))
                continue;
            if (std::binary_search(anchorKeys.begin(), anchorKeys.end(), key))
                placeBefore(key);
            kept.push_back(key);
            keptGone.push_back(gone[i]);
        }
        placeBefore(std::nullopt);
        if (placed != parts.size()) {
            loadKeyset(); // a row this set never took lies after a part
            return;
        }
        keys = std::move(kept);
        gone = std::move(keptGone);
        goneCount = static_cast<std::size_t>(std::count(gone.begin(), gone.end(), 1));
        ordered = keys.size();
        appendedValues.clear();
        appendedKnown = true;
        keyIndex.clear();
        keyIndexBuilt = false;
        cancelEdit();
        positionOff(-1);
        seek(0, +1);
    }

    const std::vector<Value>& current() const
    {
        requireOpen();
        if (mode != EditMode::None)
            return buffer;
        if (!haveRow || rowDeleted)
            throw makeError(DbError::NoCurrentRecord);
        return row;
    }

    int index(std::string_view name) const
    {
        requireOpen();
        auto it = names.find(lowerAscii(name));
        if (it == names.end())
            throw makeError(DbError::ItemNotFound, name);
        return it->second;
    }

    void checkIndex(int i) const
    {
        requireOpen();
        if (i < 0 || i >= static_cast<int>(columns.size()))
            throw makeError(DbError::ItemNotFound, std::to_string(i));
    }

    const Value& field(int i) const
    {
        checkIndex(i);
        return current()[static_cast<std::size_t>(i)];
    }

    void set(int i, Value value)
    {
        checkIndex(i);
        if (mode == EditMode::None)
            throw makeError(DbError::UpdateWithoutEdit);
        const auto k = static_cast<std::size_t>(i);
        // An Edit writes only what differs from the row it read: an unchanged field costs no write
        // (and an unchanged indexed field no index update).
        changed[k] = mode == EditMode::AddNew || !(value == row[k]);
        buffer[k] = std::move(value);
        anySet = true;
    }

    FindStatement& findStatement(std::string_view criteria)
    {
        SqlCondition condition = CriteriaTranslator(columns).condition(criteria);
        if (condition.sql.empty())
            throw makeError(DbError::SyntaxError, criteria);
        for (auto it = findStatements.begin(); it != findStatements.end(); ++it) {
            if (it->sql == condition.sql) {
                findStatements.splice(findStatements.begin(), findStatements, it);
                findStatements.front().params = std::move(condition.params);
                return findStatements.front();
            }
        }
        Statement statement =
            db->prepare("SELECT rowid FROM " + quotedName(table) + " WHERE " + condition.sql);
        findStatements.push_front(
            FindStatement{condition.sql, std::move(statement), std::move(condition.params)});
        if (findStatements.size() > FindCacheSize)
            findStatements.pop_back();
        return findStatements.front();
    }

    enum class FindKind { First, Last, Next, Prev };

    bool find(std::string_view criteria, FindKind kind)
    {
        requireOpen();
        if (snapshot)
            throw makeError(DbError::NotSupported);
        FindStatement& find = findStatement(criteria);
        find.statement.bindAll(find.params);
        std::vector<std::size_t> hits;
        buildKeyIndex();
        while (find.statement.step())
            if (auto i = indexOf(find.statement.columnInt64(0)))
                hits.push_back(*i);
        find.statement.reset();
        std::sort(hits.begin(), hits.end());

        const std::ptrdiff_t from = pos;
        auto tryHit = [&](std::size_t i) {
            // It matched just now, so it exists whatever was known before.
            if (gone[i]) {
                gone[i] = 0;
                --goneCount;
            }
            if (!load(i))
                return false;
            cancelEdit();
            positionAt(static_cast<std::ptrdiff_t>(i));
            return true;
        };
        if (kind == FindKind::First || kind == FindKind::Next) {
            for (std::size_t i : hits)
                if ((kind == FindKind::First || static_cast<std::ptrdiff_t>(i) > from) && tryHit(i))
                    return true;
        } else {
            for (auto it = hits.rbegin(); it != hits.rend(); ++it)
                if ((kind == FindKind::Last || static_cast<std::ptrdiff_t>(*it) < from) && tryHit(*it))
                    return true;
        }
        return false;
    }

    Statement& writeStatement(bool insert)
    {
        std::string key = insert ? "I" : "U";
        for (char c : changed)
            key += c ? '1' : '0';
        auto it = writeStatements.find(key);
        if (it != writeStatements.end())
            return it->second;
        std::string sql;
        if (insert) {
            std::string fields, values;
            int n = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (!changed[i])
                    continue;
                if (n++) {
                    fields += ", ";
                    values += ", ";
                }
                fields += quotedName(columns[i].name);
                values += "?" + std::to_string(n);
            }
            sql = "INSERT INTO " + quotedName(table) +
                  (n ? " (" + fields + ") VALUES (" + values + ")" : std::string(" DEFAULT VALUES"));
        } else {
            std::string sets;
            int n = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (!changed[i])
                    continue;
                if (n++)
                    sets += ", ";
                sets += quotedName(columns[i].name) + " = ?" + std::to_string(n);
            }
            sql = "UPDATE " + quotedName(table) + " SET " + sets + " WHERE rowid = ?" + std::to_string(n + 1);
        }
        return writeStatements.emplace(key, db->prepare(sql)).first->second;
    }

    // Whether every changed field is stored exactly as it stands in the buffer (no trigger, no
    // conversion by the column's affinity).
    bool writtenAsGiven() const
    {
        if (hasTriggers)
            return false;
        for (std::size_t c = 0; c < changed.size(); ++c)
            if (changed[c] && !storedAsGiven[c][static_cast<std::size_t>(buffer[c].type())])
                return false;
        return true;
    }

    void bindChanged(Statement& statement)
    {
        int n = 0;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (changed[i])
                statement.bind(n++, buffer[i]);
    }

    // The row `rowid` this set inserted goes to the end of the keyset. firstSortValue: what was
    // written to the sort's first column (nullptr: its default).
    void noteAppended(std::int64_t rowid, const Value* firstSortValue)
    {
        const bool atEof = pos == size();
        keys.push_back(rowid);
        gone.push_back(0);
        // Its value in the sort's first column, for RequeryPart: set as a whole number and stored
        // as given (no trigger, no conversion), or not known.
        if (appendedKnown && firstSortColumn >= 0) {
            const auto c = static_cast<std::size_t>(firstSortColumn);
            if (firstSortValue && firstSortValue->type() == Value::Type::Integer && !hasTriggers &&
                storedAsGiven[c][static_cast<std::size_t>(Value::Type::Integer)]) {
                if (appendedValues.empty() || appendedValues.back() != firstSortValue->asInt64())
                    appendedValues.push_back(firstSortValue->asInt64());
            } else
                appendedKnown = false;
        }
        if (keyIndexBuilt && !keyIndex.add(rowid, keys.size() - 1))
            keyIndexBuilt = false;
        if (atEof)
            pos = size();
        lastModified = rowid;
    }

    // Recordset::Append.
    std::int64_t append(std::span<const int> fields, std::span<const Value> values)
    {
        requireOpen();
        requireWritable();
        cancelEdit();
        if (fields.size() != values.size())
            throw makeError(DbError::NotSupported);
        if (!appendStatement.isValid() ||
            !std::equal(fields.begin(), fields.end(), appendFields.begin(), appendFields.end())) {
            std::string names, placeholders;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                checkIndex(fields[i]);
                names += (i ? ", " : "") + quotedName(columns[static_cast<std::size_t>(fields[i])].name);
                placeholders += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            appendStatement =
                db->prepare("INSERT INTO " + quotedName(table) +
                            (fields.empty() ? std::string(" DEFAULT VALUES")
                                            : " (" + names + ") VALUES (" + placeholders + ")"));
            appendFields.assign(fields.begin(), fields.end());
        }
        const std::uint64_t before = db->changeCounter();
        appendStatement.bindAll(values);
        appendStatement.run();
        const Value* first = nullptr;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == firstSortColumn)
                first = &values[i];
        noteAppended(db->lastInsertRowId(), first);
        keepValidated(before);
        return *lastModified;
    }

    void update()
    {
        requireOpen();
        if (mode == EditMode::None)
            throw makeError(DbError::UpdateWithoutEdit);
        const std::uint64_t before = db->changeCounter();
        if (mode == EditMode::AddNew) {
            Statement& insert = writeStatement(true);
            bindChanged(insert);
            insert.run();
            const auto c = static_cast<std::size_t>(firstSortColumn);
            noteAppended(db->lastInsertRowId(), firstSortColumn >= 0 && changed[c] ? &buffer[c] : nullptr);
        } else {
            const std::size_t k = static_cast<std::size_t>(pos);
            const bool any = std::find(changed.begin(), changed.end(), 1) != changed.end();
            const bool untouched = before == editAt; // nothing changed through the connection since Edit
            // An appended row moved to another value of the sort's first column: ask the table.
            if (k >= ordered && firstSortColumn >= 0 && changed[static_cast<std::size_t>(firstSortColumn)])
                appendedKnown = false;
            if (any) {
                Statement& update = writeStatement(false);
                bindChanged(update);
                const auto n = std::count(changed.begin(), changed.end(), 1);
                update.bind(static_cast<int>(n), Value(keys[k]));
                if (update.run() == 0) {
                    markGone(k);
                    rowDeleted = true;
                    cancelEdit();
                    throw makeError(DbError::RecordDeleted);
                }
            }
            lastModified = keys[k];
            if (untouched && writtenAsGiven()) {
                // The row as Edit read it with our changes is the row as stored now.
                for (std::size_t c = 0; c < changed.size(); ++c)
                    if (changed[c])
                        row[c] = std::move(buffer[c]);
            } else if (!loadFresh(k)) {
                rowDeleted = true;
                if (!any && anySet) {
                    // The write we skipped as unchanged would have found the row gone.
                    cancelEdit();
                    throw makeError(DbError::RecordDeleted);
                }
            }
        }
        keepValidated(before);
        cancelEdit();
    }

    void close()
    {
        findStatements.clear();
        writeStatements.clear();
        appendStatement = Statement();
        appendFields.clear();
        validateStatement = Statement();
        partStatement = Statement();
        afterPartStatement = Statement();
        partLeading = {};
        appendedValuesStatement = Statement();
        partColumn = -1;
        deleteRow = Statement();
        selectRow = Statement();
        selectBlock = Statement();
        readAhead.clear();
        keysetStatement = Statement();
        keysetLeading = {};
        keysetParams.clear();
        db.reset();
        isOpen = false;
        snapshot = false;
        table.clear();
        filter.clear();
        sort.clear();
        snapshotSql.clear();
        snapshotParams.clear();
        snapshotRows.clear();
        columns.clear();
        names.clear();
        storedAsGiven.clear();
        hasTriggers = false;
        keys.clear();
        gone.clear();
        goneCount = 0;
        keyIndex.clear();
        keyIndexBuilt = false;
        positionOff(-1);
        cancelEdit();
        lastModified.reset();
    }
};

Recordset::Recordset() : m_impl(std::make_unique<Impl>())
{
}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

// Moved-from record sets have no state; they act as closed ones.
Recordset::Impl& Recordset::state() const
{
    if (!m_impl)
        throw makeError(DbError::ObjectClosed);
    return *m_impl;
}

void Recordset::open(std::shared_ptr<Database> db, std::string_view table, std::string_view filter,
                     std::string_view sort)
{
    if (!m_impl)
        m_impl = std::make_unique<Impl>();
    Impl& m = *m_impl;
    m.close();
    if (!db)
        throw makeError(DbError::ObjectClosed);
    try {
        m.db = std::move(db);
        // "[EstItem]" as the system writes a table in its default SQL.
        if (table.size() > 2 && table.front() == '[' && table.back() == ']')
            table = table.substr(1, table.size() - 2);
        m.table = m.db->tableName(table);
        m.filter = filter;
        m.sort = sort;
        m.columns = m.db->columns(m.table);
        std::string columnList;
        for (std::size_t i = 0; i < m.columns.size(); ++i) {
            m.names.emplace(lowerAscii(m.columns[i].name), static_cast<int>(i));
            if (i)
                columnList += ", ";
            columnList += quotedName(m.columns[i].name);
        }
        for (const ColumnInfo& column : m.columns)
            // A new value of the rowid moves the row away from its key: read it back to notice.
            m.storedAsGiven.push_back(column.primaryKey ? std::array<bool, 5>{}
                                                        : storedAsGivenBy(column.declaredType));
        m.hasTriggers = m.db->hasTriggers(m.table);
        CriteriaTranslator translator(m.columns);
        SqlCondition condition = translator.condition(filter);
        const std::string order = translator.orderBy(sort);
        std::string sql = "SELECT rowid FROM " + quotedName(m.table);
        if (!condition.sql.empty())
            sql += " WHERE " + condition.sql;
        sql += " ORDER BY " + (order.empty() ? std::string() : order + ", ") + "rowid";
        m.keysetStatement = m.db->prepare(sql);
        m.keysetLeading = prepareLeadingKeys(*m.db, m.columns, m.table, condition.sql, order, 0);
        m.keysetParams = std::move(condition.params);
        m.firstSortColumn = -1;
        for (std::size_t i = 0; i < m.columns.size(); ++i) {
            const std::string first = quotedName(m.columns[i].name) + " ASC";
            if (order == first || order.starts_with(first + ","))
                m.firstSortColumn = static_cast<int>(i);
        }
        m.selectRow =
            m.db->prepare("SELECT " + columnList + " FROM " + quotedName(m.table) + " WHERE rowid = ?1");
        m.loadKeyset();
        m.isOpen = true;
    } catch (...) {
        m.close();
        throw;
    }
}

void Recordset::openSql(std::shared_ptr<Database> db, std::string_view selectSql,
                        std::initializer_list<Value> params)
{
    if (!m_impl)
        m_impl = std::make_unique<Impl>();
    Impl& m = *m_impl;
    m.close();
    if (!db)
        throw makeError(DbError::ObjectClosed);
    try {
        m.db = std::move(db);
        m.snapshot = true;
        m.snapshotSql = selectSql;
        m.snapshotParams.assign(params.begin(), params.end());
        Statement probe = m.db->prepare(selectSql);
        for (int c = 0; c < probe.columnCount(); ++c) {
            ColumnInfo column;
            column.name = probe.columnName(c);
            m.names.emplace(lowerAscii(column.name), c);
            m.columns.push_back(std::move(column));
        }
        m.loadKeyset();
        m.isOpen = true;
    } catch (...) {
        m.close();
        throw;
    }
}

void Recordset::Close()
{
    if (m_impl)
        m_impl->close();
}

bool Recordset::IsOpen() const
{
    return m_impl && m_impl->isOpen;
}

void Recordset::Requery()
{
    Impl& m = state();
    m.requireOpen();
    m.loadKeyset();
}

void Recordset::RequeryPart(std::string_view column, const Value& value)
{
    Impl& m = state();
    m.requireOpen();
    m.loadKeysetPart(column, value);
}

const std::shared_ptr<Database>& Recordset::database() const
{
    return state().db;
}

const std::string& Recordset::table() const
{
    return state().table;
}

const std::string& Recordset::filter() const
{
    return state().filter;
}

const std::string& Recordset::sort() const
{
    return state().sort;
}

bool Recordset::IsBOF() const
{
    Impl& m = state();
    m.requireOpen();
    if (m.pos < 0)
        return true;
    return m.pos >= m.size() && m.existingCount() == 0;
}

bool Recordset::IsEOF() const
{
    Impl& m = state();
    m.requireOpen();
    if (m.pos >= m.size())
        return true;
    return m.pos < 0 && m.existingCount() == 0;
}

void Recordset::MoveFirst()
{
    Impl& m = state();
    m.requireOpen();
    m.cancelEdit();
    if (!m.seek(0, +1)) {
        m.positionOff(-1);
        throw makeError(DbError::NoCurrentRecord);
    }
}

void Recordset::MoveLast()
{
    Impl& m = state();
    m.requireOpen();
    m.cancelEdit();
    if (!m.seek(m.size() - 1, -1)) {
        m.positionOff(-1);
        throw makeError(DbError::NoCurrentRecord);
    }
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrev()
{
    Move(-1);
}

void Recordset::Move(long rows)
{
    Impl& m = state();
    m.requireOpen();
    m.cancelEdit();
    if (rows == 0) {
        if (!m.haveRow || m.rowDeleted || !m.loadFresh(static_cast<std::size_t>(m.pos)))
            throw makeError(DbError::NoCurrentRecord);
        return;
    }
    const int direction = rows > 0 ? +1 : -1;
    if ((direction > 0 && IsEOF()) || (direction < 0 && IsBOF()))
        throw makeError(DbError::NoCurrentRecord);
    unsigned long left = rows > 0 ? static_cast<unsigned long>(rows) : 0UL - static_cast<unsigned long>(rows);
    for (; left > 0; --left) {
        if (!m.seek(m.pos + direction, direction)) {
            m.positionOff(direction > 0 ? m.size() : -1);
            return;
        }
    }
}

long Recordset::GetRecordCount()
{
    Impl& m = state();
    m.requireOpen();
    return static_cast<long>(m.existingCount());
}

long Recordset::GetAbsolutePosition()
{
    Impl& m = state();
    m.requireOpen();
    if (!m.haveRow || m.rowDeleted)
        return -1;
    m.validate();
    long position = 0;
    for (std::ptrdiff_t i = 0; i < m.pos; ++i)
        if (!m.gone[static_cast<std::size_t>(i)])
            ++position;
    return position;
}

void Recordset::SetAbsolutePosition(long position)
{
    Impl& m = state();
    m.requireOpen();
    if (position < 0)
        throw makeError(DbError::NoCurrentRecord);
    m.validate();
    long seen = 0;
    for (std::ptrdiff_t i = 0; i < m.size(); ++i) {
        if (m.gone[static_cast<std::size_t>(i)])
            continue;
        if (seen++ == position) {
            if (!m.load(static_cast<std::size_t>(i)))
                break;
            m.cancelEdit();
            m.positionAt(i);
            return;
        }
    }
    throw makeError(DbError::NoCurrentRecord);
}

bool Recordset::FindFirst(std::string_view criteria)
{
    return state().find(criteria, Impl::FindKind::First);
}

bool Recordset::FindLast(std::string_view criteria)
{
    return state().find(criteria, Impl::FindKind::Last);
}

bool Recordset::FindNext(std::string_view criteria)
{
    return state().find(criteria, Impl::FindKind::Next);
}

bool Recordset::FindPrev(std::string_view criteria)
{
    return state().find(criteria, Impl::FindKind::Prev);
}

Bookmark Recordset::GetBookmark() const
{
    Impl& m = state();
    m.requireOpen();
    if (!m.haveRow || m.rowDeleted)
        throw makeError(DbError::NoCurrentRecord);
    return m.keys[static_cast<std::size_t>(m.pos)];
}

void Recordset::SetBookmark(Bookmark bookmark)
{
    Impl& m = state();
    m.requireOpen();
    const auto i = m.indexOf(bookmark);
    if (!i || !m.load(*i))
        throw makeError(DbError::NoCurrentRecord);
    m.cancelEdit();
    m.positionAt(static_cast<std::ptrdiff_t>(*i));
}

Bookmark Recordset::LastModified() const
{
    Impl& m = state();
    m.requireOpen();
    if (!m.lastModified)
        throw makeError(DbError::NoCurrentRecord);
    return *m.lastModified;
}

int Recordset::fieldCount() const
{
    return static_cast<int>(state().columns.size());
}

std::string Recordset::fieldName(int index) const
{
    Impl& m = state();
    m.checkIndex(index);
    return m.columns[static_cast<std::size_t>(index)].name;
}

int Recordset::fieldIndex(std::string_view name) const
{
    Impl& m = state();
    auto it = m.names.find(lowerAscii(name));
    return it == m.names.end() ? -1 : it->second;
}

Value Recordset::getValue(std::string_view name) const
{
    return getValue(state().index(name));
}

Value Recordset::getValue(int index) const
{
    return state().field(index);
}

bool Recordset::isNull(std::string_view name) const
{
    return isNull(state().index(name));
}

bool Recordset::isNull(int index) const
{
    return state().field(index).isNull();
}

long Recordset::getLong(std::string_view name) const
{
    return getLong(state().index(name));
}

long Recordset::getLong(int index) const
{
    return static_cast<long>(state().field(index).toInt64());
}

std::int64_t Recordset::getInt64(std::string_view name) const
{
    return getInt64(state().index(name));
}

std::int64_t Recordset::getInt64(int index) const
{
    return state().field(index).toInt64();
}

int Recordset::getInt(std::string_view name) const
{
    return getInt(state().index(name));
}

int Recordset::getInt(int index) const
{
    const std::int64_t value = state().field(index).toInt64();
    if (value < INT_MIN || value > INT_MAX)
        throw makeError(DbError::NumericOverflow);
    return static_cast<int>(value);
}

bool Recordset::getBool(std::string_view name) const
{
    return getBool(state().index(name));
}

bool Recordset::getBool(int index) const
{
    const Value& value = state().field(index);
    return value.type() == Value::Type::Real ? value.asDouble() != 0.0 : value.toInt64() != 0;
}

double Recordset::getDouble(std::string_view name) const
{
    return getDouble(state().index(name));
}

double Recordset::getDouble(int index) const
{
    return state().field(index).toDouble();
}

std::string Recordset::getText(std::string_view name) const
{
    return getText(state().index(name));
}

std::string Recordset::getText(int index) const
{
    return state().field(index).toText();
}

Blob Recordset::getBlob(std::string_view name) const
{
    return getBlob(state().index(name));
}

Blob Recordset::getBlob(int index) const
{
    return state().field(index).toBlob();
}

Currency Recordset::getCurrency(std::string_view name) const
{
    return getCurrency(state().index(name));
}

Currency Recordset::getCurrency(int index) const
{
    const Value& value = state().field(index);
    switch (value.type()) {
    case Value::Type::Null:
        return Currency::null();
    case Value::Type::Integer:
        return Currency::fromUnits(value.asInt64());
    case Value::Type::Real: {
        const double units = std::round(value.asDouble() * Currency::UnitsPerWhole);
        if (!(units > -9223372036854775808.0 && units < 9223372036854775807.0))
            return Currency::invalid();
        return Currency::fromUnits(static_cast<std::int64_t>(units));
    }
    case Value::Type::Text:
    case Value::Type::Blob: {
        Currency result;
        result.parse(value.toText());
        return result;
    }
    }
    return Currency::invalid();
}

void Recordset::setValue(std::string_view name, Value value)
{
    Impl& m = state();
    m.set(m.index(name), std::move(value));
}

void Recordset::setValue(int index, Value value)
{
    state().set(index, std::move(value));
}

void Recordset::setNull(std::string_view name)
{
    setValue(name, Value());
}

void Recordset::setLong(std::string_view name, std::int64_t value)
{
    setValue(name, Value(value));
}

void Recordset::setBool(std::string_view name, bool value)
{
    setValue(name, Value(value ? 1 : 0));
}

void Recordset::setDouble(std::string_view name, double value)
{
    setValue(name, Value(value));
}

void Recordset::setText(std::string_view name, std::string_view value)
{
    setValue(name, Value(value));
}

void Recordset::setBlob(std::string_view name, Blob value)
{
    setValue(name, Value(std::move(value)));
}

void Recordset::setCurrency(std::string_view name, const Currency& value)
{
    setValue(name, value.isValid() ? Value(value.units()) : Value());
}

std::int64_t Recordset::Append(std::span<const int> fields, std::span<const Value> values)
{
    return state().append(fields, values);
}

void Recordset::AddNew()
{
    Impl& m = state();
    m.requireWritable();
    m.cancelEdit();
    m.buffer.clear();
    for (const ColumnInfo& column : m.columns)
        m.buffer.push_back(column.defaultValue);
    m.changed.assign(m.columns.size(), 0);
    m.mode = EditMode::AddNew;
}

void Recordset::Edit()
{
    Impl& m = state();
    m.requireWritable();
    m.cancelEdit();
    if (!m.haveRow || m.rowDeleted)
        throw makeError(DbError::NoCurrentRecord);
    // Start from the row as it is now, not as it was when we moved onto it.
    if (!m.loadFresh(static_cast<std::size_t>(m.pos))) {
        m.rowDeleted = true;
        throw makeError(DbError::RecordDeleted);
    }
    m.buffer = m.row;
    m.changed.assign(m.columns.size(), 0);
    m.editAt = m.db->changeCounter();
    m.mode = EditMode::Edit;
}

void Recordset::Update()
{
    state().update();
}

void Recordset::CancelUpdate()
{
    Impl& m = state();
    m.requireOpen();
    if (m.mode == EditMode::None)
        throw makeError(DbError::UpdateWithoutEdit);
    m.cancelEdit();
}

EditMode Recordset::editMode() const
{
    return m_impl ? m_impl->mode : EditMode::None;
}

void Recordset::Delete()
{
    Impl& m = state();
    m.requireWritable();
    m.cancelEdit();
    if (!m.haveRow || m.rowDeleted)
        throw makeError(DbError::NoCurrentRecord);
    if (!m.deleteRow.isValid())
        m.deleteRow = m.db->prepare("DELETE FROM " + quotedName(m.table) + " WHERE rowid = ?1");
    const std::uint64_t before = m.db->changeCounter();
    m.deleteRow.bind(0, Value(m.keys[static_cast<std::size_t>(m.pos)]));
    m.deleteRow.run();
    m.markGone(static_cast<std::size_t>(m.pos));
    m.rowDeleted = true;
    m.keepValidated(before);
}

} // namespace platform::db
