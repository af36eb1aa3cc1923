// LineTotals: clearing and adding the seven pairs.
#include "data/LineTotals.h"

// Clear assigns a freshly built object, so it covers a new field by itself, while Add names each
// field and needs a further line for every one that joins the struct.
void LineTotals::Clear()
{
    *this = LineTotals();
}

void LineTotals::Add(const LineTotals& o)
{
    m_Quantity1 += o.m_Quantity1;
    m_Quantity2 += o.m_Quantity2;
    m_Pair2_1 += o.m_Pair2_1;
    m_Pair2_2 += o.m_Pair2_2;
    m_UnitPrice1 += o.m_UnitPrice1;
    m_UnitPrice2 += o.m_UnitPrice2;
    m_Pair4_1 += o.m_Pair4_1;
    m_Pair4_2 += o.m_Pair4_2;
    m_Amount1 += o.m_Amount1;
    m_Amount2 += o.m_Amount2;
    m_OldAmount1 += o.m_OldAmount1;
    m_OldAmount2 += o.m_OldAmount2;
    m_Pair7_1 += o.m_Pair7_1;
    m_Pair7_2 += o.m_Pair7_2;
}
