// CEstDataSet: header record set on EstData with the KoumokuSetName upgrade.
#include "data/EstDataSet.h"

CEstDataSet::CEstDataSet(estdata::RecordsetHost& host) : CEstDataSet_s(host)
{
    BindText("KoumokuSetName", &m_KoumokuSetName, true);
    RememberDefaults();
    CountsAsEdit(true);
}

void CEstDataSet::Open()
{
    if (!IsReadOnly())
        AddMissingFields(GetDefaultDBName());
    CEstDataSet_s::Open();
}

void CEstDataSet::AddMissingFields(const std::string& path)
{
    openDatabase(path)->addColumnIfMissing("EstData", "KoumokuSetName", "TEXT");
}
