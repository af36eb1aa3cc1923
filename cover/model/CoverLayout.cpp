/*
 * Gathers pointers to the type 1 items; they point into the items vector and become invalid when
 * it reallocates.
 */
#include "cover/model/CoverLayout.h"

namespace cover {

std::vector<HCtrlData*> CoverLayout::InputItems()
{
    std::vector<HCtrlData*> inputs;
    for (HCtrlData& item : items)
        if (item.m_Type == 1)
            inputs.push_back(&item);
    return inputs;
}

} // namespace cover
