/*
 * Converts a cover item between its HyosiData row and the form it has in memory. FromRow builds an
 * item from the row the set stands on and passes the font numbers through SaneFont; ToRow assigns
 * the item's values to the fields of the set, and the caller stores them with the set's own calls.
 * A load followed by a save is not always an exact copy: font numbers out of range, long face
 * names and the Order of items whose type is not 1 come back changed.
 */
#include "cover/model/HCtrlData.h"

#include "cover/model/HyosiDataSet.h"
#include "platform/text/Cp932.h"

#include <algorithm>

namespace cover {

// Brings stored font numbers into usable ranges. Height and width are limited on both sides
// because a negative height is valid in a LOGFONT. The angles are tenths of a degree, so 3600 is a
// full turn: 4000 becomes 3600. A weight of 1200 becomes 1000 and one of -5 becomes 0.
platform::LogFont SaneFont(long height, long width, long escapement, long orientation, long weight)
{
    const auto within = [](long value, long limit) {
        // Clamped while still a long, so that the cast cannot wrap a value too large for 32 bits.
        return static_cast<std::int32_t>(std::clamp(value, -limit, limit));
    };
    platform::LogFont font;
    font.height = within(height, kMaxFontExtent);
    font.width = within(width, kMaxFontExtent);
    font.escapement = within(escapement, 3600);
    font.orientation = within(orientation, 3600);
    font.weight = static_cast<std::int32_t>(std::clamp(weight, 0L, 1000L));
    return font;
}

HCtrlData HCtrlData::FromRow(const CHyosiDataSet& row)
{
    HCtrlData d;
    d.m_CtrlID = row.m_CtrlID;
    // Replaces the whole font, so it has to come before the lines that set the remaining members.
    d.m_font =
        SaneFont(row.m_lfHeight, row.m_lfWidth, row.m_lfEscapement, row.m_lfOrientation, row.m_lfWeight);
    d.m_font.italic = row.m_lfItalic;
    d.m_font.underline = row.m_lfUnderline;
    d.m_font.strikeOut = row.m_lfStrikeOut;
    d.m_font.charSet = row.m_lfCharSet;
    d.m_font.outPrecision = row.m_lfOutPrecision;
    d.m_font.clipPrecision = row.m_lfClipPrecision;
    d.m_font.quality = row.m_lfQuality;
    d.m_font.pitchAndFamily = row.m_lfPitchAndFamily;
    // A LOGFONT face name has room for 32 characters including the closing null, hence 31.
    d.m_font.faceName = platform::cp932::left(row.m_lfFaceName, 31);
    d.m_Str = row.m_Str;
    d.m_Type = row.m_Type;
    d.m_Pos_x = row.m_Pos_x;
    d.m_Pos_y = row.m_Pos_y;
    d.m_Pos_x1 = row.m_Pos_x1;
    d.m_Pos_y1 = row.m_Pos_y1;
    d.m_PosMode = row.m_PosMode;
    d.m_Pos_Base = row.m_Pos_Base;
    d.m_Pos_BaseCtrlNo = row.m_Pos_BaseCtrlNo;
    d.m_StrLength = row.m_StrLength;
    d.m_Color = row.m_Color;
    // Only items of type 1 keep their stored Order. The others get -1 whatever the row holds, and
    // ToRow writes that -1 back.
    d.m_Order = row.m_Type == 1 ? row.m_Order : -1;
    d.m_ItemNo = row.m_ItemNo;
    d.m_LineStyle = row.m_LineStyle;
    d.m_LineWidth = row.m_LineWidth;
    d.m_InputType = row.m_InputType;
    d.m_Mask = row.m_Mask;
    d.m_LineDouble = row.m_LineDouble;
    d.m_Name = row.m_Name;
    d.m_LinkItemNo = row.m_LinkItemNo;
    d.m_LinkMode = row.m_LinkMode;
    d.m_Flag = row.m_Flag;
    d.m_FontSpace = row.m_FontSpace;
    d.m_EstLinePos = row.m_EstLinePos;
    d.m_EstLineY = row.m_EstLineY;
    d.m_ToolTipText = row.m_ToolTipText;
    d.m_StrCol = row.m_StrCol;
    d.m_FillCol = row.m_FillCol;
    // The item comes from an existing row, so a save need not add one for it.
    d.m_new = false;
    return d;
}

// Leaves TableID and CtrlID alone: which row is written, and under which numbers, is up to the
// caller.
void HCtrlData::ToRow(CHyosiDataSet& row) const
{
    row.m_lfHeight = m_font.height;
    row.m_lfWidth = m_font.width;
    row.m_lfEscapement = m_font.escapement;
    row.m_lfOrientation = m_font.orientation;
    row.m_lfWeight = m_font.weight;
    row.m_lfItalic = m_font.italic;
    row.m_lfUnderline = m_font.underline;
    row.m_lfStrikeOut = m_font.strikeOut;
    row.m_lfCharSet = m_font.charSet;
    row.m_lfOutPrecision = m_font.outPrecision;
    row.m_lfClipPrecision = m_font.clipPrecision;
    row.m_lfQuality = m_font.quality;
    row.m_lfPitchAndFamily = m_font.pitchAndFamily;
    row.m_lfFaceName = m_font.faceName;
    row.m_Str = m_Str;
    row.m_Type = static_cast<std::uint8_t>(m_Type);
    // The casts here and below do not check the range. A value must lie between -32768 and 32767
    // to survive; 40000 would be stored as -25536.
    row.m_Pos_x = static_cast<short>(m_Pos_x);
    row.m_Pos_y = static_cast<short>(m_Pos_y);
    row.m_Pos_x1 = static_cast<short>(m_Pos_x1);
    row.m_Pos_y1 = static_cast<short>(m_Pos_y1);
    row.m_PosMode = static_cast<short>(m_PosMode);
    row.m_Pos_Base = static_cast<short>(m_Pos_Base);
    row.m_Pos_BaseCtrlNo = static_cast<short>(m_Pos_BaseCtrlNo);
    row.m_StrLength = static_cast<short>(m_StrLength);
    row.m_Color = m_Color;
    row.m_Order = static_cast<short>(m_Order);
    row.m_ItemNo = static_cast<short>(m_ItemNo);
    row.m_LineStyle = m_LineStyle;
    row.m_LineWidth = static_cast<short>(m_LineWidth);
    row.m_InputType = static_cast<short>(m_InputType);
    row.m_Mask = m_Mask;
    row.m_LineDouble = static_cast<short>(m_LineDouble);
    row.m_Name = m_Name;
    row.m_LinkItemNo = static_cast<short>(m_LinkItemNo);
    row.m_LinkMode = static_cast<short>(m_LinkMode);
    row.m_Flag = m_Flag;
    row.m_FontSpace = static_cast<short>(m_FontSpace);
    row.m_EstLinePos = static_cast<short>(m_EstLinePos);
    row.m_EstLineY = static_cast<short>(m_EstLineY);
    row.m_ToolTipText = m_ToolTipText;
    row.m_StrCol = m_StrCol;
    row.m_FillCol = m_FillCol;
}

} // namespace cover
