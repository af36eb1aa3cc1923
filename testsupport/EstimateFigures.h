// The figure rules of an estimate, written independently of the line engine so that the builder and
// the checker of the test kit can recompute what the engine should have stored.
#pragma once

#include "platform/currency/Currency.h"
#include "settings/SysSetData.h"

namespace testsupport {

// A value rounded as a column (decimals and mode 0 truncate, 1 half up, 2 up on the first dropped
// digit); Null and Invalid count as 0.
platform::Currency RoundAsColumn(const platform::Currency& value, const settings::DigitSpec& column);
// Quantity times unit price, each rounded as its column, the product kept to six decimals and
// rounded as an amount.
platform::Currency AmountOf(const platform::Currency& quantity, const platform::Currency& unitPrice,
                            const settings::EstSetData& settings);
// A work-type line's amount: quantity rounded as a quantity times the sum of its list, which stays as
// precise as the amounts it adds up (rounded as an amount, never as a unit price), the product kept to
// six decimals and rounded as an amount.
platform::Currency WorkTypeAmountOf(const platform::Currency& quantity, const platform::Currency& sum,
                                    const settings::EstSetData& settings);

} // namespace testsupport
