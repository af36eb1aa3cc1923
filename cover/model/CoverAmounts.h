// The amounts a cover shows: the estimate total, the discount, the tax and the total with tax, computed
// exactly with the estimate's amount digits and rounding.
#pragma once

#include "data/ColumnRounding.h"
#include "data/RecordsetHost.h"
#include "platform/currency/Currency.h"

#include <optional>
#include <string>
#include <string_view>

namespace cover {

struct CoverAmounts
{
    platform::Currency estimate, discount, tax, total;
    std::string estimateText, taxText, totalText; // formatted as the amount column shows them
    std::string taxLabel;                         // "税額 10%"
};

// base = estimate - discount (the discount text read as a figure and rounded as an amount, when
// discountOn); tax = base x rate / 100 rounded with the amount digits and the tax rounding mode;
// total = base + tax when taxOn, else base. taxText is empty when tax is off. A figure longer than an
// amount may be throws estdata::CCalcException.
CoverAmounts computeCoverAmounts(const platform::Currency& estimate, bool discountOn,
                                 std::string_view discountText, bool taxOn,
                                 const estdata::ColumnRounding& rounding);

// The estimate's total (Kingaku1 of the "_Top" row of the estimate file at path); nullopt when the
// row is missing.
std::optional<platform::Currency> LoadEstimateTotal(estdata::RecordsetHost& host, const std::string& path);

} // namespace cover
