// CEstDataSet_s: header preview record set on EstData.
#include "data/EstDataSet_s.h"

// Sets up the record set for the estimate's header row: the constructor gives the date its
// default, then pairs each column name with the member that carries its value. The binder called
// states the column's type, and the base class does the reading and writing through these pairs.
// CEstDataSet builds on this constructor and binds one more column after these.
CEstDataSet_s::CEstDataSet_s(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    // The zero date of a new record, 1899-12-30.
    m_Date = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};
    // The members are handed over by address, so the binder must fit the member's type: BindByte
    // takes std::uint8_t, BindShort short, BindLong long and BindBool an int. Changing a member's
    // type in the header means changing its call here.
    BindText("Code", &m_Code);
    BindText("Name", &m_Name);
    BindDate("Date", &m_Date);
    BindCurrency("MKin", &m_MKin);
    BindCurrency("GKin", &m_GKin);
    BindLong("ItemID", &m_ItemID);
    BindBool("Set_AllPrint", &m_Set_AllPrint);
    BindShort("Set_FormSize", &m_Set_FormSize);
    BindByte("Set_kingaku_len", &m_Set_kingaku_len);
    BindByte("Set_kingaku_marume", &m_Set_kingaku_marume);
    BindByte("Set_kingaku_mketa", &m_Set_kingaku_mketa);
    BindBool("Set_NewWindow", &m_Set_NewWindow);
    BindByte("Set_s_ATRflg", &m_Set_s_ATRflg);
    BindByte("Set_suryo_len", &m_Set_suryo_len);
    BindByte("Set_suryo_marume", &m_Set_suryo_marume);
    BindByte("Set_suryo_mketa", &m_Set_suryo_mketa);
    BindByte("Set_t_ATRflg", &m_Set_t_ATRflg);
    BindByte("Set_tanka_len", &m_Set_tanka_len);
    BindByte("Set_tanka_marume", &m_Set_tanka_marume);
    BindByte("Set_tanka_mketa", &m_Set_tanka_mketa);
    BindByte("Set_Tax", &m_Set_Tax);
    BindByte("Set_Tax_marume", &m_Set_Tax_marume);
    BindBool("Set_TreeWndMinimize", &m_Set_TreeWndMinimize);
    BindText("Set_CorpName", &m_Set_CorpName);
    BindByte("Set_HyosiInpMode", &m_Set_HyosiInpMode);
    BindByte("Set_FormLine", &m_Set_FormLine);
    BindByte("Set_FormOrient", &m_Set_FormOrient);
    BindText("Outline", &m_Outline);
    BindText("Place", &m_Place);
    BindText("Remark", &m_Remark);
    BindShort("Mode", &m_Mode);
    BindText("DefFormGrpName", &m_DefFormGrpName);
    BindText("PageStr", &m_PageStr);
    BindLong("LineNoFlag", &m_LineNoFlag);
    BindText("Nehgo", &m_Nehgo);
    BindShort("NenOffset", &m_NenOffset);
    BindBool("NenType", &m_NenType);
    BindText("TaxRSetStr1", &m_TaxRSetStr1);
    BindText("TaxRSetStr2", &m_TaxRSetStr2);
    BindText("TaxSetStr1", &m_TaxSetStr1);
    BindText("TaxSetStr2", &m_TaxSetStr2);
    BindText("STaxRSetStr1", &m_STaxRSetStr1);
    BindText("STaxRSetStr2", &m_STaxRSetStr2);
    BindText("STaxSetStr1", &m_STaxSetStr1);
    BindText("STaxSetStr2", &m_STaxSetStr2);
    // Comes after the date is set and all 45 fields are bound. CEstDataSet calls it again once its
    // own column is added.
    RememberDefaults();
}
