// Case folding of registry names over UTF-8, covering the letters a CP932 text can hold.
#include "platform/registry/RegName.h"

#include "platform/text/Utf8.h"

#include <cstdint>

namespace platform {
namespace {

char32_t upper(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0x80)
        return c;
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7))
        return c - 0x20;
    if (c == 0x00FF)
        return 0x0178;
    if (c == 0x03C2) // final sigma
        return 0x03A3;
    if ((c >= 0x03B1 && c <= 0x03C1) || (c >= 0x03C3 && c <= 0x03CB))
        return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F)
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    if (c >= 0x2170 && c <= 0x217F)
        return c - 0x10;
    if (c >= 0xFF41 && c <= 0xFF5A)
        return c - 0x20;
    return c;
}

} // namespace

std::string foldRegName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
            ++i;
            continue;
        }
        // Only two- and three-byte characters can be foldable letters; anything else (a four-byte
        // character, an invalid byte) is copied as it is.
        const utf8::Char c = utf8::next(name, i);
        if (c.cp == utf8::kInvalid || c.len == 4)
            out.append(name.substr(i, c.len));
        else
            utf8::append(out, upper(c.cp));
        i += c.len;
    }
    return out;
}

} // namespace platform
