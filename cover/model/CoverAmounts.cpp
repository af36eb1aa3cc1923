#include "cover/model/CoverAmounts.h"

namespace cover {

CoverAmounts computeCoverAmounts(const platform::Currency& estimate, bool, std::string_view, bool,
                                 const estdata::ColumnRounding&)
{
    CoverAmounts amounts;
    amounts.estimate = estimate;
    return amounts;
}

std::optional<platform::Currency> LoadEstimateTotal(estdata::RecordsetHost&, const std::string&)
{
    return std::nullopt;
}

} // namespace cover
