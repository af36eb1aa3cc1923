// The shown columns of a detail view.
#include "detail/model/ColumnModel.h"

#include "settings/SysSetData.h"

namespace detail {

namespace {

// Index into the caption set of the columns whose captions it names; -1 for the fixed captions.
int captionIndexOf(int id)
{
    // The numbers must follow the order of the captions array given to Build; a swapped pair would
    // put one column's caption over another.
    switch (id) {
    case kColNo:
        return 0;
    case kColName:
        return 1;
    case kColSpec:
        return 2;
    case kColQuantity:
        return 3;
    case kColUnit:
        return 4;
    case kColUnitPrice:
        return 5;
    case kColAmount:
        return 6;
    case kColRemarks:
        return 7;
    default:
        return -1;
    }
}

} // namespace

bool ColumnModel::AutoLineMarks(const settings::EstSetData& est, long workTypePrintFlag)
{
    if (est.AllPrint != 0)
        return false;
    // Bit 0x400 wins over the work type's own 0x100: a flag of 0x500 with LineNoFlag 0 gives
    // false.
    if (workTypePrintFlag & 0x400)
        return (est.LineNoFlag & 0x100) != 0;
    return (workTypePrintFlag & 0x100) != 0;
}

void ColumnModel::Build(bool master, bool autoLineMarks, const std::array<std::string, 8>& captions)
{
    // Rebuilding drops earlier pixel widths and invalidates references from at(). Table order is
    // kept, so click and flag stay at indexes 0 and 1, as CursorPosData::MoveTo expects.
    m_columns.clear();
    for (const EstColumnData& column : master ? MstColumnTable() : EstColumnTable()) {
        // An estimate thus shows 11 columns, or 10 under automatic marks; a master shows 10 or 9.
        if (!master && column.id == kColCode)
            continue;
        if (autoLineMarks && column.id == kColNo)
            continue;
        // The tables are constant and shared by all views, so width and caption are changed on a
        // copy.
        EstColumnData shown = column;
        shown.pixelWidth = 0;
        const int caption = captionIndexOf(column.id);
        if (caption >= 0 && !captions[static_cast<std::size_t>(caption)].empty())
            shown.caption = captions[static_cast<std::size_t>(caption)];
        m_columns.push_back(shown);
    }
}

int ColumnModel::FindColumn(int id) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].id == id)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> ColumnModel::ids() const
{
    std::vector<int> out;
    out.reserve(m_columns.size());
    for (const EstColumnData& column : m_columns)
        out.push_back(column.id);
    return out;
}

int ColumnModel::idAt(int index) const
{
    return index >= 0 && index < count() ? m_columns[static_cast<std::size_t>(index)].id : -1;
}

} // namespace detail
