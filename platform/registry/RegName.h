// Case folding of registry key and value names, so that names compare as the registry compares them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name with every lower-case letter that the registry treats as case-insensitive turned to upper
// case: ASCII, Latin-1, Greek, Cyrillic, Roman numerals (U+2170-U+217F) and full-width Latin letters.
// Everything else, invalid UTF-8 bytes included, is kept as it is. Two names are the same registry
// name exactly when their folded forms are equal.
std::string foldRegName(std::string_view name);

} // namespace platform
