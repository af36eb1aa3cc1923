// Defaults of the copy-column and paste-list tables.
#include "settings/ProgramWideSettings.h"

namespace settings {

// Fills the two tables whose defaults differ from row to row. The copy columns take the first
// seven slots and leave the rest unused with Id -1, while the paste list is replaced as a whole.
ProgramWideSettings::ProgramWideSettings()
{
    const CopyColumnEntry copyDefaults[] = {
        {100, "名称(上+下)"}, {101, "摘要(上+下)"}, {58, "数量(上)"},     {60, "単位(上)"},
        {62, "単価(上)"},     {64, "金額(上)"},     {102, "備考(上+下)"},
    };
    std::size_t i = 0;
    for (const CopyColumnEntry& e : copyDefaults)
        CopyColumns[i++] = e;

    // The orders 1 to 6 run through the ids 100, 101, 58, 60, 63 and 65.
    PasteList = {{
        {53, "No.", -1},
        {100, "名称", 1},
        {54, "名称(上)", -1},
        {55, "名称(下)", -1},
        {101, "摘要", 2},
        {56, "摘要(上)", -1},
        {57, "摘要(下)", -1},
        {58, "数量(上)", 3},
        {59, "数量(下)", -1},
        {60, "単位(上)", 4},
        {61, "単位(下)", -1},
        {62, "単価(上)", -1},
        {63, "単価(下)", 5},
        {64, "金額(上)", -1},
        {65, "金額(下)", 6},
        {102, "備考", -1},
        {66, "備考(上)", -1},
        {67, "備考(下)", -1},
    }};
}

} // namespace settings
