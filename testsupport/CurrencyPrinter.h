// Currency values in test failures as their decimal text ("Null" and "Invalid" for the others).
#pragma once

#include "platform/currency/Currency.h"

#include <ostream>

namespace platform {
inline void PrintTo(const Currency& value, std::ostream* out)
{
    *out << (value.isValid()                            ? value.format()
             : value.status() == Currency::Status::Null ? "Null"
                                                        : "Invalid");
}
} // namespace platform
