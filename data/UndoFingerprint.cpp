// The fingerprint of a step's tables.
#include "data/UndoFingerprint.h"

#include "data/UndoDataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace estdata {

namespace {

// Columns left out of the digest, by table (see the header).
bool leftOut(std::string_view table, std::string_view column)
{
    static constexpr std::array<std::string_view, 9> kTreeData = {"Kingaku1",  "Kingaku2",    "Flags",
                                                                  "TopDispNo", "LeftDispPos", "CurPos_x",
                                                                  "CurPos_y",  "CurPos_pos",  "EstHSBarPos"};
    static constexpr std::array<std::string_view, 2> kEstData = {"MKin", "GKin"};
    // The match is exact, case included, so a column spelled differently from the list goes into
    // the digest.
    const auto in = [&](const auto& names) {
        return std::find(names.begin(), names.end(), column) != names.end();
    };
    if (table == "TreeData")
        return in(kTreeData);
    if (table == "EstData")
        return in(kEstData);
    return false;
}

// FNV-1a, 64 bits.
class Digest
{
public:
    // Each byte is mixed in before the multiplication, so the result depends on the order of the
    // bytes; a size of 0 leaves the value as it was.
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= 0x100000001b3ULL;
        }
    }
    void add(std::uint64_t value) { add(&value, sizeof value); }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

// Adds the table's name, then each row's kept values in column order, then the number of rows. The
// columns are read from the file itself, so one added to the table counts unless leftOut names it.
void addTable(platform::db::Database& db, const char* table, Digest& digest)
{
    std::vector<std::string> columns;
    {
        auto info = db.prepare("PRAGMA main.table_info(" + platform::db::quotedName(table) + ")");
        while (info.step()) {
            std::string name = info.columnText(1);
            if (!leftOut(table, name))
                columns.push_back(platform::db::quotedName(name));
        }
        info.reset();
    }
    // The + 1 takes in the terminating zero, which marks where the name ends.
    digest.add(table, std::char_traits<char>::length(table) + 1);
    // table_info gives no rows for a table the file lacks: only its name is then digested, and no
    // SELECT with an empty column list is built.
    if (columns.empty())
        return;
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ", ") + column;
    // Without ORDER BY, SQLite promises no row order, and equal contents could give different
    // digests.
    auto rows =
        db.prepare("SELECT " + list + " FROM main." + platform::db::quotedName(table) + " ORDER BY rowid");
    const int count = static_cast<int>(columns.size());
    std::uint64_t rowCount = 0;
    while (rows.step()) {
        ++rowCount;
        for (int c = 0; c < count; ++c) {
            const auto type = rows.columnType(c);
            // The type goes first because values can share their bytes: integer 0 and real 0.0 are
            // both eight zero bytes. A NULL adds its type alone.
            digest.add(static_cast<std::uint64_t>(type));
            switch (type) {
            case platform::db::Value::Type::Null:
                break;
            case platform::db::Value::Type::Integer:
                digest.add(static_cast<std::uint64_t>(rows.columnInt64(c)));
                break;
            case platform::db::Value::Type::Real: {
                const double value = rows.columnDouble(c);
                digest.add(&value, sizeof value);
                break;
            }
            // The length before the bytes fixes where a value ends, so "ab", "c" cannot run
            // together like "a", "bc".
            default: {
                const auto bytes = rows.columnBytes(c);
                digest.add(static_cast<std::uint64_t>(bytes.size()));
                digest.add(bytes.data(), bytes.size());
                break;
            }
            }
        }
    }
    rows.reset();
    digest.add(rowCount);
}

} // namespace

// Bit i of the mask selects kUndoTables[i]: a mask of 5 takes tables 0 and 2. One Digest runs
// through them in array order, so only digests taken for the same mask can be compared.
std::uint64_t UndoFingerprint(platform::db::Database& file, int kind)
{
    const int mask = UndoTableMask(kind);
    Digest digest;
    for (int i = 0; i < kUndoTableCount; ++i) {
        const int bit = 1 << i;
        if ((mask & bit) == 0 || std::string_view(kUndoTables[i]) == "KoSyuWinDt")
            continue;
        addTable(file, kUndoTables[i], digest);
    }
    return digest.value();
}

} // namespace estdata
