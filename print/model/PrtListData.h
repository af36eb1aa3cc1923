// PrtListData: one printable line of a composed page: the columns of an estimate line (or of a head,
// total or empty line made by the composition) and the values computed for printing it.
#pragma once

#include "platform/currency/Currency.h"

#include <cstdint>
#include <string>

class CEstItemData;

// Plain value type. Texts are UTF-8; amounts are Currency (Null where a line has no figure).
struct PrtListData
{
    // A copy of the estimate line with the two profit values, the mark placement and no print text.
    static PrtListData FromLine(const CEstItemData& line, const platform::Currency& profitAmount,
                                const platform::Currency& profitRate, int markPlacement);

    // Every text empty, every amount zero, every number 0 but SyokeiListID (-1), both KakeFlag bytes
    // a blank, the mark placement -1, the profit values zero.
    void Clear() { *this = PrtListData{}; }

    std::string m_Code;
    std::string m_Name1;
    std::string m_Name2;
    std::string m_Type1;
    std::string m_Type2;
    platform::Currency m_Suryo1;
    platform::Currency m_Suryo2;
    std::string m_Tani1;
    std::string m_Tani2;
    platform::Currency m_Tanka1;
    platform::Currency m_Tanka2;
    platform::Currency m_Kingaku1;
    platform::Currency m_Kingaku2;
    std::string m_Bikou1;
    std::string m_Bikou2;
    long m_NextID = 0;
    long m_PreviousID = 0;
    long m_UpperID = 0;
    std::string m_LowerCode;
    long m_ListID = 0;
    long m_LineFlag1 = 0;
    long m_LineFlag2 = 0;
    long m_LineFlag3 = 0;
    long m_Order1 = 0;
    long m_Order2 = 0;
    long m_Select = 0;
    long m_Flags = 0;
    long m_SyokeiListID = -1;
    std::uint8_t m_KakeFlag1 = ' ';
    std::uint8_t m_KakeFlag2 = ' ';
    std::string m_Kigou;

    // Placement of the line's mark in the No. cell (0 left, 1 centre, 2 right); -1 when the line has
    // no printed number.
    int m_markPlacement = -1;
    // The line's gross profit amount and rate (Null for lines that have none).
    platform::Currency m_profitAmount;
    platform::Currency m_profitRate;
    // The caption of a caption or total line; empty for lines taken from the estimate.
    std::string m_printText;
};
