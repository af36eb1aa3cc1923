// The cover's amounts: discount, tax and total, exact in decimal.
#include "cover/model/CoverAmounts.h"

#include "data/BoundRecordset.h"
#include "data/CurrencyHelpers.h"
#include "data/FileTotals.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"

using estdata::Column;
using platform::Currency;

namespace cover {

// Works out a cover's figures in one pass: the discounted base, the tax on that base, the total,
// and last the texts made from them. The rounding object supplies the settings too, so the column
// rules and the tax rate come from the same estimate. LoadEstimateTotal reads an estimate's amount
// from its file, and CoverAmountText formats a figure without changing the stored value.
CoverAmounts computeCoverAmounts(const Currency& estimate, bool discountOn, std::string_view discountText,
                                 bool taxOn, const estdata::ColumnRounding& rounding)
{
    const settings::EstSetData& settings = rounding.settings();
    CoverAmounts amounts;
    amounts.estimate = estimate;
    Currency base = estimate;
    if (discountOn) {
        const std::string rounded = rounding.roundText(RemoveSeparators(discountText), Column::Amount);
        TextToCurrency(amounts.discount, rounded);
        // A discount that gives no valid amount counts as zero, so the base is then the estimate
        // less nothing.
        if (!amounts.discount.isValid())
            amounts.discount = Currency();
        base = rounding.difference(estimate, amounts.discount, Column::Amount);
    }

    // The product of a four-decimal amount and a two-decimal rate is exact at six decimals; it is
    // rounded once, as a text, so the tax mode's threshold judges the whole dropped part.
    const Currency rate = Currency::fromUnits(static_cast<std::int64_t>(settings.Tax) * 100);
    // A Tax of 10 becomes 1000 units, which is 0.1000, so a base of 1234.5 gives 123.45 here,
    // still unrounded. An invalid product is taken as "0" below.
    const platform::Decimal6 product = platform::Decimal6::product(base, rate, platform::Decimal6::Decimals,
                                                                   platform::Rounding::HalfAwayFromZero);
    const std::string taxFigure = RoundNumberText(product.isValid() ? product.format() : std::string("0"),
                                                  -(rounding.decimals(Column::Amount) + 1),
                                                  settings::RoundingThreshold(settings.TaxMarume));
    // Runs with tax off as well, so a tax that is too long throws even when the cover would not
    // show it.
    rounding.checkText(taxFigure, Column::Amount);
    TextToCurrency(amounts.tax, taxFigure);

    amounts.total = taxOn ? rounding.sum(base, amounts.tax, Column::Amount) : base;
    amounts.estimateText = CoverAmountText(estimate, settings);
    amounts.taxText = taxOn ? CoverAmountText(amounts.tax, settings) : std::string();
    amounts.totalText = CoverAmountText(amounts.total, settings);
    amounts.taxLabel = "税額 " + std::to_string(settings.Tax) + "%";
    return amounts;
}

std::string CoverAmountText(const Currency& value, const settings::EstSetData& settings)
{
    return FormatNumber(CurrencyToText(value), -1, settings.Kingaku.MKeta,
                        settings::RoundingThreshold(settings.Kingaku.Marume), kFormatSeparators);
}

std::optional<Currency> LoadEstimateTotal(estdata::RecordsetHost&, const std::string& path)
{
    const auto db = estdata::BoundRecordset::openDatabase(path, true);
    const estdata::FileTotals totals = estdata::ReadFileTotals(*db);
    // A file without the line is told apart from one whose total is zero, which returns a value.
    if (!totals.estimate)
        return std::nullopt;
    return totals.estimate->estimate;
}

} // namespace cover
