// Code page 932 (Shift-JIS, Microsoft variant) helpers for texts kept as UTF-8: byte lengths,
// cutting without splitting a character, conversion to and from CP932 bytes, half/full width.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every length, count and position below is in CP932 bytes unless it says otherwise: ASCII and
// half-width katakana take 1 byte, every other CP932 character (kanji, kana, full-width forms,
// NEC and IBM extensions, user-defined area) takes 2.
//
// Characters without a CP932 form (emoji, "𠮷", accented Latin letters...) are replaced by the
// substitute '?' (0x3F) when encoded, and so count as 1 byte everywhere. An invalid UTF-8 byte
// counts as one such character. The cutting functions keep the original UTF-8 of the characters
// they keep; they never change or drop anything but whole characters at the ends.
//
// Both Unicode forms of the characters that Unicode mappings disagree on encode to the same
// CP932 code: U+301C and U+FF5E to 0x8160, U+2212 and U+FF0D to 0x817C, U+2016 and U+2225 to
// 0x8161, U+2014 and U+2015 to 0x815C, U+00A2/U+FFE0, U+00A3/U+FFE1, U+00AC/U+FFE2 to 0x8191,
// 0x8192, 0x81CA, and U+00A5 (yen sign) as well as '\' to 0x5C. Decoding always gives the
// Microsoft form: U+FF5E, U+FF0D, U+2225, U+2015, U+FFE0, U+FFE1, U+FFE2 and '\' (U+005C).
//
// The functions are thread-safe. The conversion tables are built from the system's iconv
// ("CP932") once, at the first call; when iconv has no CP932 converter that first call throws
// std::runtime_error.
namespace platform::cp932 {

// The substitute byte written for a character that has no CP932 form.
inline constexpr char kSubstitute = '?';

// UTF-8 to CP932 bytes. Unrepresentable characters and invalid UTF-8 bytes become kSubstitute;
// *lossy (when given) is set to whether that happened.
std::string fromUtf8(std::string_view utf8, bool* lossy = nullptr);

// UTF-8 to CP932 bytes, or nothing when any character has no CP932 form (or the UTF-8 is invalid).
std::optional<std::string> fromUtf8Strict(std::string_view utf8);

// CP932 bytes to UTF-8. Every invalid byte becomes U+FFFD; a lead byte with a trail byte that
// together name no character becomes one U+FFFD for the pair. The result is always valid UTF-8.
std::string toUtf8(std::string_view cp932);

// Length of the text in CP932 bytes, equal to fromUtf8(utf8).size().
std::size_t byteLength(std::string_view utf8);

// True when every character has a CP932 form (and the UTF-8 is valid).
bool isRepresentable(std::string_view utf8);

// The longest leading part of the text whose CP932 length is at most nBytes. A double-byte
// character that would straddle the limit is left out.
std::string left(std::string_view utf8, std::size_t nBytes);

// The characters that lie wholly inside CP932 bytes [startByte, startByte + nBytes): a character
// that begins before startByte (startByte falls on its trail byte) or ends after the range is
// left out. A start at or beyond the end gives an empty text.
std::string mid(std::string_view utf8, std::size_t startByte, std::size_t nBytes);

// The characters that begin at or after startByte, to the end of the text.
std::string mid(std::string_view utf8, std::size_t startByte);

// Whether a byte of CP932 text is a lead byte (0x81-0x9F, 0xE0-0xFC) that starts a double-byte
// character. For code that works on CP932 bytes (file formats, PDF text).
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Full-width forms to half-width ones: full-width ASCII (U+FF01-U+FF5E) and the full-width space
// to ASCII, U+2212 to '-', U+301C to '~'; katakana and hiragana to half-width katakana, with a
// voiced kana split into its base and ﾞ or ﾟ ("ガ" and "が" to "ｶﾞ", "パ" to "ﾊﾟ", "ヴ" to "ｳﾞ");
// the kana punctuation 。「」、・ー゛゜ to ｡｢｣､･ｰﾞﾟ. Characters without a half-width form
// ("ヰ", "ヶ", kanji) stay as they are.
std::string toHalfWidth(std::string_view utf8);

// Half-width forms to full-width ones: ASCII 0x21-0x7E to U+FF01-U+FF5E, space to U+3000,
// half-width katakana to katakana. A kana followed by ﾞ or ﾟ becomes the one voiced character
// when there is one ("ｶﾞ" to "ガ", "ﾊﾟ" to "パ", "ｳﾞ" to "ヴ"); otherwise the mark becomes ゛ or ゜.
// Control characters and characters that are already full-width stay as they are.
std::string toFullWidth(std::string_view utf8);

} // namespace platform::cp932
