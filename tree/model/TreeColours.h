// The screen colours of the work-type tree: which colour group of the program's table a tree takes,
// and its four colours.
#pragma once

#include <cstdint>

namespace settings {
class ColorTable;
}

namespace tree {

// Colours as RGB values (red in the low byte), the table's default marker removed.
struct TreeColours
{
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    std::uint32_t selectedBackground = 0;
    std::uint32_t selectedText = 0;
};

// The group of a tree: "原本台帳工種階層ｳｲﾝﾄﾞｳ" for a master shown for reference in the master-ledger
// pane; otherwise "原本階層ｳｲﾝﾄﾞｳ" for a master and "見積階層ｳｲﾝﾄﾞｳ" for an estimate, in its own
// window as in the tree pane.
const char* TreeColourGroup(bool master, bool ledgerReference);
// The group's ﾊﾞｯｸ, 文字, ﾊﾞｯｸ(選択時) and 文字(選択時).
TreeColours LoadTreeColours(const settings::ColorTable& table, bool master, bool ledgerReference);

} // namespace tree
