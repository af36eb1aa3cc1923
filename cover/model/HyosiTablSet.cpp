// CHyosiTablSet: the layouts of a form database or an estimate file.
#include "cover/model/HyosiTablSet.h"

#include "data/JetText.h"

namespace cover {

// Binds the columns of HyosiTable to the members, opens the layouts of a file and finds one by
// name. A search works on the rows OpenFile has opened, and the row found is then read from the
// members.
CHyosiTablSet::CHyosiTablSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("TableID", &m_TableID, true);
    BindText("HyosiName", &m_HyosiName);
    BindText("MstPath", &m_MstPath);
    BindLong("Order", &m_Order);
    BindShort("Type", &m_Type);
    BindByte("PaperSize", &m_PaperSize);
    BindByte("Orientation", &m_Orientation);
    BindShort("CopNameID", &m_CopNameID);
    BindShort("ItemLine", &m_ItemLine);
    BindLong("FormFlag", &m_FormFlag);
    BindShort("Grid_X", &m_Grid_X);
    BindShort("Grid_Y", &m_Grid_Y);
    BindShort("PrtOffset_X", &m_PrtOffset_X);
    BindShort("PrtOffset_Y", &m_PrtOffset_Y);
    RememberDefaults();
    CountsAsEdit(true);
}

void CHyosiTablSet::OpenFile(const std::string& path)
{
    SetDefaultDBName(path);
    Open();
}

// After Update on a new row, this search brings the id the database gave it into m_TableID.
bool CHyosiTablSet::FindName(const std::string& name)
{
    return FindFirst("[HyosiName]=" + estdata::JetQuote(name));
}

} // namespace cover
