// The column record of the detail grid, the column ids shared by the key tables, the cell stores and
// loads and the tooltips, and the three static column tables.
#pragma once

#include <span>
#include <string>

namespace detail {

// Column ids 0-12 (no column has id 11). The key tables address their cells by these ids.
enum ColumnId : int {
    kColClick = 0,
    kColFlag = 1,
    kColCode = 2,
    kColName = 3,
    kColSpec = 4,
    kColQuantity = 5,
    kColUnit = 6,
    kColUnitPrice = 7,
    kColAmount = 8,
    kColRemarks = 9,
    kColCalcClass = 10,
    kColNo = 12,
};
inline constexpr int kColumnIdCount = 13;

// Input kinds of a column: the editor's rules and the measuring of the column's width.
enum InputKind : int { kInputFixed = 1, kInputText = 2, kInputNumber = 3 };
// Caption alignment of a header item.
enum CaptionAlign : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

struct EstColumnData
{
    std::string caption; // UTF-8; at most 51 CP932 bytes
    int width = 0;       // in characters
    int pixelWidth = 0;  // set at run time (0 in the static tables)
    int inputKind = kInputFixed;
    int captionAlign = kAlignLeft;
    int id = -1;
};

// The tables hold their columns in grid order, without the end record of the file-era tables.
// Every column in the reference order of the key tables; never shown.
std::span<const EstColumnData> FullColumnTable();
// The columns of estimate files.
std::span<const EstColumnData> EstColumnTable();
// The columns of master files: the estimate columns without quantity (5) and amount (8).
std::span<const EstColumnData> MstColumnTable();

// Columns shown as one cell over both sub-rows: the cursor is always on sub-row 0 there.
constexpr bool IsSingleCellColumn(int id)
{
    return id == kColFlag || id == kColCode || id == kColNo;
}

} // namespace detail
