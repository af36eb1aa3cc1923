// Quoting of names embedded in Jet filter and criteria strings.
#include "data/JetText.h"

namespace estdata {

std::string JetQuote(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

} // namespace estdata
