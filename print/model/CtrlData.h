// CtrlData: one cell of a loaded print form or cover (a text, an input field, a line or a rectangle),
// as read from its HyosiData row, with the text the field values fill in.
#pragma once

#include "platform/window/LogFont.h"
#include "print/model/Geometry.h"

#include <string>

namespace cover {
class CHyosiDataSet;
struct HCtrlData;
} // namespace cover

// Cell types (HyosiData.Type).
enum CtrlType : int { kCtrlString = 0, kCtrlInput = 1, kCtrlLine = 2, kCtrlRect = 3 };

// Plain value type; copies copy every member. Positions are twips with y up (see Geometry.h) and are
// read according to m_PosMode; the font is the cell's LOGFONT (heights and widths in twips).
struct CtrlData
{
    // How the colours of a row are read: the print loaders give a stray high byte of the text colour
    // black and of the fill colour "no fill"; the export loaders keep the stored values.
    enum class ColorRule { Print, Export };

    // The cell of the set's current row.
    static CtrlData FromRow(const cover::CHyosiDataSet& row, ColorRule rule);
    // The cell of a cover layout's item in memory, read as FromRow reads the item's row.
    static CtrlData FromItem(const cover::HCtrlData& item, ColorRule rule);

    platform::LogFont m_font;
    std::string m_Str; // the text; for linked cells the value filled in
    int m_Type = kCtrlString;
    print::Rect m_rect;
    int m_PosMode = 0;         // 0 absolute, 1 relative to the printable area, 2 relative to another cell
    int m_Pos_Base = 0;        // PosMode 1: 0 left, 1 centre, 2 right anchor, 3 all four relative
    int m_Pos_BaseCtrlNo = -1; // PosMode 2: ItemNo of the base cell (negative: none)
    int m_StrLength = 0;       // CP932 bytes an input cell's text is cut to
    long m_Color = 0;          // COLORREF of lines, frames, underlines and digit separators
    int m_Order = -1;          // Order for input cells, -1 for every other cell
    int m_ItemNo = 0;
    long m_LineStyle = 0; // pen style, plus 0x10 fine-dotted and 0x10000 geometric
    int m_LineWidth = 0;
    int m_InputType = 0;
    std::string m_Mask;
    int m_LineDouble = 0;
    std::string m_Name;
    int m_LinkItemNo = 0; // the field that fills the cell (0 or less: a fixed text)
    int m_LinkMode = 0;   // 0 never filled, 2 filled while empty, 3 always filled
    long m_Flag = 0;      // DrawText layout flags of text cells
    int m_FontSpace = 0;  // extra spacing after every byte of text, twips
    int m_EstLinePos = 0;
    int m_EstLineY = 0;  // detail line of the form's detail area (1-based); 0 outside it
    int m_drawnMark = 0; // 1: the partner row of a paired detail field is empty (print across both)
    long m_StrCol = 0;   // COLORREF of the text
    long m_FillCol = 0;
};
