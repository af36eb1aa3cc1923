// The one UTF-8 codec of the program: strict decoding one character at a time, and encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

// The code point next() gives for a byte that starts no valid UTF-8 sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// One character of a UTF-8 text: its code point and its length in bytes. An invalid byte (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value above U+10FFFF) is one
// character of length 1 with code point kInvalid.
struct Char
{
    char32_t cp;
    std::size_t len;
};

// The character that starts at byte i (i < s.size()).
Char next(std::string_view s, std::size_t i);

// Appends the UTF-8 form of cp (a valid code point).
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);

// Whether the whole text is well-formed UTF-8, as next() reads it.
bool isValid(std::string_view s);

// The code points of a text; each invalid byte becomes U+FFFD.
std::u32string decode(std::string_view s);

// The text without its last character (as next() reads characters from the start); an empty text
// stays empty. Never leaves part of a multi-byte character behind.
std::string_view dropLast(std::string_view s);

// The number of bytes of the text's first n characters (the whole text when it has n or fewer), as
// next() reads characters: where the text is cut to keep n characters.
std::size_t headSize(std::string_view s, std::size_t n);

// The text's last n characters (the whole text when it has n or fewer), as next() reads characters.
std::string_view tail(std::string_view s, std::size_t n);

} // namespace platform::utf8
