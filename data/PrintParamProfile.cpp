// The standard print parameters kept in the profile.
#include "data/PrintParamProfile.h"

#include "settings/BoundedText.h"

namespace estdata {

namespace {

// Stores a print parameter block as one flags integer, seven further integers and a text, and
// reads it back under the same key names. Both directions walk PrintParamFlagBits from bit 0, so
// reordering that table would change the meaning of flags already stored.
constexpr const char* kSection = "SYSTEMDATA";

} // namespace

void WritePrintParams(platform::Profile& profile, const settings::PrtParamData& block,
                      const std::string& prefix)
{
    int flags = 0;
    int bit = 0;
    for (auto field : PrintParamFlagBits) {
        // Any nonzero field counts as on and comes back as 1. PrtArea and PrtTani alone give 1 + 4
        // = 5.
        if (block.*field != 0)
            flags |= 1 << bit;
        ++bit;
    }
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_Flags", flags);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_PrtType", block.PrtType);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_PrtChk", block.PrtChk);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_PageNo", block.PageNo);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_PrintCnt", block.PrintCnt);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_StPage", block.StPage);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_EdPage", block.EdPage);
    profile.WriteProfileString(kSection, prefix + "PRTPARAM_Discount", block.Discount);
    profile.WriteProfileInt(kSection, prefix + "PRTPARAM_HyosiMode", block.HyosiMode);
}

void ReadPrintParams(const platform::Profile& profile, settings::PrtParamData* block,
                     const std::string& prefix)
{
    // The default 2 has only bit 1 set, so a missing key turns PrtSuryo on and the other ten
    // fields off.
    int flags = profile.GetProfileInt(kSection, prefix + "PRTPARAM_Flags", 2);
    int bit = 0;
    for (auto field : PrintParamFlagBits) {
        block->*field = (flags >> bit) & 1;
        ++bit;
    }
    block->PrtType = profile.GetProfileInt(kSection, prefix + "PRTPARAM_PrtType", 1);
    block->PrtChk = profile.GetProfileInt(kSection, prefix + "PRTPARAM_PrtChk", 0);
    block->PageNo = profile.GetProfileInt(kSection, prefix + "PRTPARAM_PageNo", 1);
    block->PrintCnt = profile.GetProfileInt(kSection, prefix + "PRTPARAM_PrintCnt", 1);
    block->StPage = profile.GetProfileInt(kSection, prefix + "PRTPARAM_StPage", 1);
    block->EdPage = profile.GetProfileInt(kSection, prefix + "PRTPARAM_EdPage", 32767);
    block->HyosiMode = profile.GetProfileInt(kSection, prefix + "PRTPARAM_HyosiMode", 0);
    // The cut happens on reading because the profile can hold a longer text than the block allows;
    // the default "0" passes unchanged.
    block->Discount =
        settings::CutToCp932Bytes(profile.GetProfileString(kSection, prefix + "PRTPARAM_Discount", "0"),
                                  settings::PrtParamData::kDiscountBytes);
}

} // namespace estdata
