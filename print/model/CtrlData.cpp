// CtrlData: a form cell read from its row.
#include "print/model/CtrlData.h"

#include "cover/model/HCtrlData.h"
#include "cover/model/HyosiDataSet.h"

#include <cstdint>

namespace {

// Builds print cells from two sources, the current row of a record set and a layout item in
// memory, so that equal values give equal cells. FromRow and FromItem each pass the five numeric
// font figures through cover::SaneFont, copy the other fields, set the order of cells that are not
// inputs to -1, and end with normaliseColours. A field added to one of them has to be added to the
// other as well. Neither source supplies m_drawnMark, which keeps its default of 0.
void normaliseColours(CtrlData& c, CtrlData::ColorRule rule)
{
    if (rule != CtrlData::ColorRule::Print)
        return;
    // Negative values pass this test and the next one, and stay as stored.
    if (c.m_StrCol > 0xFFFFFF)
        c.m_StrCol = 0;
    // A fill of 0x01000000 becomes -16777216 here, while 0x00FFFFFF, the highest plain colour, is
    // kept.
    if (c.m_FillCol > 0xFFFFFF)
        c.m_FillCol = static_cast<std::int32_t>(0xFF000000u);
}

} // namespace

CtrlData CtrlData::FromRow(const cover::CHyosiDataSet& r, ColorRule rule)
{
    CtrlData c;
    // The figures a page can use, whatever the row holds (as the cover window reads them).
    c.m_font = cover::SaneFont(r.m_lfHeight, r.m_lfWidth, r.m_lfEscapement, r.m_lfOrientation, r.m_lfWeight);
    // These must follow the SaneFont assignment, which replaces the whole font; set before it,
    // they would be lost.
    c.m_font.italic = r.m_lfItalic;
    c.m_font.underline = r.m_lfUnderline;
    c.m_font.strikeOut = r.m_lfStrikeOut;
    c.m_font.charSet = r.m_lfCharSet;
    c.m_font.outPrecision = r.m_lfOutPrecision;
    c.m_font.clipPrecision = r.m_lfClipPrecision;
    c.m_font.quality = r.m_lfQuality;
    c.m_font.pitchAndFamily = r.m_lfPitchAndFamily;
    c.m_font.faceName = r.m_lfFaceName;
    c.m_Str = r.m_Str;
    c.m_Type = r.m_Type;
    c.m_rect = {r.m_Pos_x, r.m_Pos_y, r.m_Pos_x1, r.m_Pos_y1};
    c.m_PosMode = r.m_PosMode;
    c.m_Pos_Base = r.m_Pos_Base;
    c.m_Pos_BaseCtrlNo = r.m_Pos_BaseCtrlNo;
    c.m_StrLength = r.m_StrLength;
    c.m_Color = r.m_Color;
    c.m_Order = r.m_Type == kCtrlInput ? r.m_Order : -1;
    c.m_ItemNo = r.m_ItemNo;
    c.m_LineStyle = r.m_LineStyle;
    c.m_LineWidth = r.m_LineWidth;
    c.m_InputType = r.m_InputType;
    c.m_Mask = r.m_Mask;
    c.m_LineDouble = r.m_LineDouble;
    c.m_Name = r.m_Name;
    c.m_LinkItemNo = r.m_LinkItemNo;
    c.m_LinkMode = r.m_LinkMode;
    c.m_Flag = r.m_Flag;
    c.m_FontSpace = r.m_FontSpace;
    c.m_EstLinePos = r.m_EstLinePos;
    c.m_EstLineY = r.m_EstLineY;
    c.m_StrCol = r.m_StrCol;
    c.m_FillCol = r.m_FillCol;
    normaliseColours(c, rule);
    return c;
}

CtrlData CtrlData::FromItem(const cover::HCtrlData& item, ColorRule rule)
{
    CtrlData c;
    c.m_font = item.m_font;
    // SaneFont is given only five figures, so its result cannot replace the whole font: the face
    // name, character set and the rest stay as copied from the item.
    const platform::LogFont sane =
        cover::SaneFont(item.m_font.height, item.m_font.width, item.m_font.escapement,
                        item.m_font.orientation, item.m_font.weight);
    c.m_font.height = sane.height;
    c.m_font.width = sane.width;
    c.m_font.escapement = sane.escapement;
    c.m_font.orientation = sane.orientation;
    c.m_font.weight = sane.weight;
    c.m_Str = item.m_Str;
    c.m_Type = item.m_Type;
    c.m_rect = {item.m_Pos_x, item.m_Pos_y, item.m_Pos_x1, item.m_Pos_y1};
    c.m_PosMode = item.m_PosMode;
    c.m_Pos_Base = item.m_Pos_Base;
    c.m_Pos_BaseCtrlNo = item.m_Pos_BaseCtrlNo;
    c.m_StrLength = item.m_StrLength;
    c.m_Color = item.m_Color;
    c.m_Order = item.m_Type == kCtrlInput ? item.m_Order : -1;
    c.m_ItemNo = item.m_ItemNo;
    c.m_LineStyle = item.m_LineStyle;
    c.m_LineWidth = item.m_LineWidth;
    c.m_InputType = item.m_InputType;
    c.m_Mask = item.m_Mask;
    c.m_LineDouble = item.m_LineDouble;
    c.m_Name = item.m_Name;
    c.m_LinkItemNo = item.m_LinkItemNo;
    c.m_LinkMode = item.m_LinkMode;
    c.m_Flag = item.m_Flag;
    c.m_FontSpace = item.m_FontSpace;
    c.m_EstLinePos = item.m_EstLinePos;
    c.m_EstLineY = item.m_EstLineY;
    c.m_StrCol = item.m_StrCol;
    c.m_FillCol = item.m_FillCol;
    normaliseColours(c, rule);
    return c;
}
