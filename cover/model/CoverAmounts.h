// The amounts a cover shows: the estimate total, the discount, the tax and the total with tax, computed
// exactly with the estimate's amount digits and rounding.
#pragma once

#include "data/ColumnRounding.h"
#include "data/RecordsetHost.h"
#include "platform/currency/Currency.h"

#include <optional>
#include <string>
#include <string_view>

namespace settings {
struct EstSetData;
}

namespace cover {

struct CoverAmounts
{
    platform::Currency estimate; // as given
    platform::Currency discount; // the discount taken off (0 when the discount is off)
    platform::Currency tax;      // the tax on the discounted amount, computed whether tax is on or not
    platform::Currency total;    // estimate - discount, + tax when tax is on
    std::string estimateText;    // the estimate in the amount format
    std::string taxText;         // the tax in the amount format; empty when tax is off
    std::string totalText;       // the total in the amount format
    std::string taxLabel;        // "税額 10%"
};

// base = estimate - discount (the discount text, separators removed, rounded as an amount, when
// discountOn); tax = base x rate / 100, exact, rounded to the amount decimals by the tax rounding mode
// (TaxMarume), not the amount mode; total = base + tax when taxOn, else base. Every figure is checked
// against the amount column: one longer than 13 characters calls the rounding's report and throws
// CCalcException (AmountOverflow).
CoverAmounts computeCoverAmounts(const platform::Currency& estimate, bool discountOn,
                                 std::string_view discountText, bool taxOn,
                                 const estdata::ColumnRounding& rounding);

// An amount as the cover band and the cover fields show it: the amount column's decimals, rounded by
// the amount mode, with thousands separators ("110,000"). A zero gives "0".
std::string CoverAmountText(const platform::Currency& value, const settings::EstSetData& settings);

// The estimate's total: the amount (Kingaku1) of the "_Top" line of the estimate file at path, read
// as printing reads it; nullopt when the file has no "_Top" line.
std::optional<platform::Currency> LoadEstimateTotal(estdata::RecordsetHost& host, const std::string& path);

} // namespace cover
