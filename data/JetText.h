// Quoting of names embedded in Jet filter and criteria strings.
#pragma once

#include <string>
#include <string_view>

namespace estdata {

// The text as a Jet string literal: in single quotes with every single quote doubled, so that the
// literal stays one literal whatever the text holds ("O'Brien" -> "'O''Brien'").
std::string JetQuote(std::string_view text);

} // namespace estdata
