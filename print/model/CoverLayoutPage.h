// CoverLayoutPage: a cover layout as a page the renderer draws, so that the layout view shows its
// items with the same drawing as the print, the preview and the PDF of the cover.
#pragma once

#include "print/model/ComposedPage.h"

#include <vector>

namespace cover {
struct CoverLayout;
struct HCtrlData;
} // namespace cover

namespace print {

// A cover page (cover = true) of the items, each as the print reads its row (CtrlData::FromItem with
// the print's colour rule), their texts as the layout holds them (no field values filled in), in
// the paper and orientation given; no print offsets, no fit to paper, nothing hidden.
ComposedPage CoverLayoutPage(const std::vector<cover::HCtrlData>& items, int paperSize, int orientation);
// The same for a layout: its items, paper, orientation, name (as the form key) and kind.
ComposedPage CoverLayoutPage(const cover::CoverLayout& layout);

} // namespace print
