// The UTF-8 codec: valid characters of every length, and each kind of invalid byte as one character.
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace utf8 = platform::utf8;

TEST(Utf8, DecodesValidAndInvalidBytesOneCharacterAtATime)
{
    struct Case
    {
        std::string_view text;
        char32_t cp;
        std::size_t len;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", U'é', 2},
        {"\xE4\xBA\x9C", U'亜', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\x80", utf8::kInvalid, 1},             // stray continuation byte
        {"\xC0\xAF", utf8::kInvalid, 1},         // overlong
        {"\xE0\x80\xAF", utf8::kInvalid, 1},     // overlong three-byte form
        {"\xED\xA0\x80", utf8::kInvalid, 1},     // surrogate
        {"\xF4\x90\x80\x80", utf8::kInvalid, 1}, // above U+10FFFF
        {"\xE4\xBA", utf8::kInvalid, 1},         // cut at the end
        {"\xE4"
         "A"
         "\x9C",
         utf8::kInvalid, 1}, // continuation missing
    };
    for (const Case& c : cases) {
        const utf8::Char ch = utf8::next(c.text, 0);
        EXPECT_EQ(ch.cp, c.cp) << c.text;
        EXPECT_EQ(ch.len, c.len) << c.text;
        if (c.cp != utf8::kInvalid) {
            EXPECT_EQ(utf8::encode(c.cp), c.text);
        }
    }
    EXPECT_EQ(utf8::decode("a\xFF\xE4\xBA\x9C"), U"a\uFFFD亜");
}

TEST(Utf8, DropLastRemovesOneWholeCharacter)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"a", ""},
        {"ab", "a"},
        {"\xEF\xBD\xB1\xEF\xBD\xB2", "\xEF\xBD\xB1"}, // ｱｲ -> ｱ
        {"x\xF0\x9F\x98\x80", "x"},
        {"a\xE4\xBA", "a\xE4"}, // a cut sequence is two invalid one-byte characters
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(utf8::dropLast(text), expected) << text;
}

TEST(Utf8, HeadAndTailCountWholeCharacters)
{
    struct Case
    {
        std::string_view text;
        std::size_t n;
        std::string_view head; // the first n characters
        std::string_view tail; // the last n characters
    };
    const Case cases[] = {
        {"", 3, "", ""},
        {"abc", 0, "", ""},
        {"abc", 2, "ab", "bc"},
        {"abc", 5, "abc", "abc"},
        {"\xEF\xBD\xB1\xE4\xBA\x9C"
         "b",
         2, "\xEF\xBD\xB1\xE4\xBA\x9C",
         "\xE4\xBA\x9C"
         "b"}, // ｱ亜b
        {"x\xF0\x9F\x98\x80", 1, "x", "\xF0\x9F\x98\x80"},
        // Each invalid byte is a character of its own, as next() reads it.
        {"\xE4\xBA"
         "a",
         1, "\xE4", "a"},
        {"a\x80\x80", 2, "a\x80", "\x80\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.substr(0, utf8::headSize(c.text, c.n)), c.head) << c.text << " " << c.n;
        EXPECT_EQ(utf8::tail(c.text, c.n), c.tail) << c.text << " " << c.n;
    }
}
