// Text files compiled into the program (SQL seeds, the first-run profile file).
#pragma once

#include <string_view>

namespace res {

// The bytes of the embedded file with this name (for example "EstData.sql"); empty when unknown.
std::string_view embeddedFile(std::string_view name);

} // namespace res
