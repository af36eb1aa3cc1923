// CoverLayoutPage: a cover layout as a composed page.
#include "print/model/CoverLayoutPage.h"

#include "cover/model/CoverLayout.h"
#include "cover/model/HCtrlData.h"

namespace print {

// Turns cover items into a page that can be drawn without running the page composer. Cells follow
// the order of the items, one for each, and an empty list gives a page without cells. The overload
// for a whole layout calls this one, then adds the form key and type.
ComposedPage CoverLayoutPage(const std::vector<cover::HCtrlData>& items, int paperSize, int orientation)
{
    ComposedPage page;
    page.cover = true;
    page.style.paperSize = paperSize;
    page.style.orientation = orientation;
    page.form.m_cells.reserve(items.size());
    for (const cover::HCtrlData& item : items)
        page.form.m_cells.push_back(CtrlData::FromItem(item, CtrlData::ColorRule::Print));
    return page;
}

ComposedPage CoverLayoutPage(const cover::CoverLayout& layout)
{
    ComposedPage page = CoverLayoutPage(layout.items, layout.paperSize, layout.orientation);
    page.formKey = layout.name;
    page.form.m_Type = layout.type;
    return page;
}

} // namespace print
