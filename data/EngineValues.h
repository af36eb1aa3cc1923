// Small value rules shared by the parts of the line engine.
#pragma once

#include "platform/currency/Currency.h"

namespace estdata {

// A Null or Invalid figure counts as 0 in every sum and comparison of the engine.
inline platform::Currency orZero(const platform::Currency& value)
{
    return value.isValid() ? value : platform::Currency();
}

} // namespace estdata
