// The SVG files of this folder, compiled in.
#pragma once

#include <string_view>

namespace icons {

// The bytes of the embedded file with this name; empty when unknown.
std::string_view embeddedFile(std::string_view name);

} // namespace icons
