// CAtRoundSet: the record set on table AtMarume.
#include "data/AtRoundSet.h"

CAtRoundSet::CAtRoundSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    m_strSort = "[cnt]";
    BindText("st", &m_st);
    BindText("ed", &m_ed);
    BindByte("beam", &m_beam);
    BindByte("target", &m_target);
    BindByte("round", &m_round);
    BindByte("type", &m_type);
    BindByte("cnt", &m_cnt);
    // Has to follow the bindings, since it records the bound members' values; AddNew then starts
    // from empty texts and zeros.
    RememberDefaults();
    CountsAsEdit(true);
}
