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

// The estimate (code 1) or cost (code 2) total of a linked item, before its mask: the amount format,
// empty for zero. On a cover page the estimate total is in full width between "￥" and "-" and the
// cost total in half width; on a form page both are in half width. The cover window and the printed
// cover both take their texts from here.
std::string TotalFieldText(int code, const platform::Currency& value, const settings::EstSetData& settings,
                           bool coverPage);

// The text of an amount item (codes 18 to 21) of the cover window and of paper, its mask applied (for
// codes 20 and 21 the mask is already the tax caption). The base is the estimate total, less the
// discount when discountPrint (the discount text read as a figure, separators removed; the difference
// rounded as an amount). The tax is base x rate, exact, written with the amount decimals by the tax
// rounding mode (TaxMarume) and with separators. 18: base, plus the tax only when taxPrint, in full
// width (empty for zero), into the mask. 19: the tax alone, whether it is printed or not, into the mask;
// 20 and 21: the tax into the caption (ApplyTaxCaption); an empty mask gives an empty text. Only the
// figures a code uses are checked: an overflow throws CCalcException (after the rounding's report).
std::string AmountFieldText(int code, const std::string& mask, const platform::Currency& estimate,
                            bool discountPrint, std::string_view discountText, bool taxPrint,
                            const estdata::ColumnRounding& rounding);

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
