/*
 * Quotes SQL identifiers and compares names byte by byte, folding only A to Z, so that results
 * never depend on the locale.
 */
#include "platform/db/SqlNames.h"

namespace platform::db {

namespace {
char lowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string quotedName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // A quote inside the name is written twice: a"b becomes "a""b", so it cannot end the
        // identifier early.
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerChar(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    return true;
}

} // namespace platform::db
