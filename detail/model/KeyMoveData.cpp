// Reading the key-table file and looking up a key's move.
#include "detail/model/KeyMoveData.h"

#include "platform/text/Format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

namespace detail {

namespace {

// Key tables are a few tens of kilobytes; anything this large is no key table.
constexpr std::uintmax_t kLargestFile = 16u * 1024 * 1024;
// Lines beyond this are never reached by a key (a huge offset only raises the scroll range).
constexpr long long kLastLine = 9'999'999;

// Reads the archive's little-endian integers and skips its strings; every read checks the end.
class ArchiveReader
{
public:
    // The bytes are not copied, so they must outlive the reader.
    explicit ArchiveReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::uint32_t> u32()
    {
        // m_pos never passes the size, so this unsigned subtraction cannot wrap.
        if (m_bytes.size() - m_pos < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        // Built from the highest byte down: the bytes 10 02 00 00 give 0x210, that is 528.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | m_bytes[m_pos + static_cast<std::size_t>(i)];
        m_pos += 4;
        return v;
    }
    std::optional<int> i32()
    {
        const auto v = u32();
        if (!v)
            return std::nullopt;
        std::int32_t s;
        // Copies the bit pattern, so FF FF FF FF becomes -1, the key value that ends the block
        // list in findMove.
        std::memcpy(&s, &*v, sizeof s);
        return s;
    }
    std::optional<std::uint16_t> u16()
    {
        if (m_bytes.size() - m_pos < 2)
            return std::nullopt;
        const auto v = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    std::optional<std::uint8_t> u8()
    {
        if (m_pos >= m_bytes.size())
            return std::nullopt;
        return m_bytes[m_pos++];
    }

    // One archived string, read and dropped.
    bool skipString()
    {
        std::size_t charSize = 1;
        auto length = stringLength(&charSize);
        if (!length)
            return false;
        const std::size_t left = m_bytes.size() - m_pos;
        // Dividing the rest instead of multiplying the length avoids overflow with a 64-bit
        // length. With 10 bytes left and 2-byte characters, a length of 5 passes and 6 fails.
        if (*length > left / charSize)
            return false;
        m_pos += static_cast<std::size_t>(*length) * charSize;
        return true;
    }

private:
    // The length prefix: 1 byte below 0xFF; else a 16-bit length below 0xFFFE; 0xFFFE marks a UTF-16
    // string and the prefix starts again (one byte, then 16 bits); 0xFFFF is followed by a 32-bit
    // length, and a 32-bit 0xFFFFFFFF by a 64-bit one.
    std::optional<std::uint64_t> stringLength(std::size_t* charSize)
    {
        // Examples: 05 is length 5; FF 2C 01 is length 300; FF FE FF 03 is 3 two-byte characters,
        // so 6 bytes are skipped.
        const auto b = u8();
        if (!b)
            return std::nullopt;
        if (*b < 0xFF)
            return *b;
        auto w = u16();
        if (!w)
            return std::nullopt;
        if (*w == 0xFFFE) {
            *charSize = 2;
            const auto b2 = u8();
            if (!b2)
                return std::nullopt;
            if (*b2 < 0xFF)
                return *b2;
            w = u16();
            if (!w)
                return std::nullopt;
        }
        if (*w < 0xFFFF)
            return *w;
        const auto d = u32();
        if (!d)
            return std::nullopt;
        if (*d < 0xFFFFFFFFu)
            return *d;
        // The low half comes first in the file; separate statements keep the two reads in that
        // order.
        const auto lo = u32();
        const auto hi = u32();
        if (!lo || !hi)
            return std::nullopt;
        return (static_cast<std::uint64_t>(*hi) << 32) | *lo;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Turns a column id into its position among the shown columns, or -1 when the column is not shown.
int indexOf(std::span<const int> ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

int fullIndexOf(int id)
{
    const auto table = FullColumnTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return static_cast<int>(i);
    return -1;
}

long movedLine(long line, int rows)
{
    const long long target = static_cast<long long>(line) + rows;
    return static_cast<long>(std::clamp(target, -1LL, kLastLine));
}

} // namespace

// For prefix "KEY", 2 sub-rows and factor 1 the name is "KEY21.VXK".
std::string KeyMoveData::FileName(std::string_view prefix, int subRows, int factor)
{
    return std::string(prefix) + platform::Format("%d%d", subRows, factor) + ".VXK";
}

// Reads two leading integers, then a fixed number of blocks: a key, then for each table its cells,
// each with a spare value and its moves (target, rows, sub-row, a string that is dropped). Bytes
// after the last block are ignored.
bool KeyMoveData::Read(std::span<const std::uint8_t> bytes, settings::FileErrorCause* cause)
{
    ArchiveReader in(bytes);
    std::array<KeyBlock, kBlockCount> read{};
    // The two leading integers must be present, but their values are not used.
    bool ok = in.i32() && in.i32();
    for (KeyBlock& block : read) {
        if (!ok)
            break;
        const auto key = in.i32();
        ok = key.has_value();
        if (!ok)
            break;
        block.key = *key;
        for (auto& table : block.tables) {
            for (KeyCell& cell : table) {
                const auto spare = in.i32();
                ok = spare.has_value();
                if (!ok)
                    break;
                cell.spare = *spare;
                for (KeyMove& move : cell.alt) {
                    const auto target = in.i32();
                    // Each value is read only if the one before it was, so testing sub alone
                    // covers all three.
                    const auto rows = target ? in.i32() : std::nullopt;
                    const auto sub = rows ? in.i32() : std::nullopt;
                    ok = sub && in.skipString();
                    if (!ok)
                        break;
                    move = KeyMove{*target, *rows, *sub};
                }
                if (!ok)
                    break;
            }
            if (!ok)
                break;
        }
    }
    if (!ok) {
        if (cause)
            *cause = settings::FileErrorCause::EndOfFile;
        return false;
    }
    // Assigned only after a complete read, so a truncated file leaves the previous tables in
    // place.
    blocks = read;
    return true;
}

bool KeyMoveData::Load(const std::filesystem::path& folder, std::string_view prefix, int subRows, int factor,
                       settings::FileErrorCause* cause, std::string* path)
{
    const std::filesystem::path file = folder / FileName(prefix, subRows, factor);
    // Set before any check, so the caller can name the file in an error message too.
    if (path)
        *path = file.string();
    settings::FileErrorCause failure = settings::FileErrorCause::None;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    std::vector<std::uint8_t> bytes;
    if (ec) {
        failure = settings::FileErrorCauseFromErrno(ec.value());
    } else if (size > kLargestFile) {
        // Refused before the buffer is allocated.
        failure = settings::FileErrorCause::Generic;
    } else {
        // Opening a stream need not set errno; clearing it keeps an older error from being
        // reported, and a remaining 0 is taken as ENOENT.
        errno = 0;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            failure = settings::FileErrorCauseFromErrno(errno ? errno : ENOENT);
        } else {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Fewer bytes than the size asked for a moment ago counts as a read error, not as a
            // short table.
            if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
                failure = settings::FileErrorCause::HardIO;
        }
    }
    // Read runs only if the file was loaded. The last test makes sure that a failed Read never
    // passes as success for lack of a cause.
    if (failure == settings::FileErrorCause::None && !Read(bytes, &failure) &&
        failure == settings::FileErrorCause::None)
        failure = settings::FileErrorCause::EndOfFile;
    if (failure != settings::FileErrorCause::None) {
        if (cause)
            *cause = failure;
        return false;
    }
    return true;
}

int KeyMoveData::FindMove(CursorPosData* cursor, int key, int modifier, std::span<const int> columnIds) const
{
    return findMove(cursor, key, modifier, columnIds, true);
}

// Follows the key's moves from cell to cell until one lands on a shown column. Returns 1 with the
// cursor moved, or 0 with the cursor untouched.
int KeyMoveData::findMove(CursorPosData* cursor, int key, int modifier, std::span<const int> columnIds,
                          bool mayFallBack) const
{
    // Table 0 is the plain key, 1 Shift, 2 Ctrl; any other modifier value also uses table 0.
    const std::size_t table = modifier == kModShift ? 1 : modifier == kModCtrl ? 2 : 0;
    for (const KeyBlock& block : blocks) {
        // A key of -1 ends the list; blocks after it are not looked at.
        if (block.key == -1)
            break;
        if (block.key != key)
            continue;
        // The walk works on a copy, so the real cursor changes only when a shown target is found.
        CursorPosData w = *cursor;
        // The cursor holds a position among the shown columns, while the tables are addressed by
        // column id. A position outside the list gives -1, and the loop below does not run.
        int column = w.col >= 0 && w.col < static_cast<int>(columnIds.size())
                         ? columnIds[static_cast<std::size_t>(w.col)]
                         : -1;
        for (int hops = 0; column >= 0 && column < kColumnIdCount;) {
            const KeyMove& move =
                block.tables[table][static_cast<std::size_t>(column)].alt[w.sub == 1 ? 1 : 0];
            const long line = movedLine(w.line, move.rows);
            const int sub = move.sub == 1 ? 1 : 0;
            if (const int shown = indexOf(columnIds, move.target); shown >= 0) {
                cursor->MoveTo(shown, line, sub);
                return 1;
            }
            const int hidden = fullIndexOf(move.target);
            // Leaves only the hop loop; a later block with the same key may still supply a move.
            if (hidden < 0)
                break; // no move from this block
            // Hidden columns may point at each other in a circle. Past the limit the plain Enter
            // move is tried from the original cursor, and passing false keeps that to one retry.
            if (++hops > kHopLimit)
                return mayFallBack ? findMove(cursor, kEnterKey, kModNone, columnIds, false) : 0;
            w.MoveTo(hidden, line, sub);
            // The id drives the next round; the full-table index stored in w is not read again.
            column = move.target;
        }
    }
    return 0;
}

} // namespace detail
