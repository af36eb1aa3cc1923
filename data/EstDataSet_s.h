// CEstDataSet_s: the record set on the header row of EstData without KoumokuSetName and without
// the schema upgrade: previews a file's header without changing it.
#pragma once

#include "data/BoundRecordset.h"

#include <chrono>

// 45 fields. Its Update is the plain one (never raises the modified flag). Byte columns hold the low
// byte of their setting, Integer columns the low 16 bits; Yes/No columns keep the int as stored.
class CEstDataSet_s : public estdata::BoundRecordset
{
public:
    explicit CEstDataSet_s(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[EstData]"; }

    std::string m_Code;
    std::string m_Name;
    std::chrono::sys_seconds m_Date{};
    platform::Currency m_MKin;
    platform::Currency m_GKin;
    long m_ItemID = 0;
    int m_Set_AllPrint = 0;
    short m_Set_FormSize = 0;
    std::uint8_t m_Set_kingaku_len = 0;
    std::uint8_t m_Set_kingaku_marume = 0;
    std::uint8_t m_Set_kingaku_mketa = 0;
    int m_Set_NewWindow = 0;
    std::uint8_t m_Set_s_ATRflg = 0;
    std::uint8_t m_Set_suryo_len = 0;
    std::uint8_t m_Set_suryo_marume = 0;
    std::uint8_t m_Set_suryo_mketa = 0;
    std::uint8_t m_Set_t_ATRflg = 0;
    std::uint8_t m_Set_tanka_len = 0;
    std::uint8_t m_Set_tanka_marume = 0;
    std::uint8_t m_Set_tanka_mketa = 0;
    std::uint8_t m_Set_Tax = 0;
    std::uint8_t m_Set_Tax_marume = 0;
    int m_Set_TreeWndMinimize = 0;
    std::string m_Set_CorpName;
    std::uint8_t m_Set_HyosiInpMode = 0;
    std::uint8_t m_Set_FormLine = 0;
    std::uint8_t m_Set_FormOrient = 0;
    std::string m_Outline;
    std::string m_Place;
    std::string m_Remark;
    short m_Mode = 0;
    std::string m_DefFormGrpName;
    std::string m_PageStr;
    long m_LineNoFlag = 0;
    std::string m_Nehgo;
    short m_NenOffset = 0;
    int m_NenType = 0;
    std::string m_TaxRSetStr1;
    std::string m_TaxRSetStr2;
    std::string m_TaxSetStr1;
    std::string m_TaxSetStr2;
    std::string m_STaxRSetStr1;
    std::string m_STaxRSetStr2;
    std::string m_STaxSetStr1;
    std::string m_STaxSetStr2;
};
