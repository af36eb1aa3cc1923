// CEstDataSet: the record set on the header row of EstData (the estimate's header and per-file
// settings); brings older files up to date by adding KoumokuSetName.
#pragma once

#include "data/EstDataSet_s.h"

// The 45 fields of CEstDataSet_s followed by KoumokuSetName. Update raises the modified flag of
// the file. Open first runs AddMissingFields, except when the set opens read-only (SetReadOnly, or a
// file that cannot be written): such a file opens as it is and an absent KoumokuSetName reads as
// empty (and is never written).
class CEstDataSet : public CEstDataSet_s
{
public:
    explicit CEstDataSet(estdata::RecordsetHost& host);

    void Open() override;
    // Adds the column KoumokuSetName (text) to EstData of the file at path when it lacks it.
    // Database errors propagate as DbException.
    static void AddMissingFields(const std::string& path);

    std::string m_KoumokuSetName;
};
