// The standard print parameters kept in the profile (section "SYSTEMDATA"), under the prefixes
// "見積" (estimate printing) and "表紙" (cover printing).
#pragma once

#include "platform/registry/Profile.h"
#include "settings/PrtParamData.h"

#include <string>

namespace estdata {

// Writes the nine keys "<prefix>PRTPARAM_Flags" ... "<prefix>PRTPARAM_HyosiMode". The flags word
// carries the eleven on/off fields of the block, one bit each (PrintParamFlagBits).
void WritePrintParams(platform::Profile& profile, const settings::PrtParamData& block,
                      const std::string& prefix);
// Reads the nine keys into block, with the defaults of a fresh profile for missing keys (flags 2,
// form style 1, line rule 0, first page number 1, one copy, pages 1 to 32767, discount "0", cover
// kind 0). The flag bits go back into the fields they were written from. Fields no key carries keep
// their values. The discount text is cut to 15 CP932 bytes.
void ReadPrintParams(const platform::Profile& profile, settings::PrtParamData* block,
                     const std::string& prefix);

// The field each bit of the flags word stands for, bit 0 first (one table for both directions).
inline constexpr std::int32_t settings::PrtParamData::*PrintParamFlagBits[] = {
    &settings::PrtParamData::PrtArea,     &settings::PrtParamData::PrtSuryo,
    &settings::PrtParamData::PrtTani,     &settings::PrtParamData::PrtTanka,
    &settings::PrtParamData::PrtPageNo,   &settings::PrtParamData::PageNoOrder,
    &settings::PrtParamData::PrtTax,      &settings::PrtParamData::PageRange,
    &settings::PrtParamData::KosyuSelect, &settings::PrtParamData::Collate,
    &settings::PrtParamData::FitToPaper,
};

} // namespace estdata
