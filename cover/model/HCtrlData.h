// HCtrlData: one item of a cover layout in memory (a text, an input field, a line or a rectangle), as
// the cover window edits it and the layout repository reads and writes it.
#pragma once

#include "platform/window/LogFont.h"

#include <string>

namespace cover {

class CHyosiDataSet;

// Every column of the HyosiData row but TableID and DelFlag. Positions are twips with y negative
// downward, as stored. m_new marks an item the layout has not stored yet (its CtrlID is not known).
struct HCtrlData
{
    long m_CtrlID = 0;
    platform::LogFont m_font;
    std::string m_Str;
    int m_Type = 0; // 0 text, 1 input, 2 line, 3 rectangle
    int m_Pos_x = 0;
    int m_Pos_y = 0;
    int m_Pos_x1 = 0;
    int m_Pos_y1 = 0;
    int m_PosMode = 0;
    int m_Pos_Base = 0;
    int m_Pos_BaseCtrlNo = 0;
    int m_StrLength = 0; // CP932 bytes an input item holds
    long m_Color = 0;
    int m_Order = -1; // the input order of an input item, -1 for every other item
    int m_ItemNo = 0;
    long m_LineStyle = 0;
    int m_LineWidth = 0;
    int m_InputType = 0; // the input kind, plus 0x100 for a read-only field
    std::string m_Mask;
    int m_LineDouble = 0;
    std::string m_Name;
    int m_LinkItemNo = 0; // the field that fills the item (0: none)
    int m_LinkMode = 0;   // 0 never filled, 1 filled when the flag asks, 2 filled while blank, 3 always
    long m_Flag = 0;
    int m_FontSpace = 0;
    int m_EstLinePos = 0;
    int m_EstLineY = 0;
    std::string m_ToolTipText;
    long m_StrCol = 0;
    long m_FillCol = 0xFFFFFF;
    bool m_new = true;

    static constexpr int kReadOnlyBit = 0x100;

    // The item of the set's current row: a non-input item gets Order -1; m_new is false; the face
    // name is cut to 31 CP932 bytes; the font figures are kept to SaneFont's ranges.
    static HCtrlData FromRow(const CHyosiDataSet& row);
    // Writes every column but CtrlID, TableID and DelFlag into the set's edit buffer (the caller has
    // called AddNew or Edit and sets the TableID).
    void ToRow(CHyosiDataSet& row) const;

    bool IsReadOnlyInput() const { return (m_InputType & kReadOnlyBit) != 0; }
    int InputKind() const { return m_InputType & ~kReadOnlyBit; }

    bool operator==(const HCtrlData&) const = default;
};

// The largest font height or width (twips) an item keeps: as far as a page's coordinates reach.
inline constexpr int kMaxFontExtent = 32767;

// An item's font as a page can use it, whatever a row holds (an older or damaged file, another
// program): height and width within -kMaxFontExtent..kMaxFontExtent, weight 0..1000, escapement and
// orientation within -3600..3600 tenths of a degree. Every reader of item rows applies it.
platform::LogFont SaneFont(long height, long width, long escapement, long orientation, long weight);

} // namespace cover
