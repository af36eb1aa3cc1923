// What the print dialog and the output dialog compute without a window: their titles, the values a
// master file or the simple-estimate mode forces, the grand total with discount and tax, the form
// texts, the covers an estimate offers, and the range check of their number fields.
#pragma once

#include "data/PrinterCatalog.h"
#include "data/PrinterSettings.h"
#include "framework/core/FileKind.h"
#include "platform/currency/Currency.h"
#include "print/model/PrintSelection.h"
#include "settings/PrtParamData.h"
#include "settings/SysSetData.h"

#include <optional>
#include <string>

namespace print {

// "見積印刷設定 [E-1]:事務所改修", "原本 工種印刷プレビュー設定 [M]:名 (上 下)" ...: the prefix by
// file kind ("見積"/"原本", with " 工種" when started for one work type), the mode, ":簡易 " for an
// estimate in simple mode, the code and name, the work type's caption in brackets.
std::string PrintDialogTitle(framework::FileKind fileKind, bool preview, bool simpleMode,
                             const std::string& code, const std::string& name,
                             const std::string& workTypeCaption);
// "ＣＳＶ形式で保存[E-1]:事務所改修" / "ＰＤＦ形式で保存:簡易 [E-1]:…".
std::string OutputDialogTitle(bool pdf, framework::FileKind fileKind, bool simpleMode,
                              const std::string& code, const std::string& name);

// A master file prints whole lines, both form kinds, every line and no covers.
void ForceMasterParams(settings::PrtParamData& params);
// The simple-estimate mode prints every line and no tax.
void ForceSimpleParams(settings::PrtParamData& params);
// What a CSV or PDF export takes whatever its dialog shows, in the export's own job only (the
// window's parameters keep the print's): page numbers only in a PDF and counted in output order, one
// copy, no scaling, no covers.
void ForceOutputParams(settings::PrtParamData& params, bool pdf);

// The grand total the covers print: the estimate total, less the discount when PrtDiscount is 1
// (rounded as an amount), plus the tax when PrtTax is 1 (the rate of the settings, rounded to the
// amount decimals by the tax rounding). Texts with thousands separators; the tax text is empty when
// PrtTax is 0. Throws CCalcException when a figure overflows the amount column (no message shown).
struct GrandTotal
{
    std::string tax;
    std::string total;
};
GrandTotal ComputeGrandTotal(const settings::EstSetData& settings, const platform::Currency& estimateTotal,
                             const settings::PrtParamData& params);
// The discount text as the block keeps it: the number without separators ("0" when empty).
std::string DiscountForBlock(const std::string& fieldText);

// "A4" (paper 9), "B5" (13), empty for any other paper; "縦" for orientation 1, else "横".
std::string FormSizeName(int paperSize);
std::string FormOrientationName(int orientation);

// The paper of a printer as the print dialogs show it ("A4", "B5 (JIS)", "A3", "ﾕｰｻﾞｰ定義ｻｲｽﾞ",
// "用紙 <code>"), and whether the catalogue still offers a printer of that name.
std::string PrinterPaperName(const estdata::PrinterSettings& printer);
bool PrinterExists(const estdata::PrinterCatalog& catalog, const std::string& name);
// Whether the printer's paper and orientation are those of the form (formSize a standard paper code,
// formOrient 1 portrait or 2 landscape); a form of another paper (the continuous stationery) is
// taken as it is.
bool PrinterFitsForm(const estdata::PrinterSettings& printer, int formSize, int formOrient);

// What the covers of a selection allow: which kinds exist, whether one is marked for printing and the
// kind of the last marked one (-1 none), and whether each kind has its standard cover.
struct CoverState
{
    bool hasEstimateCover = false;
    bool hasInvoiceCover = false;
    bool coverMarked = false;
    int markedKind = -1;
    bool standardEstimate = false;
    bool standardInvoice = false;
};
CoverState CoverStateOf(const PrintSelection& selection);

// The range message of an integer field ("1 から 32767 までの整数を入力してください。"), and the check.
std::string IntegerRangeMessage(int lower, int upper);
inline bool InRange(int value, int lower, int upper)
{
    return value >= lower && value <= upper;
}

} // namespace print
