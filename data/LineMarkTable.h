// The line-mark table: every value of LineFlag1, LineFlag2 and LineFlag3 with its name, grid symbol
// and calculation attributes. The single source of the mark constants used by code.
#pragma once

#include <array>

struct LineMark
{
    int value;
    int attributes;     // kMarkNotCounted | kMarkAmountIsSum
    const char* name;   // UTF-8; "" for rows without meaning
    const char* symbol; // UTF-8; "" when the grid shows none
};

// Attribute bits.
inline constexpr int kMarkNotCounted = 1;  // not in the sums of its list nor in running totals
inline constexpr int kMarkAmountIsSum = 2; // the amount is a sum, not quantity times unit price

// 46 rows: 0..15 the LineFlag1 values, 15..30 LineFlag2 (row = value / 16 + 15), 30..45 LineFlag3
// (row = value / 256 + 30). Rows 15 and 30 are shared by value 0 of the next field.
inline constexpr std::array<LineMark, 46> kLineMarks{{
    {0, 0, "", ""},
    {1, 1, "注釈行", "注"},
    {2, 0, "小小計開始", "↑"},
    {3, 3, "小小計終了", "↓"},
    {4, 1, "単価開始", "∧"},
    {5, 0, "単価終了", "∨"},
    {6, 0, "値引行", "△"},
    {7, 0, "", ""},
    {8, 0, "", ""},
    {9, 0, "", ""},
    {10, 0, "", ""},
    {11, 0, "", ""},
    {12, 0, "", ""},
    {13, 0, "", ""},
    {14, 1, "単価行", "｜"},
    {15, 0, "ダミー", ""},
    {0x10, 0, "改ﾍﾟｰｼﾞ", ""},
    {0x20, 0, "", ""},
    {0x30, 0, "", ""},
    {0x40, 0, "", ""},
    {0x50, 0, "", ""},
    {0x60, 0, "", ""},
    {0x70, 0, "", ""},
    {0x80, 0, "", ""},
    {0x90, 0, "", ""},
    {0xA0, 0, "", ""},
    {0xB0, 0, "", ""},
    {0xC0, 0, "", ""},
    {0xD0, 0, "", ""},
    {0xE0, 0, "", ""},
    {0xF0, 0, "", ""},
    {0x100, 0, "", ""},
    {0x200, 0, "", ""},
    {0x300, 0, "明細有り", "親"},
    {0x400, 0, "金額入力1", ""},
    {0x500, 0, "", ""},
    {0x600, 0, "", ""},
    {0x700, 0, "", ""},
    {0x800, 0, "金額入力2", ""},
    {0x900, 0, "", ""},
    {0xA00, 0, "", ""},
    {0xB00, 0, "", ""},
    {0xC00, 0, "", ""},
    {0xD00, 0, "", ""},
    {0xE00, 0, "", ""},
    {0xF00, 0, "両方金額入力", ""},
}};

// Mark values, read from their rows.
inline constexpr int kMarkAnnotation = kLineMarks[1].value;       // LineFlag1
inline constexpr int kMarkSubtotalStart = kLineMarks[2].value;    // LineFlag1
inline constexpr int kMarkSubtotalEnd = kLineMarks[3].value;      // LineFlag1
inline constexpr int kMarkUnitPriceStart = kLineMarks[4].value;   // LineFlag1
inline constexpr int kMarkUnitPriceEnd = kLineMarks[5].value;     // LineFlag1
inline constexpr int kMarkDiscount = kLineMarks[6].value;         // LineFlag1
inline constexpr int kMarkUnitPriceLine = kLineMarks[14].value;   // LineFlag1
inline constexpr int kMarkPageBreak = kLineMarks[16].value;       // LineFlag2
inline constexpr int kMarkHasDetails = kLineMarks[33].value;      // LineFlag3
inline constexpr int kMarkAmountInput1 = kLineMarks[34].value;    // LineFlag3
inline constexpr int kMarkAmountInput2 = kLineMarks[38].value;    // LineFlag3
inline constexpr int kMarkBothAmountInput = kLineMarks[45].value; // LineFlag3

// Whether LineFlag3 holds the has-details bits (a work-type line).
constexpr bool HasDetails(long lineFlag3)
{
    return (lineFlag3 & kMarkHasDetails) == kMarkHasDetails;
}

// Whether LineFlag3 is the has-details mark with nothing beside it but the amount-input bits (0x300,
// 0x700, 0xB00, 0xF00): the rule by which a line is known to have lower levels.
constexpr bool MarksLowerLevels(long lineFlag3)
{
    return (lineFlag3 & ~static_cast<long>(kMarkAmountInput1 | kMarkAmountInput2)) == kMarkHasDetails;
}
