// CP932 conversion through lookup tables built once from the system's iconv, so that the per-line
// calls (byte lengths, cuts, encoding) cost no converter round trips.
#include "platform/text/Cp932.h"

#include "platform/text/Utf8.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform::cp932 {
namespace {

constexpr std::uint16_t kNone = 0xFFFF; // no mapping (never a CP932 code, never a decode result)
using utf8::kInvalid;
// Stands in toUtf8's output for bytes that decode to nothing.
constexpr char32_t kReplacement = 0xFFFD;

// Owns one iconv descriptor, which carries conversion state; copying is deleted because two owners
// would close it twice.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        // iconv_open reports failure as (iconv_t)-1, not as null. Throwing here also keeps the
        // destructor from running on that value.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts the whole input; returns the number of output bytes or -1 when it does not convert.
    int convert(const char* in, std::size_t inLen, char* out, std::size_t outCap)
    {
        // Null arguments return the descriptor to its initial state, so an input that failed or
        // ended halfway cannot affect the next call.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t outLeft = outCap;
        // iconv advances the pointers and counts down both lengths. Input left over counts as a
        // failure too, and the output size is the capacity minus what remains.
        if (iconv(m_cd, &inPtr, &inLen, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLen != 0)
            return -1;
        return static_cast<int>(outCap - outLeft);
    }

private:
    iconv_t m_cd;
};

// Both directions as flat arrays indexed by code, 128 KiB each. The constructor asks iconv about
// one character at a time and leaves kNone wherever it gets no usable answer.
struct Tables
{
    // CP932 code (single byte 0x00-0xFF, or lead * 256 + trail) to its BMP code point.
    std::array<std::uint16_t, 0x10000> decode;
    // BMP code point to its CP932 code (a value above 0xFF is a double-byte code).
    std::array<std::uint16_t, 0x10000> encode;

    Tables()
    {
        decode.fill(kNone);
        encode.fill(kNone);
        Iconv dec("UTF-32LE", "CP932");
        Iconv enc("CP932", "UTF-32LE");
        // Shared by decodeOne and the encoding loop; each reads its result before the next
        // conversion overwrites it.
        unsigned char out[8];
        auto decodeOne = [&](const unsigned char* in, std::size_t len) -> std::uint16_t {
            int n =
                dec.convert(reinterpret_cast<const char*>(in), len, reinterpret_cast<char*>(out), sizeof out);
            // Accepts exactly one UTF-32 code point below 0x10000. A failure (-1), a sequence of
            // several code points or one beyond the BMP would not fit a 16-bit entry.
            if (n != 4 || out[2] != 0 || out[3] != 0)
                return kNone;
            // Little-endian: the code 0x82A0 gives the bytes 42 30 00 00, hence 0x3042.
            return static_cast<std::uint16_t>(out[0] | (out[1] << 8));
        };
        for (unsigned b = 0; b < 0x100; ++b) {
            unsigned char in[1] = {static_cast<unsigned char>(b)};
            // A lead byte means nothing alone, so its single-byte entry stays kNone.
            if (!isLeadByte(static_cast<unsigned char>(b)))
                decode[b] = decodeOne(in, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            // toUtf8 tests trail bytes against this same range, 0x40 to 0xFC without 0x7F; the two
            // have to stay in step.
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                decode[lead << 8 | trail] = decodeOne(in, 2);
            }
        }
        for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
            // Surrogates are not characters and have no UTF-32 form, so their entries stay kNone.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8), 0, 0};
            int n =
                enc.convert(reinterpret_cast<const char*>(in), 4, reinterpret_cast<char*>(out), sizeof out);
            // One byte is stored as it is, two as lead * 256 + trail: 82 A0 becomes 0x82A0. The -1
            // of a failed conversion matches neither case and leaves kNone.
            if (n == 1)
                encode[cp] = out[0];
            else if (n == 2)
                encode[cp] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        }
        // Both forms of the characters that Unicode mappings of Shift-JIS disagree on, whatever
        // this iconv does with them: text typed or pasted on Linux often carries the JIS forms.
        static constexpr std::pair<char32_t, std::uint16_t> kBothForms[] = {
            {0x301C, 0x8160}, {0xFF5E, 0x8160}, {0x2212, 0x817C}, {0xFF0D, 0x817C}, {0x2016, 0x8161},
            {0x2225, 0x8161}, {0x2014, 0x815C}, {0x2015, 0x815C}, {0x00A2, 0x8191}, {0xFFE0, 0x8191},
            {0x00A3, 0x8192}, {0xFFE1, 0x8192}, {0x00AC, 0x81CA}, {0xFFE2, 0x81CA}, {0x00A5, 0x005C},
        };
        // Runs after the iconv loop so that these entries win. Only encode changes: U+301C and
        // U+FF5E both give 0x8160, while decoding 0x8160 still yields the one form iconv chose.
        for (auto [cp, code] : kBothForms)
            encode[cp] = code;
    }
};

// Builds the tables on the first call; initialization of a local static is thread-safe, and the
// finished tables are const, so later calls share them without a lock. If iconv lacks a converter,
// the exception reaches the caller and the next call tries again.
const Tables& tables()
{
    static const std::unique_ptr<const Tables> s_tables = std::make_unique<const Tables>();
    return *s_tables;
}

// CP932 code of a code point, kNone when it has none.
std::uint16_t codeOf(const Tables& t, char32_t cp)
{
    // The bound check comes first because code points beyond the BMP would index past the array.
    return cp < 0x10000 ? t.encode[cp] : kNone;
}

// Bytes a character takes in CP932. One without a mapping counts as 1, so the length and cut
// functions still give it a place.
std::size_t widthOf(const Tables& t, char32_t cp)
{
    const std::uint16_t code = codeOf(t, cp);
    return code != kNone && code > 0xFF ? 2 : 1;
}

// Byte range, in the UTF-8 text, of the characters that lie wholly inside CP932 bytes [first, last).
std::string cut(std::string_view utf8, std::size_t first, std::size_t last)
{
    const Tables& t = tables();
    std::size_t pos = 0;
    // The end of the text doubles as "no start found yet"; if no character begins at or after
    // first, the range stays empty.
    std::size_t from = utf8.size();
    std::size_t to = utf8.size();
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        const std::size_t w = widthOf(t, c.cp);
        // A character straddling first is dropped whole: with first = 1, "あb" starts at "b",
        // because "あ" covers bytes 0 and 1 and the next position is 2.
        if (pos >= first && from == utf8.size())
            from = i;
        // A character that would cross last is left out, never split: "aあ" cut at 2 bytes gives
        // "a", since 1 + 2 > 2.
        if (pos + w > last) {
            to = i;
            break;
        }
        pos += w;
        i += c.len;
    }
    // Also taken when the end was reached before any start, which would make the subtraction wrap.
    if (from >= to)
        return {};
    return std::string(utf8.substr(from, to - from));
}

// Shared loop of the lenient and the strict conversion. Strict gives up at the first character
// without a code and returns before lossy is written, so a strict caller has to look at failed;
// the lenient one substitutes and goes on.
std::string encode(std::string_view utf8, bool* lossy, bool strict, bool& failed)
{
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    failed = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        i += c.len;
        const std::uint16_t code = codeOf(t, c.cp);
        if (code == kNone) {
            failed = true;
            if (strict)
                return {};
            out += kSubstitute;
        } else if (code > 0xFF) {
            // Lead byte first: 0x82A0 is written as 82 A0.
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += static_cast<char>(code);
        }
    }
    if (lossy)
        *lossy = failed;
    return out;
}

// Half-width katakana and their full-width partners. mark is 0, 0xFF9E (ﾞ) or 0xFF9F (ﾟ).
struct KanaPair
{
    char32_t half;
    char32_t mark;
    char32_t full;
};

// Every code from U+FF61 to U+FF9F needs an entry with mark 0, because toFullWidth falls back to
// it and uses the result without a null check. Voiced and semi-voiced kana have entries of their
// own, holding the base and the mark that together make one full-width character.
constexpr KanaPair kKana[] = {
    {0xFF61, 0, 0x3002},
    {0xFF62, 0, 0x300C},
    {0xFF63, 0, 0x300D},
    {0xFF64, 0, 0x3001},
    {0xFF65, 0, 0x30FB},
    {0xFF66, 0, 0x30F2},
    {0xFF67, 0, 0x30A1},
    {0xFF68, 0, 0x30A3},
    {0xFF69, 0, 0x30A5},
    {0xFF6A, 0, 0x30A7},
    {0xFF6B, 0, 0x30A9},
    {0xFF6C, 0, 0x30E3},
    {0xFF6D, 0, 0x30E5},
    {0xFF6E, 0, 0x30E7},
    {0xFF6F, 0, 0x30C3},
    {0xFF70, 0, 0x30FC},
    {0xFF71, 0, 0x30A2},
    {0xFF72, 0, 0x30A4},
    {0xFF73, 0, 0x30A6},
    {0xFF74, 0, 0x30A8},
    {0xFF75, 0, 0x30AA},
    {0xFF76, 0, 0x30AB},
    {0xFF77, 0, 0x30AD},
    {0xFF78, 0, 0x30AF},
    {0xFF79, 0, 0x30B1},
    {0xFF7A, 0, 0x30B3},
    {0xFF7B, 0, 0x30B5},
    {0xFF7C, 0, 0x30B7},
    {0xFF7D, 0, 0x30B9},
    {0xFF7E, 0, 0x30BB},
    {0xFF7F, 0, 0x30BD},
    {0xFF80, 0, 0x30BF},
    {0xFF81, 0, 0x30C1},
    {0xFF82, 0, 0x30C4},
    {0xFF83, 0, 0x30C6},
    {0xFF84, 0, 0x30C8},
    {0xFF85, 0, 0x30CA},
    {0xFF86, 0, 0x30CB},
    {0xFF87, 0, 0x30CC},
    {0xFF88, 0, 0x30CD},
    {0xFF89, 0, 0x30CE},
    {0xFF8A, 0, 0x30CF},
    {0xFF8B, 0, 0x30D2},
    {0xFF8C, 0, 0x30D5},
    {0xFF8D, 0, 0x30D8},
    {0xFF8E, 0, 0x30DB},
    {0xFF8F, 0, 0x30DE},
    {0xFF90, 0, 0x30DF},
    {0xFF91, 0, 0x30E0},
    {0xFF92, 0, 0x30E1},
    {0xFF93, 0, 0x30E2},
    {0xFF94, 0, 0x30E4},
    {0xFF95, 0, 0x30E6},
    {0xFF96, 0, 0x30E8},
    {0xFF97, 0, 0x30E9},
    {0xFF98, 0, 0x30EA},
    {0xFF99, 0, 0x30EB},
    {0xFF9A, 0, 0x30EC},
    {0xFF9B, 0, 0x30ED},
    {0xFF9C, 0, 0x30EF},
    {0xFF9D, 0, 0x30F3},
    {0xFF9E, 0, 0x309B},
    {0xFF9F, 0, 0x309C},
    // Voiced and semi-voiced kana.
    {0xFF73, 0xFF9E, 0x30F4},
    {0xFF76, 0xFF9E, 0x30AC},
    {0xFF77, 0xFF9E, 0x30AE},
    {0xFF78, 0xFF9E, 0x30B0},
    {0xFF79, 0xFF9E, 0x30B2},
    {0xFF7A, 0xFF9E, 0x30B4},
    {0xFF7B, 0xFF9E, 0x30B6},
    {0xFF7C, 0xFF9E, 0x30B8},
    {0xFF7D, 0xFF9E, 0x30BA},
    {0xFF7E, 0xFF9E, 0x30BC},
    {0xFF7F, 0xFF9E, 0x30BE},
    {0xFF80, 0xFF9E, 0x30C0},
    {0xFF81, 0xFF9E, 0x30C2},
    {0xFF82, 0xFF9E, 0x30C5},
    {0xFF83, 0xFF9E, 0x30C7},
    {0xFF84, 0xFF9E, 0x30C9},
    {0xFF8A, 0xFF9E, 0x30D0},
    {0xFF8B, 0xFF9E, 0x30D3},
    {0xFF8C, 0xFF9E, 0x30D6},
    {0xFF8D, 0xFF9E, 0x30D9},
    {0xFF8E, 0xFF9E, 0x30DC},
    {0xFF8A, 0xFF9F, 0x30D1},
    {0xFF8B, 0xFF9F, 0x30D4},
    {0xFF8C, 0xFF9F, 0x30D7},
    {0xFF8D, 0xFF9F, 0x30DA},
    {0xFF8E, 0xFF9F, 0x30DD},
};

// Null for a character with no half-width partner, such as U+30EE.
const KanaPair* kanaByFull(char32_t full)
{
    for (const KanaPair& k : kKana)
        if (k.full == full)
            return &k;
    return nullptr;
}

// A mark of 0 finds the character standing alone; null means that the pair does not combine.
const KanaPair* kanaByHalf(char32_t half, char32_t mark)
{
    for (const KanaPair& k : kKana)
        if (k.half == half && k.mark == mark)
            return &k;
    return nullptr;
}

} // namespace

std::string fromUtf8(std::string_view utf8, bool* lossy)
{
    bool failed = false;
    return encode(utf8, lossy, false, failed);
}

std::optional<std::string> fromUtf8Strict(std::string_view utf8)
{
    bool failed = false;
    std::string out = encode(utf8, nullptr, true, failed);
    if (failed)
        return std::nullopt;
    return out;
}

std::string toUtf8(std::string_view cp932)
{
    const Tables& t = tables();
    std::string out;
    // Room for double-byte text, where two bytes become three in UTF-8; half-width katakana grow
    // from one byte to three and may make the string reallocate.
    out.reserve(cp932.size() + cp932.size() / 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        std::uint16_t cp;
        if (isLeadByte(b) && i + 1 < cp932.size()) {
            const auto trail = static_cast<unsigned char>(cp932[i + 1]);
            // Both bytes are consumed only when the second can be a trail byte. Otherwise the lead
            // alone becomes U+FFFD and the next byte is read afresh, so 82 0A keeps its line feed.
            if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
                cp = t.decode[b << 8 | trail];
                i += 2;
                utf8::append(out, cp == kNone ? kReplacement : cp);
                continue;
            }
        }
        // Reached by single bytes and by a lead byte that ends the text or has no valid trail.
        cp = isLeadByte(b) ? kNone : t.decode[b];
        ++i;
        utf8::append(out, cp == kNone ? kReplacement : cp);
    }
    return out;
}

// Adds up table widths without encoding: "aあｱ" is 1 + 2 + 1 = 4.
std::size_t byteLength(std::string_view utf8)
{
    const Tables& t = tables();
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        n += widthOf(t, c.cp);
        i += c.len;
    }
    return n;
}

bool isRepresentable(std::string_view utf8)
{
    const Tables& t = tables();
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        if (codeOf(t, c.cp) == kNone)
            return false;
        i += c.len;
    }
    return true;
}

std::string left(std::string_view utf8, std::size_t nBytes)
{
    return cut(utf8, 0, nBytes);
}

std::string mid(std::string_view utf8, std::size_t startByte, std::size_t nBytes)
{
    // The end is capped because the sum could wrap: startByte 5 with nBytes SIZE_MAX would give 4,
    // an end before the start, and so an empty result.
    const std::size_t last = nBytes > SIZE_MAX - startByte ? SIZE_MAX : startByte + nBytes;
    return cut(utf8, startByte, last);
}

std::string mid(std::string_view utf8, std::size_t startByte)
{
    return cut(utf8, startByte, SIZE_MAX);
}

// Works on code points alone and needs no tables, so it also runs where iconv has no CP932.
std::string toHalfWidth(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        char32_t cp = c.cp;
        if (cp >= 0xFF01 && cp <= 0xFF5E) {
            // The full-width forms follow ASCII order at a fixed distance: U+FF21 - 0xFF01 + 0x21
            // = 0x41, "A".
            out += static_cast<char>(cp - 0xFF01 + 0x21);
        } else if (cp == 0x3000) {
            out += ' ';
        } else if (cp == 0x2212) {
            // The JIS minus, like the wave dash below, lies outside the range handled above,
            // unlike its twin U+FF0D.
            out += '-';
        } else if (cp == 0x301C) {
            out += '~';
        } else {
            // U+304C + 0x60 is U+30AC, which the table splits into U+FF76 and the mark U+FF9E.
            if (cp >= 0x3041 && cp <= 0x3093) // hiragana as the katakana of the same sound
                cp += 0x60;
            const KanaPair* k = cp == kInvalid ? nullptr : kanaByFull(cp);
            if (k) {
                utf8::append(out, k->half);
                if (k->mark)
                    utf8::append(out, k->mark);
            } else {
                // Copies the original bytes, not the shifted cp: hiragana U+308E has no half-width
                // partner as U+30EE and so stays hiragana. Invalid sequences pass through here
                // too.
                out.append(utf8.substr(i, c.len));
            }
        }
        i += c.len;
    }
    return out;
}

std::string toFullWidth(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 3);
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Char c = utf8::next(utf8, i);
        if (c.cp >= 0x21 && c.cp <= 0x7E) {
            utf8::append(out, c.cp - 0x21 + 0xFF01);
        } else if (c.cp == 0x20) {
            utf8::append(out, 0x3000);
        } else if (c.cp >= 0xFF61 && c.cp <= 0xFF9F) {
            // Looks one character ahead for a sound mark. U+FF76 U+FF9E merges into U+30AC; U+FF71
            // U+FF9E has no pair, so the mark is left for the next round and becomes U+309B.
            const KanaPair* k = nullptr;
            if (i + c.len < utf8.size()) {
                const utf8::Char next = utf8::next(utf8, i + c.len);
                if (next.cp == 0xFF9E || next.cp == 0xFF9F) {
                    k = kanaByHalf(c.cp, next.cp);
                    if (k)
                        i += next.len;
                }
            }
            if (!k)
                k = kanaByHalf(c.cp, 0);
            utf8::append(out, k->full);
        } else {
            out.append(utf8.substr(i, c.len));
        }
        // Steps over the character itself; a merged mark was already skipped above.
        i += c.len;
    }
    return out;
}

} // namespace platform::cp932
