// CPrtStrSet: the record set on table PrintStr.
#include "data/PrtStrSet.h"

// Ties the members to the table's columns and builds the filter that narrows the set to one type,
// such as "[Type] = 2".
CPrtStrSet::CPrtStrSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindText("Str", &m_Str);
    BindByte("Flag", &m_Flag);
    BindShort("Type", &m_Type);
    BindShort("Order", &m_Order);
    BindLong("Data", &m_Data);
    RememberDefaults();
}

void CPrtStrSet::SetTypeFilter(long type)
{
    m_strFilter = "[Type] = " + std::to_string(type);
}
