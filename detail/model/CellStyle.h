// CellStyle: what one cell of the detail grid shows: its texts, their alignment and colours, the
// mark icons of the flag column, and the screen colours they come from.
#pragma once

#include "data/EstItemData.h"

#include <array>
#include <cstdint>
#include <string>

namespace settings {
class ColorTable;
}
namespace settings {
struct DigitSpec;
}
namespace settings {
struct EstSetData;
}

namespace detail {

// The screen colours of a detail grid as COLORREF values (red in the low byte; the table's marker
// bit 31 cleared).
struct DetailColors
{
    std::uint32_t background = 0;
    std::uint32_t grid = 0;
    std::uint32_t text = 0;
    std::uint32_t selBackground = 0;
    std::uint32_t selGrid = 0;
    std::uint32_t selText = 0;
    std::uint32_t editorBack = 0;
    std::uint32_t editorText = 0;
    std::uint32_t margin = 0;
    std::uint32_t notesNumber = 0; // numbers on notes lines
    // [0] positive and zero, [1] negative.
    std::array<std::uint32_t, 2> quantity{};
    std::array<std::uint32_t, 2> unitPrice{};
    std::array<std::uint32_t, 2> amount{};

    // Colour sets: 2 estimate ("見積細目ｳｲﾝﾄﾞｳ"), 5 master ("原本細目ｳｲﾝﾄﾞｳ"), 7 master in the master
    // ledger ("原本台帳細目ｳｲﾝﾄﾞｳ", whose editor colours are the cursor-position items).
    static DetailColors Load(const settings::ColorTable& colors, int colorSet);
};

// The state a cell is drawn in: normal, selected, or on a notes line (whose numbers take their own
// colour; it overrides the other two).
enum class CellState { Normal = 0, Selected = 1, Notes = 2 };

struct CellContent
{
    std::string upper; // sub-row 0 (the whole cell for the single-cell columns)
    std::string lower; // sub-row 1
    bool rightAligned = false;
    std::uint32_t upperColor = 0;
    std::uint32_t lowerColor = 0;
    // Flag column: the icon of LineFlag1 (row 0 of the icon strip) and of LineFlag3 / 256 (row 2);
    // -1 for the other columns.
    int flagIcon = -1;
    int detailIcon = -1;
};

// The content of column id for a line that exists. baseText: the colour texts start with (the
// selected text colour on a selected line, else the normal one). Numbers: zero, Null and Invalid
// show nothing; others as ShownNumber; their colour by sign in the normal state, the notes colour on
// a notes line, baseText when selected. On a discount line the amount's leading "-" shows as "△".
CellContent CellContentOf(const CEstItemData& line, int columnId, CellState state,
                          const settings::EstSetData& est, const DetailColors& colors,
                          std::uint32_t baseText);

// A figure as the grid shows it: empty for zero, Null and Invalid; otherwise rounded to the column's
// decimals by its mode, with thousands separators, decimals padded with blanks.
std::string ShownNumber(const platform::Currency& value, const settings::DigitSpec& digits);

// Whether line j is drawn selected: in any selection mode when it is among the lines marked one by
// one; while a range is being made (mode 1), when it lies between first and last (either order).
bool IsLineSelected(int selectionMode, long line, bool marked, long first, long last);

} // namespace detail
