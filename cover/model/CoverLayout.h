// CoverLayout: one cover layout in memory: its items and the HyosiTable row's values the cover
// window needs.
#pragma once

#include "cover/model/HCtrlData.h"

#include <string>
#include <vector>

namespace cover {

struct CoverLayout
{
    std::vector<HCtrlData> items;
    std::string name;             // HyosiName
    std::string masterName;       // the master: an estimate's MstPath, or a master row's name up to its "_"
    long tableId = 0;             // the row's TableID in the file the layout was loaded from
    int gridX = 144, gridY = 120; // grid steps in twips (a row's 0 keeps these)
    int type = 0;                 // 0 estimate cover, 1 invoice cover, 2 print form
    int itemLine = 0;             // detail lines (a print form's)
    long formFlag = 0;            // the form's print flags
    // DEVMODE paper code and orientation of the row (for an estimate's cover, the estimate's row):
    // the window gives them to the printer when the layout has items; SaveLayout writes them.
    int paperSize = 0, orientation = 0;
    bool found = false; // the layout's row was found (false: no row, and no items)

    // The input items (Type 1) in list order.
    std::vector<HCtrlData*> InputItems();
};

} // namespace cover
