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
    std::string name;       // HyosiName
    std::string masterName; // MstPath: the master the layout was made from
    long tableId = 0;
    int gridX = 144, gridY = 120;
    int type = 0; // 0 estimate cover, 1 invoice cover, 2 print form
    int paperSize = 0, orientation = 0;
    bool found = false; // the layout was read from a row (false: an empty new layout)

    // The input items (Type 1) in list order.
    std::vector<HCtrlData*> InputItems();
};

} // namespace cover
