// LineNumbering: marks and running numbers of printed lines.
#include "print/model/LineNumbering.h"

#include "data/EstItemData.h"

#include <algorithm>
#include <array>

namespace print {

namespace {

constexpr std::array<std::string_view, 26> kCapitals{"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                     "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                     "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::array<std::string_view, 26> kSmall{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                  "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                  "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 45> kKana{"ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ",
                                                 "ｽ", "ｾ", "ｿ", "ﾀ", "ﾁ", "ﾂ", "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ",
                                                 "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ", "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ﾔ",
                                                 "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾝ"};

} // namespace

void LineNumbering::FormatLetterSeq(const std::string_view* alphabet, int size, long n, std::string& out)
{
    std::string letters;
    while (n >= 1) {
        const long a = n - 1;
        letters.insert(0, alphabet[a % size]);
        if (a < size)
            break;
        n = a / size;
    }
    out.insert(0, letters);
}

std::string LineNumbering::SequenceText(int kind, long n)
{
    std::string out;
    switch (kind) {
    case 0:
        FormatLetterSeq(kCapitals.data(), static_cast<int>(kCapitals.size()), n, out);
        break;
    case 1:
        FormatLetterSeq(kSmall.data(), static_cast<int>(kSmall.size()), n, out);
        break;
    case 3:
        FormatLetterSeq(kKana.data(), static_cast<int>(kKana.size()), n, out);
        break;
    default:
        out = std::to_string(n);
        break;
    }
    return out;
}

bool LineNumbering::ApplyFormat(const std::string& format, const std::string& sequence, std::string& mark)
{
    const auto q = format.find('?');
    if (q == std::string::npos)
        return false;
    mark = format.substr(0, q) + sequence + format.substr(q + 1);
    return true;
}

long LineNumbering::FlagsInForce(const CEstPrtData& page, const settings::EstSetData& settings)
{
    return (page.m_printFlags & kUseEstimateSettings) ? settings.LineNoFlag : page.m_printFlags;
}

int LineNumbering::NumberPrintLine(CEstPrtData& page, const settings::EstSetData& settings, int level,
                                   CEstItemData& line, std::unordered_map<long, PrintNodeMark>& marks)
{
    const bool leadsDown = line.m_LowerCode == "Yes";
    const bool own = (page.m_printFlags & kUseEstimateSettings) == 0;
    const long flags = FlagsInForce(page, settings);
    std::string format;
    int kind = 0;
    int placement = 0;
    if (own) {
        format = page.m_markFormat;
        kind = page.m_markStyle & 0xFF;
        placement = page.m_markStyle >> 8;
    } else {
        const settings::LineNoRow& row =
            settings.LineNoStr[static_cast<std::size_t>(std::clamp(level, 0, 2))];
        format = row.Text.str();
        kind = row.Flag;
        placement = row.Data;
    }

    int value = 0;
    if (flags & kMarkLowerLines) {
        if (leadsDown) {
            std::string mark;
            if (ApplyFormat(format, SequenceText(kind, page.m_markCounter1), mark)) {
                line.m_Kigou = mark;
                value = placement;
                ++page.m_markCounter1;
            }
        } else if (flags & kNumberOtherLines) {
            line.m_Kigou = std::to_string(page.m_markCounter2);
            value = placement;
            ++page.m_markCounter2;
        } else {
            line.m_Kigou.clear();
        }
    }
    if (leadsDown)
        marks[line.m_ListID] = {line.m_Kigou, value};
    return value;
}

} // namespace print
