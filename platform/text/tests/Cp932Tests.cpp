// Encoding, decoding, byte lengths, cuts and width conversion of the CP932 helpers.
#include "platform/text/Cp932.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cp932 = platform::cp932;

namespace {

// Uppercase hex of the bytes, which makes failures readable. The loop variable is unsigned char
// because a negative char would be widened to an int and print as FFFFFFE6 instead of E6.
std::string hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

// A pair of UTF-8 and CP932 texts. The encoding test stores hex digits in cp932Hex, while the
// decoding test stores the raw bytes there.
struct EncodeCase
{
    const char* utf8;
    const char* cp932Hex;
};

TEST(Cp932, EncodesEveryKindOfCharacterWithItsByteLength)
{
    const EncodeCase cases[] = {
        {"A", "41"},    {"~", "7E"},    {"漢", "8ABF"}, {"ア", "8341"}, {"　", "8140"}, {"ｶ", "B6"},
        {"ﾟ", "DF"},    {"①", "8740"},  {"㈱", "878A"}, {"髙", "FBFC"}, {"纊", "FA5C"}, {"ⅰ", "FA40"},
        {"〜", "8160"}, {"～", "8160"}, {"−", "817C"},  {"－", "817C"}, {"‖", "8161"},  {"∥", "8161"},
        {"—", "815C"},  {"―", "815C"},  {"¢", "8191"},  {"￠", "8191"}, {"£", "8192"},  {"￡", "8192"},
        {"¬", "81CA"},  {"￢", "81CA"}, {"¥", "5C"},    {"\\", "5C"},   {"￥", "818F"}, {"A漢ｶ", "418ABFB6"},
        {"", ""},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Starts with the opposite of the expected value, so the check below also proves that the
        // call writes the flag.
        bool lossy = true;
        const std::string bytes = cp932::fromUtf8(c.utf8, &lossy);
        EXPECT_EQ(hex(bytes), c.cp932Hex);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(cp932::fromUtf8Strict(c.utf8), bytes);
        EXPECT_TRUE(cp932::isRepresentable(c.utf8));
        EXPECT_EQ(cp932::byteLength(c.utf8), bytes.size());
    }
}

TEST(Cp932, CharactersWithoutCp932FormBecomeOneSubstituteByte)
{
    const std::vector<std::string> cases = {
        "𠮷", "😀", "é", "\xFF", "\xE6\xBC", "\xED\xA0\x80" /* surrogate */, "\xC0\xAF" /* overlong */,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(hex(text));
        bool lossy = false;
        const std::string bytes = cp932::fromUtf8("a" + text + "b", &lossy);
        EXPECT_TRUE(lossy);
        // An invalid sequence counts one substitute per byte that cannot start a character.
        EXPECT_EQ(bytes.front(), 'a');
        EXPECT_EQ(bytes.back(), 'b');
        // Searching from index 1 skips the 'a'; the first byte that is not '?' must then be the
        // closing 'b', so nothing else may stand between them.
        EXPECT_EQ(bytes.find_first_not_of('?', 1), bytes.size() - 1);
        EXPECT_EQ(cp932::byteLength("a" + text + "b"), bytes.size());
        EXPECT_FALSE(cp932::fromUtf8Strict(text).has_value());
        EXPECT_FALSE(cp932::isRepresentable(text));
    }
    EXPECT_EQ(cp932::fromUtf8("a𠮷😀b"), "a??b");
    // The first character counts 1 as a substitute and the two others 2 each.
    EXPECT_EQ(cp932::byteLength("𠮷野家"), 5u);
}

TEST(Cp932, DecodesToOneFixedFormAndMarksInvalidBytes)
{
    // The last rows separate two kinds of bad pair. 0x0A and 0x7F can't be trail bytes, so only
    // the lead byte is replaced and they survive as characters. 0x40 can be one, so the unassigned
    // pair 85 40 gives a single U+FFFD. The "B" after it is a separate literal because it would
    // otherwise be read as part of the hex escape.
    const EncodeCase cases[] = {
        // {expected UTF-8, CP932 bytes}
        {"～", "\x81\x60"},
        {"－", "\x81\x7C"},
        {"∥", "\x81\x61"},
        {"―", "\x81\x5C"},
        {"￠", "\x81\x91"},
        {"￡", "\x81\x92"},
        {"￢", "\x81\xCA"},
        {"\\", "\x5C"},
        {"①", "\x87\x40"},
        {"髙", "\xFB\xFC"},
        {"ⅰ", "\xEE\xEF"},
        {"ｶﾞ", "\xB6\xDE"},
        {"\xEE\x80\x80", "\xF0\x40"}, // user-defined area to the private use area
        {"�", "\x80"},
        {"�", "\xA0"},
        {"�", "\xFD"},
        {"A�", "A\x81"},
        {"�\n", "\x81\x0A"},
        {"�B", "\x85\x40"
               "B"},
        {"漢�\x7F", "\x8A\xBF\x81\x7F"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(cp932::toUtf8(c.cp932Hex), c.utf8);
    }
}

TEST(Cp932, EveryCodeDecodesToACharacterThatEncodesToTheSameCharacter)
{
    int valid = 0;
    for (unsigned code = 0; code < 0x10000; ++code) {
        std::string bytes;
        // Codes below 0x100 are tried as one byte, the others as high byte then low byte. A high
        // byte that is no lead byte gives two single-byte characters: 0x4142 is the text "AB" and
        // is checked and counted too.
        if (code < 0x100) {
            if (cp932::isLeadByte(static_cast<unsigned char>(code)))
                continue;
            bytes = std::string(1, static_cast<char>(code));
        } else {
            bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        }
        const std::string utf8 = cp932::toUtf8(bytes);
        // These are the UTF-8 bytes of U+FFFD, so codes that don't decode are passed over.
        if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
            continue;
        ++valid;
        const auto again = cp932::fromUtf8Strict(utf8);
        ASSERT_TRUE(again.has_value()) << std::hex << code;
        // NEC and IBM duplicates encode to one of their codes; the character must survive.
        ASSERT_EQ(cp932::toUtf8(*again), utf8) << std::hex << code;
        // A duplicate may come back as another code, but its length has to stay the same or byte
        // positions would shift.
        ASSERT_EQ(again->size(), bytes.size()) << std::hex << code;
    }
    // Without this floor, a decoder that answered U+FFFD to everything would pass, because no
    // assertion in the loop would be reached.
    EXPECT_GT(valid, 9000);
}

// Reference for cutting: a mixed text as characters with their CP932 widths.
struct SizedChar
{
    std::string utf8;
    std::size_t width;
};

// The widths add up to 13 bytes. "𠮷" takes four bytes in UTF-8 but has width 1, as it counts as a
// substitute; the cuts must still return it unchanged.
const std::vector<SizedChar> kMixed = {
    {"A", 1}, {"漢", 2}, {"ｶ", 1}, {"①", 2}, {"𠮷", 1}, {"B", 1}, {"字", 2}, {"ﾞ", 1}, {"髙", 2},
};

TEST(Cp932, CuttingNeverSplitsACharacter)
{
    std::string text;
    std::size_t total = 0;
    for (const SizedChar& p : kMixed) {
        text += p.utf8;
        total += p.width;
    }
    // The widths in the table must agree with byteLength, or the expected cuts below would be
    // computed from wrong positions.
    ASSERT_EQ(cp932::byteLength(text), total);

    // Expected: the characters whose bytes lie wholly inside [first, last).
    auto expected = [&](std::size_t first, std::size_t last) {
        std::string out;
        std::size_t pos = 0;
        for (const SizedChar& p : kMixed) {
            // For the range [2, 6), "漢" begins at 1 and is left out, "ｶ" at 3 is kept, and "①" at
            // 4 ends exactly at 6 and is kept.
            if (pos >= first && pos + p.width <= last)
                out += p.utf8;
            pos += p.width;
        }
        return out;
    };
    // Going two bytes past the end covers starts and limits beyond the text as well as each
    // position inside it.
    for (std::size_t n = 0; n <= total + 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cp932::left(text, n), expected(0, n));
        EXPECT_EQ(cp932::mid(text, n), expected(n, SIZE_MAX));
        for (std::size_t count = 0; count <= total + 2; ++count)
            EXPECT_EQ(cp932::mid(text, n, count), expected(n, n + count)) << "count " << count;
    }
    // "字" would end at byte 4, past the limit, so only 2 of the 3 bytes are used.
    EXPECT_EQ(cp932::left("漢字", 3), "漢");
    // 0x889F: a trail byte with a lead-byte value must not shorten the cut.
    EXPECT_EQ(cp932::left("亜亜", 2), "亜");
    EXPECT_EQ(cp932::mid("亜亜", 2, 2), "亜");
    // Byte 1 is the trail byte of "漢", so that character is dropped; "字" fills bytes 2 and 3,
    // inside [1, 4).
    EXPECT_EQ(cp932::mid("漢字", 1, 3), "字");
    EXPECT_EQ(cp932::mid("漢字", 1), "字");
    EXPECT_EQ(cp932::mid("漢字", 0, SIZE_MAX), "漢字");
    // A 30-character name cut into two 24-byte fields.
    const std::string name = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ";
    // Each field holds 12 double-byte characters. The name is 60 bytes long, so its last 6
    // characters fit in neither field.
    EXPECT_EQ(cp932::left(name, 24), "あいうえおかきくけこさし");
    EXPECT_EQ(cp932::mid(name, 24, 24), "すせそたちつてとなにぬね");
}

struct WidthCase
{
    const char* full;
    const char* half;
};

// Pairs in the first table must convert exactly in both directions. The two later tables hold
// cases checked in one direction only.
TEST(Cp932, ConvertsBetweenHalfAndFullWidthBothWays)
{
    const WidthCase both[] = {
        {"ガ", "ｶﾞ"},
        {"パ", "ﾊﾟ"},
        {"ヴ", "ｳﾞ"},
        {"　", " "},
        {"ＡＢｃ１２３", "ABc123"},
        {"－１，２３４．５", "-1,234.5"},
        {"ア", "ｱ"},
        {"ァッー", "ｧｯｰ"},
        {"。「」、・", "｡｢｣､･"},
        {"ヲン゛゜", "ｦﾝﾞﾟ"},
        {"ダヂヅデドバピブペポ", "ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾟﾌﾞﾍﾟﾎﾟ"},
        {"漢字", "漢字"},
        {"ヰヶ", "ヰヶ"},
        {"～＼", "~\\"},
        {"", ""},
    };
    for (const WidthCase& c : both) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(cp932::toHalfWidth(c.full), c.half);
        EXPECT_EQ(cp932::toFullWidth(c.half), c.full);
    }
    // Hiragana goes to the same half-width kana as katakana, so "ｶﾞ" can't lead back to "が". The
    // literals are split after \xFF because the letter A would count as another hex digit; the
    // invalid byte itself must pass through unchanged.
    const WidthCase toHalfOnly[] = {
        {"がぱぁん", "ｶﾞﾊﾟｧﾝ"},
        {"−〜", "-~"},
        {"\xFF"
         "Ａ",
         "\xFF"
         "A"},
    };
    for (const WidthCase& c : toHalfOnly)
        EXPECT_EQ(cp932::toHalfWidth(c.full), c.half) << c.full;
    // "ｱﾞ" and "ｶﾟ" have no single voiced character, so the mark stays separate, as does a mark
    // with no kana before it.
    const WidthCase toFullOnly[] = {
        {"ア゛", "ｱﾞ"}, {"゛", "ﾞ"}, {"カ゜", "ｶﾟ"}, {"\t\n", "\t\n"}, {"ガ", "ガ"},
    };
    for (const WidthCase& c : toFullOnly)
        EXPECT_EQ(cp932::toFullWidth(c.half), c.full) << c.half;
}

TEST(Cp932, WidthConversionsGiveRepresentableText)
{
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c;
    const std::string full = cp932::toFullWidth(ascii);
    EXPECT_TRUE(cp932::isRepresentable(full));
    // The 95 printable characters, space included, each become a double-byte character: 190 bytes.
    EXPECT_EQ(cp932::byteLength(full), 2 * ascii.size());
    EXPECT_EQ(cp932::toHalfWidth(full), ascii);

    // The half-width katakana block in code order, 63 characters of one byte. The marks come last,
    // after "ﾝ", which has no voiced form, so nothing merges and the full-width text keeps 63
    // characters.
    const std::string kana = "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
    ASSERT_EQ(cp932::byteLength(kana), 63u);
    const std::string fullKana = cp932::toFullWidth(kana);
    EXPECT_TRUE(cp932::isRepresentable(fullKana));
    EXPECT_EQ(cp932::byteLength(fullKana), 2 * 63u);
    EXPECT_EQ(cp932::toHalfWidth(fullKana), kana);
}

} // namespace
