// What the print and output dialogs compute.
#include "print/model/PrintDialogLogic.h"

#include "data/ColumnRounding.h"
#include "data/CurrencyHelpers.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Format.h"
#include "settings/RoundingMode.h"

#include <algorithm>

namespace print {

namespace {

// Computes what the print and output dialogs show and what a job takes from them, without touching
// a window. The title functions share one identity text, the Force functions overwrite parameters
// in place, and ComputeGrandTotal turns the estimate total into printed texts. The remaining
// functions answer questions about forms, printers and covers. No state is kept between calls, so
// each result depends on the arguments alone.
platform::Currency parsed(const std::string& text)
{
    platform::Currency c;
    TextToCurrency(c, RemoveSeparators(text));
    return c;
}

std::string estimateIdentity(const std::string& code, const std::string& name)
{
    return platform::Format("[%s]:%s", code.c_str(), name.c_str());
}

} // namespace

std::string PrintDialogTitle(framework::FileKind fileKind, bool preview, bool simpleMode,
                             const std::string& code, const std::string& name,
                             const std::string& workTypeCaption)
{
    std::string title = fileKind == framework::FileKind::Master ? "原本" : "見積";
    if (!workTypeCaption.empty())
        title += " 工種";
    // Both mode texts end in a space, which parts them from either ":簡易 " or the bracketed code
    // that follows.
    title += preview ? "印刷プレビュー設定 " : "印刷設定 ";
    if (fileKind == framework::FileKind::Estimate && simpleMode)
        title += ":簡易 ";
    title += estimateIdentity(code, name);
    if (!workTypeCaption.empty())
        title += " (" + workTypeCaption + ")";
    return title;
}

std::string OutputDialogTitle(bool pdf, framework::FileKind fileKind, bool simpleMode,
                              const std::string& code, const std::string& name)
{
    std::string title = pdf ? "ＰＤＦ形式で保存" : "ＣＳＶ形式で保存";
    if (fileKind == framework::FileKind::Estimate && simpleMode)
        title += ":簡易 ";
    return title + estimateIdentity(code, name);
}

void ForceMasterParams(settings::PrtParamData& params)
{
    params.PrtArea = 0;
    params.PrtType = 0;
    params.PrtChk = 2;
    params.PrtHyosi = 0;
}

void ForceSimpleParams(settings::PrtParamData& params)
{
    params.PrtTax = 0;
    params.PrtChk = 2;
}

void ForceOutputParams(settings::PrtParamData& params, bool pdf)
{
    // Only a CSV loses its page numbers here; a PDF keeps the setting it came with.
    if (!pdf)
        params.PrtPageNo = 0;
    params.PageNoOrder = 1;
    params.PrintCnt = 1;
    params.FitToPaper = 0;
    params.PrtHyosi = 0;
    params.HyosiMode = -1;
}

GrandTotal ComputeGrandTotal(const settings::EstSetData& settings, const platform::Currency& estimateTotal,
                             const settings::PrtParamData& params)
{
    const estdata::ColumnRounding rounding(settings);
    const int decimals = settings.Kingaku.MKeta;
    platform::Currency total = estimateTotal;
    // The discount comes off before the tax is computed, so the tax applies to the reduced amount:
    // 100,000 less 5,000 at a rate of 0.1 is taxed 9,500, not 10,000.
    if (params.PrtDiscount == 1) {
        const platform::Currency discount = rounding.round(parsed(params.Discount), estdata::Column::Amount);
        total = rounding.difference(total, discount, estdata::Column::Amount);
    }
    GrandTotal out;
    if (params.PrtTax == 1) {
        // The factor turns a percentage into a fraction: with units of 1/10000, a Tax of 10
        // becomes 1000 units, which is 0.1.
        const platform::Currency rate =
            platform::Currency::fromUnits(static_cast<std::int64_t>(settings.Tax) * 100);
        // The product keeps six decimals so that the tax rounding of the settings, applied in the
        // next step, still sees the fraction. An invalid product counts as a tax of 0.
        const platform::Decimal6 tax =
            platform::Decimal6::product(total, rate, 6, platform::Rounding::HalfAwayFromZero);
        const std::string plain = FormatNumber(tax.isValid() ? tax.format() : std::string("0"), -1, decimals,
                                               settings::RoundingThreshold(settings.TaxMarume), 0);
        rounding.checkText(plain, estdata::Column::Amount);
        out.tax = InsertThousandsSeparators(plain);
        // Adds the rounded tax text, not the raw product, so that the printed tax and the printed
        // total agree.
        total = rounding.sum(total, parsed(plain), estdata::Column::Amount);
    }
    out.total = FormatNumber(CurrencyToText(total), -1, decimals,
                             settings::RoundingThreshold(settings.Kingaku.Marume), kFormatSeparators);
    return out;
}

std::string DiscountForBlock(const std::string& fieldText)
{
    const std::string plain = RemoveSeparators(fieldText);
    // A text made up of separators alone is empty by now and becomes "0" as well.
    return plain.empty() ? std::string("0") : plain;
}

std::string FormSizeName(int paperSize)
{
    return paperSize == 9 ? "A4" : paperSize == 13 ? "B5" : "";
}

std::string FormOrientationName(int orientation)
{
    return orientation == 1 ? "縦" : "横";
}

std::string PrinterPaperName(const estdata::PrinterSettings& printer)
{
    switch (printer.paperSize) {
    case estdata::kPaperA4:
        return "A4";
    case estdata::kPaperJisB5:
        return "B5 (JIS)";
    case estdata::kPaperA3:
        return "A3";
    case estdata::kPaperUser:
        return "ﾕｰｻﾞｰ定義ｻｲｽﾞ";
    default:
        return platform::Format("用紙 %d", printer.paperSize);
    }
}

bool PrinterFitsForm(const estdata::PrinterSettings& printer, int formSize, int formOrient)
{
    // Tested first, so a form on non-standard paper fits whatever the printer's paper and
    // orientation are.
    if (!estdata::IsStandardPaper(formSize))
        return true;
    // Any formOrient other than 1 is compared as landscape (2).
    return printer.paperSize == formSize && printer.orientation == (formOrient == 1 ? 1 : 2);
}

bool PrinterExists(const estdata::PrinterCatalog& catalog, const std::string& name)
{
    // Held in a local so that begin and end belong to the same list.
    const std::vector<std::string> names = catalog.printerNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

CoverState CoverStateOf(const PrintSelection& selection)
{
    CoverState state;
    for (const SelectionNode& node : selection.nodes()) {
        if (node.kind != SelectionNode::Kind::Cover)
            continue;
        (node.coverKind == 0 ? state.hasEstimateCover : state.hasInvoiceCover) = true;
        // Later nodes overwrite earlier ones: with a marked estimate cover followed by a marked
        // invoice cover, markedKind ends as 1.
        if (node.marked) {
            state.coverMarked = true;
            state.markedKind = node.coverKind;
        }
        if (node.standard)
            (node.coverKind == 0 ? state.standardEstimate : state.standardInvoice) = true;
    }
    return state;
}

std::string IntegerRangeMessage(int lower, int upper)
{
    return platform::Format("%d から %d までの整数を入力してください。", lower, upper);
}

} // namespace print
