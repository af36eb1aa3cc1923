// Clearing and summing amount-change records.
#include "data/AmountDelta.h"

void AmountDelta::Clear()
{
    *this = AmountDelta();
}

// Adds to what is there already, new and old amounts included, so begin a fresh sum with a cleared
// record.
void AmountDelta::Add(const AmountDelta& other)
{
    m_change1 += other.m_change1;
    m_change2 += other.m_change2;
    m_new1 += other.m_new1;
    m_new2 += other.m_new2;
    m_old1 += other.m_old1;
    m_old2 += other.m_old2;
}
