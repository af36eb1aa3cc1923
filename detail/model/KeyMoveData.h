// KeyMoveData: the key table of the detail grid (which cell a key leads to from each column), read
// from the key-table file of the program folder, and the lookup of a key's move.
#pragma once

#include "detail/model/CursorPosData.h"
#include "detail/model/EstColumnData.h"
#include "settings/FileErrorCause.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace detail {

// One alternative of a cell: the target column id (-1 and any id no column has: no move), the
// number of lines to move (added to the cursor's line) and the target sub-row.
struct KeyMove
{
    int target = -1;
    int rows = 0;
    int sub = 0;
    bool operator==(const KeyMove&) const = default;
};

// One cell of a table: alternative A applies on sub-row 0, B on sub-row 1.
struct KeyCell
{
    int spare = 0;
    std::array<KeyMove, 2> alt{};
    bool operator==(const KeyCell&) const = default;
};

// A key and its three tables (none, Shift, Ctrl), each with one cell per column id 0-12.
struct KeyBlock
{
    int key = -1; // a virtual-key number; -1 ends the list of blocks
    std::array<std::array<KeyCell, kColumnIdCount>, 3> tables{};
    bool operator==(const KeyBlock&) const = default;
};

// The file: all integers 32-bit little-endian. Two unused ints, then ten key blocks, each the key
// code and the three tables of 13 cells; a cell is the spare int and, for A then B, the target id,
// the row offset, the target sub-row and one archived string (a comment: a length prefix of one
// byte 0-254, or 0xFF and a 16-bit length up to 0xFFFD, or 0xFF 0xFFFF and a 32-bit length; 0xFF
// 0xFFFE before the prefix marks a UTF-16 string whose length counts characters). Bytes after the
// tenth block are ignored. Only read: the program never writes key tables.
class KeyMoveData
{
public:
    static constexpr int kBlockCount = 10;
    // Hops through columns the view does not show before a lookup gives up.
    static constexpr int kHopLimit = 35;
    static constexpr int kEnterKey = 13;

    // Modifier values of FindMove.
    enum Modifier : int { kModNone = 0, kModShift = 16, kModCtrl = 17, kModAlt = 18 };

    // "ESTKEYDT" / "MSTKEYDT" + sub-rows and text-width factor as "%d%d" + ".VXK".
    static std::string FileName(std::string_view prefix, int subRows, int factor);

    // Reads a whole file's bytes. False (the table unchanged) when they end before the tenth block;
    // the cause is then EndOfFile.
    bool Read(std::span<const std::uint8_t> bytes, settings::FileErrorCause* cause = nullptr);
    // Reads folder / FileName(prefix, subRows, factor). False with the cause when the file cannot be
    // opened or read or ends early; *path receives the file's path either way.
    bool Load(const std::filesystem::path& folder, std::string_view prefix, int subRows, int factor,
              settings::FileErrorCause* cause, std::string* path);

    // Looks the key up for the cursor: the first block of the key whose cell (column id under the
    // cursor, alternative by the cursor's sub-row) leads to a shown column moves the cursor there
    // (MoveTo) and gives 1. A target the view does not show but the full column table has is passed
    // through: the lookup continues from that column's cell as if the cursor stood there. A target
    // no column has gives no move from that block. After kHopLimit hops the result is the move of
    // Enter without modifier from the starting cursor; that fallback never falls back again, so a
    // table whose Enter entries loop through hidden columns gives no move instead of looping.
    // modifier: kModShift and kModCtrl choose their tables, anything else the plain one.
    // columnIds: the ids of the view's shown columns in grid order. 0 when nothing moved.
    int FindMove(CursorPosData* cursor, int key, int modifier, std::span<const int> columnIds) const;

    std::array<KeyBlock, kBlockCount> blocks{};

private:
    int findMove(CursorPosData* cursor, int key, int modifier, std::span<const int> columnIds,
                 bool mayFallBack) const;
};

} // namespace detail
