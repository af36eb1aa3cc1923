// CHyosiDataSet: the record set on HyosiData, one row per item (text, input field, line, rectangle)
// of a layout, in FormMst.mdb or an estimate file; brings older files up to date on open.
#pragma once

#include "data/BoundRecordset.h"

namespace cover {

// 45 fields in the table's order; sorted by "[Order]" (input items are numbered by it, other items
// carry -1, so they come first, in the order they were written). Positions, font sizes and widths are
// twips with y negative downward. A new row holds empty texts, 0 in every number and 0xFFFFFF
// (white) in FillCol. CtrlID is assigned by the database and never written. Update raises the
// modified flag of the set's file. Database errors propagate as DbException.
class CHyosiDataSet : public estdata::BoundRecordset
{
public:
    explicit CHyosiDataSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[HyosiData]"; }
    // "[TableID]=<id>": the items of one layout; call before OpenFile.
    void SetTableFilter(long tableId);
    // AddMissingFields on path (unless the set was made read-only or the file cannot be written: it then
    // opens as it is, never changed, and reads a missing column as its default: no help text, StrCol 0,
    // FillCol white), then opens the set sorted by [Order].
    void OpenFile(const std::string& path);
    // Adds the columns ToolTipText (text), StrCol and FillCol (integers) to HyosiData of the file when
    // missing; a column that exists stays as it is, whatever its type. Returns how many were added.
    static int AddMissingFields(const std::string& path);
    // Copies the current row of source into this set's edit buffer: every field but CtrlID and
    // DelFlag, with the colours normalised (NormaliseTextColor, NormaliseFillColor). The caller has
    // called AddNew or Edit and sets m_TableID and calls Update afterwards.
    void CopyRecord(const CHyosiDataSet& source);

    // A text colour above 0xFFFFFF (a stray high byte) becomes black (0); any other value stays.
    static long NormaliseTextColor(long color);
    // A fill colour from 0x1000000 to 0xFFFFFFF becomes 0xFF000000 (no fill); 0 to 0xFFFFFF and values
    // with one of the top four bits set stay.
    static long NormaliseFillColor(long color);

    long m_CtrlID = 0;
    std::string m_Str;
    std::uint8_t m_Type = 0; // 0 text, 1 input, 2 line, 3 rectangle
    short m_Pos_x = 0;
    short m_Pos_y = 0;
    short m_Pos_x1 = 0;
    short m_Pos_y1 = 0;
    short m_StrLength = 0; // CP932 bytes of an input item
    long m_lfHeight = 0;
    long m_lfWidth = 0;
    long m_lfEscapement = 0;
    long m_lfOrientation = 0;
    long m_lfWeight = 0;
    std::uint8_t m_lfItalic = 0;
    std::uint8_t m_lfUnderline = 0;
    std::uint8_t m_lfStrikeOut = 0;
    std::uint8_t m_lfCharSet = 0;
    std::uint8_t m_lfOutPrecision = 0;
    std::uint8_t m_lfClipPrecision = 0;
    std::uint8_t m_lfQuality = 0;
    std::string m_lfFaceName;
    std::uint8_t m_lfPitchAndFamily = 0;
    long m_Color = 0;
    short m_Order = 0;
    std::string m_Name;
    std::string m_Mask;
    short m_Pos_Base = 0;
    short m_Pos_BaseCtrlNo = 0;
    short m_ItemNo = 0;
    long m_LineStyle = 0; // wider than the 16 bits of the original: the geometric-pen bit is 0x10000
    short m_LineWidth = 0;
    short m_InputType = 0;
    short m_LineDouble = 0;
    short m_PosMode = 0;
    short m_LinkItemNo = 0;
    short m_LinkMode = 0;
    long m_Flag = 0;
    short m_FontSpace = 0;
    long m_TableID = 0;
    std::uint8_t m_DelFlag = 0;
    short m_EstLinePos = 0;
    short m_EstLineY = 0;
    std::string m_ToolTipText;
    long m_StrCol = 0;
    long m_FillCol = 0xFFFFFF;
};

} // namespace cover
