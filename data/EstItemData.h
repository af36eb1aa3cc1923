// CEstItemData: one EstItem row in memory with a dirty flag, the line buffer of documents, views
// and the calculation engine.
#pragma once

#include "platform/currency/Currency.h"

#include <cstdint>
#include <string>

class CEstItemSet;

// Plain value type; the fields mirror CEstItemSet. Currency values carry Null for an empty quantity.
class CEstItemData
{
public:
    // Copies all 31 fields of the set's current row (ListID included) and clears the dirty flag.
    void LoadFromSet(const CEstItemSet* set);
    // Copies the record into the set's members; the caller has called Edit or AddNew and calls
    // Update or UpdateRecordset afterwards. ListID is not copied; a quantity with Null (or Invalid)
    // status is stored as NULL; a unit price or amount with Null (or Invalid) status as 0.
    void StoreToSet(CEstItemSet* set) const;
    // Makes the record an empty new line under upperId at position order1; ListID is left as it was.
    void InitNewLine(long upperId, long order1);
    // Sets the dirty flag, returns the previous value.
    int SetDirty(int dirty);
    int IsDirty() const { return m_nDirty; }

    std::string m_Code;
    std::string m_Name1;
    std::string m_Name2;
    std::string m_Type1;
    std::string m_Type2;
    platform::Currency m_Suryo1;
    platform::Currency m_Suryo2;
    std::string m_Tani1;
    std::string m_Tani2;
    platform::Currency m_Tanka1;
    platform::Currency m_Tanka2;
    platform::Currency m_Kingaku1;
    platform::Currency m_Kingaku2;
    std::string m_Bikou1;
    std::string m_Bikou2;
    long m_NextID = 0;
    long m_PreviousID = 0;
    long m_UpperID = 0;
    std::string m_LowerCode;
    long m_ListID = 0;
    long m_LineFlag1 = 0;
    long m_LineFlag2 = 0;
    long m_LineFlag3 = 0;
    long m_Order1 = 0;
    long m_Order2 = 0;
    long m_Select = 0;
    long m_Flags = 0;
    long m_SyokeiListID = -1;
    std::uint8_t m_KakeFlag1 = ' ';
    std::uint8_t m_KakeFlag2 = ' ';
    std::string m_Kigou;

private:
    int m_nDirty = 0;
};
