// FormCObList: the cells of one loaded print form or cover, with the values of its HyosiTable row
// that the composition and the drawing read.
#pragma once

#include "print/model/CtrlData.h"

#include <vector>

struct FormCObList
{
    std::vector<CtrlData> m_cells; // in the order of the form's rows (sorted by Order)
    int m_ItemLine = 0;            // detail lines of the form
    long m_FormFlag = 0;           // 0x1 one-row fields across both rows, 0x2 cost takes the estimate's
                                   // quantity and unit, 0x4 grand-total discount and tax lines,
                                   // 0x800 dotted digit separators
    int m_Type = 0;                // HyosiTable.Type: 0 estimate cover, 1 invoice cover, 2 print form
};
