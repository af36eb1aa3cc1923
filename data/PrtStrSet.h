// CPrtStrSet: the record set on table PrintStr of an estimate or master file, the print captions
// (type 1 breakdown, 2 total, 3 line-mark rows; Order within the type).
#pragma once

#include "data/BoundRecordset.h"

// Plain Update. Rows are identified by (Type, Order) and never deleted.
class CPrtStrSet : public estdata::BoundRecordset
{
public:
    explicit CPrtStrSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[PrintStr]"; }
    // The file the next Open uses.
    void SetDbPath(const std::string& path) { SetDefaultDBName(path); }
    // "[Type] = %ld"; the caller opens or requeries.
    void SetTypeFilter(long type);

    std::string m_Str;
    std::uint8_t m_Flag = 0;
    short m_Type = 0;
    short m_Order = 0;
    long m_Data = 0;
};
