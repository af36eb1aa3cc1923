/*
 * Decodes and encodes UTF-8, and cuts text at character boundaries. The decoding, checking and
 * cutting functions walk forward from the first byte with next(), so they agree on where a
 * character ends, even in malformed text. An invalid byte advances the walk by one, which keeps
 * every loop moving. The functions share no state, and the cutting ones return views or sizes into
 * the caller's text.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {

Char next(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t len;
    char32_t cp;
    char32_t min;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only values
    // beyond U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {kInvalid, 1};
    }
    if (i + len > s.size())
        return {kInvalid, 1};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return {kInvalid, 1};
        // Each continuation byte adds six bits: E6 BC A2 goes 0x6, 0x1BC, 0x6F22.
        cp = cp << 6 | (b & 0x3F);
    }
    // min catches overlong forms that the lead byte lets through: E0 80 AF gives 0x2F, below
    // 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {kInvalid, 1};
    return {cp, len};
}

void append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encode(char32_t cp)
{
    std::string out;
    append(out, cp);
    return out;
}

std::u32string decode(std::string_view s)
{
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Char c = next(s, i);
        out += c.cp == kInvalid ? U'\uFFFD' : c.cp;
        i += c.len;
    }
    return out;
}

std::string_view dropLast(std::string_view s)
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); i += next(s, i).len)
        last = i;
    return s.substr(0, last);
}

std::size_t headSize(std::string_view s, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t count = 0; count < n && i < s.size(); ++count)
        i += next(s, i).len;
    return i;
}

bool isValid(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const Char c = next(s, i);
        if (c.cp == kInvalid)
            return false;
        i += c.len;
    }
    return true;
}

std::string_view tail(std::string_view s, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += next(s, i).len)
        ++count;
    // With 5 characters and n = 2, headSize skips the first 3.
    return s.substr(headSize(s, count > n ? count - n : 0));
}

} // namespace platform::utf8
