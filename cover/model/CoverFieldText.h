// The texts a cover's linked items show: the estimate header, the company texts, the amounts and the
// date, picked by the item's LinkItemNo and shaped by its mask, width and LinkMode.
#pragma once

#include "cover/model/HCtrlData.h"
#include "data/ColumnRounding.h"
#include "data/CorpSaveConfirm.h"
#include "data/RecordsetHost.h"
#include "platform/currency/Currency.h"
#include "settings/PrtParamData.h"
#include "settings/SysSetData.h"

#include <functional>
#include <string>
#include <string_view>

namespace cover {

// What the field texts are made from, read once per load.
struct CoverFieldSnapshot
{
    std::string code, name, place, outline, remark; // the estimate header
    int year = 100, month = 1, day = 1;             // 100-01-01: no date
    platform::Currency mkin, gkin;                  // the estimate's MKin and GKin
    estdata::CorpTexts company;                     // FieldID 0-8
    settings::EstSetData settings;
    bool discountPrint = false;
    std::string discountText;
    bool taxPrint = false;
    int coverType = 0;
    bool fillFlag = false;       // LinkMode 1 items are filled
    bool companyMissing = false; // the company setting named by CorpName does not exist
};

// Reads the estimate file at path (EstData, MKin/GKin) and the company texts of settings.CorpName;
// the band's choices come from block.
CoverFieldSnapshot LoadFieldSnapshot(estdata::RecordsetHost& host, const std::string& path,
                                     const settings::EstSetData& settings,
                                     const settings::PrtParamData& block, int coverType, bool fillFlag);

// Computes the item's text from the snapshot when its LinkMode says so: true when the text was
// computed (m_Str then holds it). An amount that overflows gives its message to overflowMessage, leaves
// the text empty and the function returns the fill decision.
bool FillCoverField(HCtrlData& item, const CoverFieldSnapshot& snapshot,
                    const estdata::ColumnRounding& rounding,
                    const std::function<void(const std::string&)>& overflowMessage = {});

// The one mask rule of covers and printed forms: the value put into the mask's placeholder.
std::string ApplyMask(std::string_view mask, std::string_view value);

// The caption of an item's row in the input list: for the date (LinkItemNo 5) "<name> 西暦" or
// "<name> <era>", else the name.
std::string DateCaption(const HCtrlData& item, const settings::EstSetData& settings);

} // namespace cover
