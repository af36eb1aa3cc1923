// CCorpTableSet: the record set on CorpTable of CorpName.mdb, one row per company-data setting.
#pragma once

#include "data/BoundRecordset.h"

// Plain Update: company data never marks an estimate as modified.
class CCorpTableSet : public estdata::BoundRecordset
{
public:
    explicit CCorpTableSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[CorpTable]"; }

    // Opens CorpName.mdb of the data folder. A missing file is made from its seed with a note to
    // the user; when that fails the error is shown and the set stays closed.
    void OpenFile();

    long m_CorpID = 0;
    std::string m_Name;
};
