// CFormDataSet: the record set on FormSet of FormMst.mdb: per group and form type the names of the
// forms of the first page of the whole breakdown, of a work type's first page and of every further page.
#pragma once

#include "data/BoundRecordset.h"

// Form types 0 estimate, 1 cost, 2 and 3 their simple-mode forms, 4 master file (the loader reads
// up to 9). A form name is the base name of a layout in HyosiTable; the loader adds the paper. An
// empty name: the group has no form for that page. Plain Update.
class CFormDataSet : public estdata::BoundRecordset
{
public:
    explicit CFormDataSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[FormSet]"; }
    void OpenFile(const std::string& path);

    long m_FormSetTableID = 0;
    short m_Type = 0;
    std::string m_FormName_AllTop;
    std::string m_FormName_Def;
    std::string m_FormName_Top;
};
