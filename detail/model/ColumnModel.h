// ColumnModel: which columns a detail view shows (estimate or master layout, the No column under
// automatic line marks, the captions of the estimate's caption set) and where each one is.
#pragma once

#include "detail/model/EstColumnData.h"

#include <array>
#include <string>
#include <vector>

namespace settings {
struct EstSetData;
}

namespace detail {

class ColumnModel
{
public:
    // Automatic line marks are in force when the estimate prints only the detail pages (AllPrint 0)
    // and the mark switch is on: the estimate's LineNoFlag bit 0x100 when the work type's PrintFlag
    // has 0x400 (follow the estimate), else the work type's own PrintFlag bit 0x100.
    static bool AutoLineMarks(const settings::EstSetData& est, long workTypePrintFlag);

    // Estimate files: every column of EstColumnTable but the code column, and without the No column
    // while automatic line marks are in force. Master files: MstColumnTable, without the No column
    // under the same condition. captions are NoStr, NameStr, TypeStr, SuStr, TanStr, TankaStr,
    // KingakuStr, MemoStr of the caption set; an empty one keeps the table's caption, and the click,
    // flag, code and calculation-class columns keep theirs always. Pixel widths start at 0.
    void Build(bool master, bool autoLineMarks, const std::array<std::string, 8>& captions);

    // Index of the column with that id, -1 when the view does not show it.
    int FindColumn(int id) const;
    int count() const { return static_cast<int>(m_columns.size()); }
    const EstColumnData& at(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }
    EstColumnData& at(int index) { return m_columns.at(static_cast<std::size_t>(index)); }
    const std::vector<EstColumnData>& columns() const { return m_columns; }
    // The id of each shown column, in grid order (what the key-table lookup takes).
    std::vector<int> ids() const;
    // The id at index, -1 outside the columns.
    int idAt(int index) const;

private:
    std::vector<EstColumnData> m_columns;
};

} // namespace detail
