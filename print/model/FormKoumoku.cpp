// CFormKoumoku: the caption sets of Koumoku.mdb.
#include "print/model/FormKoumoku.h"

#include "data/JetText.h"

const std::array<std::string, 8>& CFormKoumoku::StandardCaptions()
{
    static const std::array<std::string, 8> captions{"No.",  "名        称", "摘      要", "数    量",
                                                     "単位", "単    価",     "金      額", "備    考"};
    return captions;
}

CFormKoumoku::CFormKoumoku(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("id", &m_id, true);
    BindText("NoStr", &m_NoStr);
    BindText("NameStr", &m_NameStr);
    BindText("TypeStr", &m_TypeStr);
    BindText("SuStr", &m_SuStr);
    BindText("TanStr", &m_TanStr);
    BindText("TankaStr", &m_TankaStr);
    BindText("KingakuStr", &m_KingakuStr);
    BindText("MemoStr", &m_MemoStr);
    BindText("KoumokuName", &m_KoumokuName);
    RememberDefaults();
}

bool CFormKoumoku::FindName(const std::string& name)
{
    return FindFirst("[KoumokuName]=" + estdata::JetQuote(name));
}

std::array<std::string, 8> CFormKoumoku::captions() const
{
    return {m_NoStr, m_NameStr, m_TypeStr, m_SuStr, m_TanStr, m_TankaStr, m_KingakuStr, m_MemoStr};
}

void CFormKoumoku::setCaptions(const std::array<std::string, 8>& c)
{
    m_NoStr = c[0];
    m_NameStr = c[1];
    m_TypeStr = c[2];
    m_SuStr = c[3];
    m_TanStr = c[4];
    m_TankaStr = c[5];
    m_KingakuStr = c[6];
    m_MemoStr = c[7];
}
