// CHyosiDataSet: the items of the layouts, with the column upgrade and the row copy.
#include "cover/model/HyosiDataSet.h"

namespace cover {

// Ties the columns of HyosiData to the members of the set, upgrades older files and copies rows
// between sets. The constructor binds the columns to the members, which then carry the values of
// the current row or of the row being edited. OpenFile adds missing columns before it opens the
// set, and CopyRecord moves a row from one set's members to another's, cleaning its colours on the
// way. A column added to the bindings needs a line in CopyRecord too, or copies lose it without an
// error.
CHyosiDataSet::CHyosiDataSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("CtrlID", &m_CtrlID, true);
    BindText("Str", &m_Str);
    BindByte("Type", &m_Type);
    BindShort("Pos_x", &m_Pos_x);
    BindShort("Pos_y", &m_Pos_y);
    BindShort("Pos_x1", &m_Pos_x1);
    BindShort("Pos_y1", &m_Pos_y1);
    BindShort("StrLength", &m_StrLength);
    BindLong("lfHeight", &m_lfHeight);
    BindLong("lfWidth", &m_lfWidth);
    BindLong("lfEscapement", &m_lfEscapement);
    BindLong("lfOrientation", &m_lfOrientation);
    BindLong("lfWeight", &m_lfWeight);
    BindByte("lfItalic", &m_lfItalic);
    BindByte("lfUnderline", &m_lfUnderline);
    BindByte("lfStrikeOut", &m_lfStrikeOut);
    BindByte("lfCharSet", &m_lfCharSet);
    BindByte("lfOutPrecision", &m_lfOutPrecision);
    BindByte("lfClipPrecision", &m_lfClipPrecision);
    BindByte("lfQuality", &m_lfQuality);
    BindText("lfFaceName", &m_lfFaceName);
    BindByte("lfPitchAndFamily", &m_lfPitchAndFamily);
    BindLong("Color", &m_Color);
    BindShort("Order", &m_Order);
    BindText("Name", &m_Name);
    BindText("Mask", &m_Mask);
    BindShort("Pos_Base", &m_Pos_Base);
    BindShort("Pos_BaseCtrlNo", &m_Pos_BaseCtrlNo);
    BindShort("ItemNo", &m_ItemNo);
    BindLong("LineStyle", &m_LineStyle);
    BindShort("LineWidth", &m_LineWidth);
    BindShort("InputType", &m_InputType);
    BindShort("LineDouble", &m_LineDouble);
    BindShort("PosMode", &m_PosMode);
    BindShort("LinkItemNo", &m_LinkItemNo);
    BindShort("LinkMode", &m_LinkMode);
    BindLong("Flag", &m_Flag);
    BindShort("FontSpace", &m_FontSpace);
    BindLong("TableID", &m_TableID);
    BindByte("DelFlag", &m_DelFlag);
    BindShort("EstLinePos", &m_EstLinePos);
    BindShort("EstLineY", &m_EstLineY);
    // The three columns the upgrade adds: a set opened read-only on an older file reads without them.
    BindText("ToolTipText", &m_ToolTipText, true);
    BindOptionalLong("StrCol", &m_StrCol);
    BindOptionalLong("FillCol", &m_FillCol);
    RememberDefaults();
    CountsAsEdit(true);
    m_strSort = "[Order]";
}

// Replaces the whole filter, so a condition set earlier in m_strFilter is lost.
void CHyosiDataSet::SetTableFilter(long tableId)
{
    m_strFilter = "[TableID]=" + std::to_string(tableId);
}

void CHyosiDataSet::OpenFile(const std::string& path)
{
    SetDefaultDBName(path);
    // The upgrade runs before Open so that the rows are read with the new columns in place. A
    // read-only set skips it and relies on the optional bindings.
    if (!IsReadOnly())
        AddMissingFields(path);
    Open();
}

// A second call on the same file finds the columns in place and returns 0; the highest result is
// 3.
int CHyosiDataSet::AddMissingFields(const std::string& path)
{
    auto db = openDatabase(path);
    int added = 0;
    added += db->addColumnIfMissing("HyosiData", "ToolTipText", "TEXT") ? 1 : 0;
    added += db->addColumnIfMissing("HyosiData", "StrCol", "INTEGER") ? 1 : 0;
    // 16777215 is 0xFFFFFF, the white that m_FillCol starts with. Without the default, rows
    // already in the file would have no fill colour of their own.
    added += db->addColumnIfMissing("HyosiData", "FillCol", "INTEGER DEFAULT 16777215") ? 1 : 0;
    return added;
}

// The comparison is signed: 0x1000000 becomes 0 and 0xFFFFFF stays, but a negative value passes
// through unchanged.
long CHyosiDataSet::NormaliseTextColor(long color)
{
    return color > 0xFFFFFF ? 0 : color;
}

long CHyosiDataSet::NormaliseFillColor(long color)
{
    // The cast through 32 bits gives -16777216 whether long has 32 or 64 bits; a plain 0xFF000000
    // would be a positive number in a 64-bit long.
    const long noFill = static_cast<long>(static_cast<std::int32_t>(0xFF000000u));
    // 0x1FFFFFF becomes noFill, while 0xFFFFFF and 0x10000000 lie just outside the range and stay.
    // noFill is negative, so normalising a value twice changes nothing more.
    return color >= 0x1000000 && color <= 0xFFFFFFF ? noFill : color;
}

void CHyosiDataSet::CopyRecord(const CHyosiDataSet& s)
{
    m_Str = s.m_Str;
    m_Type = s.m_Type;
    m_Pos_x = s.m_Pos_x;
    m_Pos_y = s.m_Pos_y;
    m_Pos_x1 = s.m_Pos_x1;
    m_Pos_y1 = s.m_Pos_y1;
    m_StrLength = s.m_StrLength;
    m_lfHeight = s.m_lfHeight;
    m_lfWidth = s.m_lfWidth;
    m_lfEscapement = s.m_lfEscapement;
    m_lfOrientation = s.m_lfOrientation;
    m_lfWeight = s.m_lfWeight;
    m_lfItalic = s.m_lfItalic;
    m_lfUnderline = s.m_lfUnderline;
    m_lfStrikeOut = s.m_lfStrikeOut;
    m_lfCharSet = s.m_lfCharSet;
    m_lfOutPrecision = s.m_lfOutPrecision;
    m_lfClipPrecision = s.m_lfClipPrecision;
    m_lfQuality = s.m_lfQuality;
    m_lfFaceName = s.m_lfFaceName;
    m_lfPitchAndFamily = s.m_lfPitchAndFamily;
    m_Color = s.m_Color;
    m_Order = s.m_Order;
    m_Name = s.m_Name;
    m_Mask = s.m_Mask;
    m_Pos_Base = s.m_Pos_Base;
    m_Pos_BaseCtrlNo = s.m_Pos_BaseCtrlNo;
    m_ItemNo = s.m_ItemNo;
    m_LineStyle = s.m_LineStyle;
    m_LineWidth = s.m_LineWidth;
    m_InputType = s.m_InputType;
    m_LineDouble = s.m_LineDouble;
    m_PosMode = s.m_PosMode;
    m_LinkItemNo = s.m_LinkItemNo;
    m_LinkMode = s.m_LinkMode;
    m_Flag = s.m_Flag;
    m_FontSpace = s.m_FontSpace;
    // The copy takes the source's layout id, so the caller must set its own TableID after this
    // call, not before; otherwise the new row belongs to the source's layout number.
    m_TableID = s.m_TableID;
    m_EstLinePos = s.m_EstLinePos;
    m_EstLineY = s.m_EstLineY;
    m_ToolTipText = s.m_ToolTipText;
    // Only the copy gets the cleaned colours; the source set is const and keeps what it read.
    m_StrCol = NormaliseTextColor(s.m_StrCol);
    m_FillCol = NormaliseFillColor(s.m_FillCol);
}

} // namespace cover
