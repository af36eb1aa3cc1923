// CCorpDataSet: the record set on the table of one company-data setting ("社名<CorpID>" in
// CorpName.mdb), with the operations that add, find and delete settings.
#pragma once

#include "data/BoundRecordset.h"
#include "data/CorpTableSet.h"

// The standard setting, made at start-up when missing and never deleted.
inline constexpr const char* kStandardCorpName = "標準社名(削除不可)";

// One row per text of the company block, keyed by FieldID: 0 company name on estimates, 1 catch
// phrase, 2 address 1, 3 company name on covers, 4 representative, 5 TEL, 6 FAX, 7 address 2,
// 8 memo; each with its font (LOGFONT fields but escapement) and colour. Plain Update. Names are
// matched with "[Name]='<name>'" (quotes doubled). Database errors propagate as DbException.
class CCorpDataSet : public estdata::BoundRecordset
{
public:
    static constexpr int kFieldCount = 9;

    explicit CCorpDataSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[" + m_strTableName + "]"; }

    // 1 when CorpTable has a setting of that name.
    int NameExists(const std::string& name);
    // Opens this set on the setting's table: 1; 0 (both sets closed) when the name is unknown.
    int OpenByName(const std::string& name);
    // Adds the setting and its table, a copy of the template CorpData: 1; 0 when the name exists.
    int AddSetting(const std::string& name);
    // Drops the setting's table and its CorpTable row; an unknown name changes nothing.
    void DeleteSetting(const std::string& name);
    // Closes this set and then the member table set.
    void Close();

    CCorpTableSet m_tableSet;
    std::string m_strTableName;

    short m_FieldID = 0;
    std::string m_Str;
    long m_lfHeight = 0;
    long m_lfWidth = 0;
    long m_lfOrientation = 0;
    long m_lfWeight = 0;
    std::uint8_t m_lfItalic = 0;
    std::uint8_t m_lfUnderline = 0;
    std::uint8_t m_lfStrikeOut = 0;
    std::uint8_t m_lfCharSet = 0;
    std::uint8_t m_lfOutPrecision = 0;
    std::uint8_t m_lfClipPrecision = 0;
    std::uint8_t m_lfQuality = 0;
    std::uint8_t m_lfPitchAndFamily = 0;
    std::string m_lfFaceName;
    long m_Color = 0;

private:
    bool findSetting(const std::string& name);
    static std::string settingTable(long corpId);
};
