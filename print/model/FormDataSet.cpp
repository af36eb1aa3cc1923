// CFormDataSet: the forms of each group.
#include "print/model/FormDataSet.h"

CFormDataSet::CFormDataSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("FormSetTableID", &m_FormSetTableID);
    BindShort("Type", &m_Type);
    BindText("FormName_AllTop", &m_FormName_AllTop);
    BindText("FormName_Def", &m_FormName_Def);
    BindText("FormName_Top", &m_FormName_Top);
    RememberDefaults();
}

void CFormDataSet::OpenFile(const std::string& path)
{
    SetDefaultDBName(path);
    Open();
}
