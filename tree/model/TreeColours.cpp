// The screen colours of the work-type tree.
#include "tree/model/TreeColours.h"

#include "settings/ColorTable.h"

namespace tree {

const char* TreeColourGroup(bool master, bool ledgerReference)
{
    // Tested first, so a reference tree takes the ledger group whatever master says.
    if (ledgerReference)
        return "原本台帳工種階層ｳｲﾝﾄﾞｳ";
    return master ? "原本階層ｳｲﾝﾄﾞｳ" : "見積階層ｳｲﾝﾄﾞｳ";
}

TreeColours LoadTreeColours(const settings::ColorTable& table, bool master, bool ledgerReference)
{
    const char* group = TreeColourGroup(master, ledgerReference);
    // Keeps the low 24 bits and drops the top byte, so 0xFF123456 becomes 0x123456; all four items
    // are looked up in the one group chosen above.
    const auto colour = [&](const char* item) { return table.Color(group, item) & 0xFFFFFFu; };
    TreeColours colours;
    colours.background = colour("ﾊﾞｯｸ");
    colours.text = colour("文字");
    colours.selectedBackground = colour("ﾊﾞｯｸ(選択時)");
    colours.selectedText = colour("文字(選択時)");
    return colours;
}

} // namespace tree
