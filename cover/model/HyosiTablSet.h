// CHyosiTablSet: the record set on HyosiTable, one row per page layout: the cover masters and print
// forms of FormMst.mdb, and the covers of an estimate or master file.
#pragma once

#include "data/BoundRecordset.h"

namespace cover {

// Rows come in the database's order (no filter, no sort unless the caller sets one); rows are found
// with "[HyosiName]='<name>'" (estdata::JetQuote doubles the quotes). TableID is assigned by the
// database and never written: code that adds a row finds it again by HyosiName to learn it.
// Update raises the modified flag of the set's file. Database errors propagate as DbException.
class CHyosiTablSet : public estdata::BoundRecordset
{
public:
    explicit CHyosiTablSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[HyosiTable]"; }
    // Makes path the set's database and opens all rows (with m_strFilter / m_strSort as set).
    void OpenFile(const std::string& path);
    // Moves to the row of that HyosiName: true when found.
    bool FindName(const std::string& name);

    long m_TableID = 0;
    std::string m_HyosiName;
    std::string m_MstPath;
    long m_Order = 0;
    short m_Type = 0;               // 0 estimate cover, 1 invoice cover, 2 print form
    std::uint8_t m_PaperSize = 0;   // DEVMODE paper code (9 A4, 13 JIS B5)
    std::uint8_t m_Orientation = 0; // 1 portrait, 2 landscape
    short m_CopNameID = 0;
    short m_ItemLine = 0; // detail lines of a print form
    long m_FormFlag = 0;
    short m_Grid_X = 0;
    short m_Grid_Y = 0;
    short m_PrtOffset_X = 0;
    short m_PrtOffset_Y = 0;
};

} // namespace cover
