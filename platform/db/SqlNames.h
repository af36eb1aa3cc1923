// Names in SQL text: quoting identifiers and comparing names without case as Jet did (ASCII only).
#pragma once

#include <string>
#include <string_view>

namespace platform::db {

// The name as a quoted SQL identifier, inner quotes doubled: Order -> "Order".
std::string quotedName(std::string_view name);
// ASCII letters lowered; other bytes (UTF-8 included) unchanged.
std::string lowerAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace platform::db
