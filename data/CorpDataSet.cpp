// CCorpDataSet: company-data settings in CorpName.mdb.
#include "data/CorpDataSet.h"

#include "data/JetText.h"
#include "platform/db/Transaction.h"

namespace {

// Opens the member table set for one operation and closes it again when the operation opened it.
class TableSetScope
{
public:
    // Remembers whether the set was closed beforehand, so a set the caller already had open stays
    // open afterwards. OpenFile can return without opening, so users of the scope still test
    // IsOpen.
    explicit TableSetScope(CCorpTableSet& set) : m_set(set), m_opened(!set.IsOpen())
    {
        if (m_opened)
            m_set.OpenFile();
    }
    ~TableSetScope()
    {
        if (m_opened)
            m_set.Close();
    }
    // A copy would close the same set a second time.
    TableSetScope(const TableSetScope&) = delete;
    TableSetScope& operator=(const TableSetScope&) = delete;

private:
    CCorpTableSet& m_set;
    bool m_opened;
};

} // namespace

CCorpDataSet::CCorpDataSet(estdata::RecordsetHost& host) : BoundRecordset(host), m_tableSet(host)
{
    BindShort("FieldID", &m_FieldID);
    BindText("Str", &m_Str);
    BindLong("lfHeight", &m_lfHeight);
    BindLong("lfWidth", &m_lfWidth);
    BindLong("lfOrientation", &m_lfOrientation);
    BindLong("lfWeight", &m_lfWeight);
    BindByte("lfItalic", &m_lfItalic);
    BindByte("lfUnderline", &m_lfUnderline);
    BindByte("lfStrikeOut", &m_lfStrikeOut);
    BindByte("lfCharSet", &m_lfCharSet);
    BindByte("lfOutPrecision", &m_lfOutPrecision);
    BindByte("lfClipPrecision", &m_lfClipPrecision);
    BindByte("lfQuality", &m_lfQuality);
    BindByte("lfPitchAndFamily", &m_lfPitchAndFamily);
    BindText("lfFaceName", &m_lfFaceName);
    BindLong("Color", &m_Color);
    RememberDefaults();
}

// CorpID 3 gives "社名3".
std::string CCorpDataSet::settingTable(long corpId)
{
    return "社名" + std::to_string(corpId);
}

// On success the member set stands on the setting's row, and callers then read m_CorpID from it. A
// closed set counts as not found.
bool CCorpDataSet::findSetting(const std::string& name)
{
    return m_tableSet.IsOpen() && m_tableSet.FindFirst("[Name]=" + estdata::JetQuote(name));
}

int CCorpDataSet::NameExists(const std::string& name)
{
    TableSetScope scope(m_tableSet);
    return findSetting(name) ? 1 : 0;
}

// On success the member set stays open until Close; an unknown name closes it even if it was open
// before the call.
int CCorpDataSet::OpenByName(const std::string& name)
{
    BoundRecordset::Close();
    SetDefaultDBName((host().dataFolder() / "CorpName.mdb").string());
    if (!m_tableSet.IsOpen())
        m_tableSet.OpenFile();
    if (!findSetting(name)) {
        m_tableSet.Close();
        return 0;
    }
    // Must be set before Open, since GetDefaultSQL builds its text from this name.
    m_strTableName = settingTable(m_tableSet.m_CorpID);
    Open();
    return 1;
}

int CCorpDataSet::AddSetting(const std::string& name)
{
    TableSetScope scope(m_tableSet);
    // Also returns 0 when the settings table could not be opened.
    if (!m_tableSet.IsOpen() || findSetting(name))
        return 0;
    auto db = m_tableSet.database();
    // The row and its table come and go together.
    platform::db::Transaction transaction(*db);
    m_tableSet.AddNew();
    m_tableSet.m_Name = name;
    m_tableSet.Update();
    // Returns to the row just added, so that m_CorpID below is the new setting's and not another
    // row's.
    m_tableSet.SetBookmark(m_tableSet.LastModified());
    std::string table = settingTable(m_tableSet.m_CorpID);
    // Copies the template's rows as well, so a new setting starts with its contents.
    db->execute("CREATE TABLE \"" + table + "\" AS SELECT * FROM CorpData");
    transaction.commit();
    return 1;
}

void CCorpDataSet::DeleteSetting(const std::string& name)
{
    TableSetScope scope(m_tableSet);
    if (!findSetting(name))
        return;
    // This set must not stay open on the table about to be dropped; a set open on another setting
    // is left alone.
    if (IsOpen() && m_strTableName == settingTable(m_tableSet.m_CorpID))
        BoundRecordset::Close();
    auto db = m_tableSet.database();
    platform::db::Transaction transaction(*db);
    // The table name comes from the current row, so the drop precedes the row's deletion.
    db->execute("DROP TABLE IF EXISTS \"" + settingTable(m_tableSet.m_CorpID) + "\"");
    m_tableSet.Delete();
    transaction.commit();
}

void CCorpDataSet::Close()
{
    BoundRecordset::Close();
    if (m_tableSet.IsOpen())
        m_tableSet.Close();
}
