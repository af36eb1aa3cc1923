// CFormTblSet: the form groups.
#include "print/model/FormTblSet.h"

#include "data/JetText.h"

#include <filesystem>

CFormTblSet::CFormTblSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("FormSetID", &m_FormSetID, true);
    BindText("FormSetName", &m_FormSetName);
    BindShort("Type", &m_Type);
    RememberDefaults();
}

int CFormTblSet::OpenFile(const std::string& path)
{
    SetDefaultDBName(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;
    Open();
    return 1;
}

bool CFormTblSet::FindName(const std::string& name)
{
    return FindFirst("[FormSetName]=" + estdata::JetQuote(name));
}
