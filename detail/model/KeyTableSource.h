// KeyTableSource: the readable source of the key-table files and their binary form, for the build's
// generator (detail/tools) and the tests. The program itself only reads key tables (KeyMoveData).
#pragma once

#include "detail/model/KeyMoveData.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// Source text, one statement per line ('#' starts a comment to the end of the line):
//   files <name> [<name> ...]     the blocks that follow go into these files (a new set of files)
//   key <code> [<name>]           starts a key block (a virtual-key number; at most ten per set)
//   <table> <column> <A> [<B>]    one cell of the current block: table "-" (no modifier), "shift" or
//                                 "ctrl"; column the name of the cursor's column; A the move from
//                                 the upper sub-row and B from the lower one (B = A when left out),
//                                 each "<target> <rows> <sub>": the target column's name or "none",
//                                 the lines to move (signed) and the target sub-row 0 or 1
// Column names: click flag code name spec qty unit price amount remarks calc no. A trailing
// comment of a cell line becomes the archived comment of both alternatives (CP932 in the file).
// Cells not given have no move; blocks not given end the list (key -1).
class KeyTableSource
{
public:
    struct Output
    {
        std::vector<std::string> files;
        KeyMoveData table;
        // [block][table][column id][alternative]: the cell's comment (UTF-8).
        std::vector<std::array<std::array<std::array<std::string, 2>, kColumnIdCount>, 3>> comments;
    };

    // Parses the source; throws std::invalid_argument naming the line of the first mistake (an
    // unknown statement, table, column or key, a cell outside a key block, a cell given twice, an
    // eleventh key, a sub-row other than 0 or 1, a number that is not one).
    static std::vector<Output> Parse(std::string_view text);

    // The file's bytes as KeyMoveData::Read reads them.
    static std::vector<std::uint8_t> Serialize(const Output& output);

    // The column id of a source name; -1 for an unknown name.
    static int ColumnIdOf(std::string_view name);
};

// Archive pieces (little-endian; the string prefix as KeyMoveData describes).
void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value);
void AppendArchiveString(std::vector<std::uint8_t>& out, std::string_view cp932);

} // namespace detail
