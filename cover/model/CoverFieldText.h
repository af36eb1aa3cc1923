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

// What the field texts are made from, read once per load (LoadFieldSnapshot) or filled by the caller.
struct CoverFieldSnapshot
{
    std::string code, name, place, outline, remark; // the estimate header
    int year = 100, month = 1, day = 1;             // the creation date; 100-01-01: none
    platform::Currency mkin, gkin;                  // the estimate's estimate and cost totals
    estdata::CorpTexts company;                     // the company texts by FieldID 0-8
    settings::EstSetData settings;                  // era, tax rate and captions, amount digits
    bool discountPrint = false;                     // the band's 値引印刷
    std::string discountText;                       // the band's discount amount
    bool taxPrint = false;                          // the band's 消費税印刷
    int coverType = 0;                              // HyosiTable.Type: 0 estimate cover, else invoice
    bool fillFlag = false;                          // the cover was just made: LinkMode 1 items are filled
    bool companyMissing = false; // no company setting of settings.CorpName (company texts empty)
};

// Reads the header of the estimate file at path (EstData), its totals as printing reads them (the
// "_Top" line, not the copies in EstData that only a save brings up to date), and the company texts of
// settings.CorpName; the band's choices come from block (PrtDiscount, Discount, PrtTax). Writes
// nothing. Database errors propagate as DbException.
CoverFieldSnapshot LoadFieldSnapshot(estdata::RecordsetHost& host, const std::string& path,
                                     const settings::EstSetData& settings,
                                     const settings::PrtParamData& block, int coverType, bool fillFlag);

// Computes the item's text when its LinkMode says so and returns true (m_Str then holds the text,
// possibly unchanged); false leaves the item as it was. LinkMode: 0 never, 1 when the snapshot's fill
// flag is set, 2 while the text is blank (a mask input item showing its bare mask counts as blank),
// 3 always. The text of LinkItemNo 1-21 and 69 comes from the snapshot (masked, input items cut to
// StrLength CP932 bytes); 68 and 70 are never filled; any other code shows the Mask. Codes 20 and 21
// make the item's Mask the tax caption first. rounding is on the snapshot's settings (and reports
// nothing itself): an overflowing amount of codes 18-21 gives the engine's message to overflowMessage,
// leaves the text empty and returns true.
bool FillCoverField(HCtrlData& item, const CoverFieldSnapshot& snapshot,
                    const estdata::ColumnRounding& rounding,
                    const std::function<void(const std::string&)>& overflowMessage = {});

// The one mask rule of covers and printed forms: an empty mask gives the value; otherwise the value
// replaces the first "?" of the mask that does not start a "??" (a mask without one gives the mask),
// and every run of "?" left in the result becomes one "?" ("??印 ?" with "A" gives "?印 A").
std::string ApplyMask(std::string_view mask, std::string_view value);

// A tax caption with the tax put in: the caption's half-width "?" by ApplyMask; a caption without
// one uses its first full-width "？" that is not doubled as the place, and the tax goes there in
// full-width characters (the caption settings tell users to type "？"). A caption with neither
// gives the caption unchanged.
std::string ApplyTaxCaption(std::string_view caption, std::string_view taxText);

// The text a mask input field shows with nothing typed (the blank in every input position).
std::string EmptyMaskText(const HCtrlData& item);

// The caption of an item's row in the input list: the date item (LinkItemNo 5) shows "<name> 西暦"
// when the estimate shows Western years, else "<name> <era>"; any other item its name.
std::string DateCaption(const HCtrlData& item, const settings::EstSetData& settings);

} // namespace cover
