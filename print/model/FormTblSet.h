// CFormTblSet: the record set on FormSetTable of FormMst.mdb, one row per print-form group.
#pragma once

#include "data/BoundRecordset.h"
#include "data/PrinterSettings.h"

// Opened on a filter set by the caller ("[FormSetID]=<id>", "[FormSetName]='<name>'" with the quotes
// doubled by estdata::JetQuote). FormSetID is assigned by the database and never written; names
// compare without regard to case and are unique. Plain Update. Database errors propagate as
// DbException.
class CFormTblSet : public estdata::BoundRecordset
{
public:
    // The group that always exists and stands in for a group that is gone.
    static constexpr const char* kStandardGroup = "標準ﾌｫｰﾑ";
    // The group of pre-printed continuous stationery: its lines and fixed texts are not printed.
    static constexpr const char* kContinuousGroup = estdata::kContinuousFormGroup;

    explicit CFormTblSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[FormSetTable]"; }
    // Makes path the set's database and opens it: 1. A missing file opens nothing and gives 0 (the
    // caller reports it: at start-up the program ends, during a session only the job ends).
    int OpenFile(const std::string& path);
    // Moves to the group of that name: true when found.
    bool FindName(const std::string& name);

    long m_FormSetID = 0;
    std::string m_FormSetName;
    short m_Type = 0; // editions that offer the group: 1 normal, 2 reduced
};
