// CellText: what the in-place editor shows for a cell (its text and the input-method kind) and the
// help text of each cell, shared with the grid's tooltip.
#pragma once

#include "data/EstItemData.h"

#include <string>

namespace detail {

// Input-method kinds handed to CIMECont::SetImeModeForField: 1 opens the Japanese input, 0 and 2
// close it; kImeUnchanged leaves it as it is.
inline constexpr int kImeUnchanged = -1;
inline constexpr int kImeCode = 0;
inline constexpr int kImeText = 1;
inline constexpr int kImeNumber = 2;

struct CellEditText
{
    std::string text;
    int imeKind = kImeUnchanged;
};

// The editor's text for column id and sub-row of the line: code its last 6 CP932 bytes, No the first
// 6; figures as CurrencyToText gives them (empty when Null or Invalid); the calculation class as one
// character; the click and flag columns nothing. A text cell holding only blanks (the one blank of a
// new line's name) gives an empty text.
CellEditText CellEditTextOf(const CEstItemData& line, int columnId, int sub);

// The help text of a cell ("" for ids without one).
const char* CellHelpText(int columnId, int sub);

} // namespace detail
