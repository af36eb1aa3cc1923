// LineNumbering: the marks printed in the No. column: lettered or numbered marks for the lines that
// lead to a lower work type (from a format whose "?" stands for the sequence), plain running numbers
// for the other lines, by the work type's own settings or the estimate's settings of its level.
#pragma once

#include "print/model/EstPrtInfo.h"
#include "settings/SysSetData.h"

#include <string>
#include <string_view>
#include <unordered_map>

class CEstItemData;

namespace print {

class LineNumbering
{
public:
    // PrintFlag / LineNoFlag bits.
    static constexpr long kMarkLowerLines = 0x100;   // mark the lines that lead to a lower work type
    static constexpr long kNumberOtherLines = 0x200; // number the other lines
    static constexpr long kUseEstimateSettings = 0x400;

    // Mark kinds: 0 capital letters, 1 small letters, 2 digits, 3 half-width katakana (ｱｲｳ...).
    // The sequence text of n (from 1): digits for kind 2 and for kinds the settings never give.
    static std::string SequenceText(int kind, long n);
    // Bijective letters of n (n from 1) over the alphabet's characters, prepended to out: with A-Z
    // 1 A, 26 Z, 27 AA, 703 AAA.
    static void FormatLetterSeq(const std::string_view* alphabet, int size, long n, std::string& out);
    // The format with its first "?" replaced by the sequence text; nullopt-like empty result with
    // false when the format has no "?".
    static bool ApplyFormat(const std::string& format, const std::string& sequence, std::string& mark);

    // Numbers one line of the page's work type: writes its Kigou (or leaves it) and returns its
    // placement (0 when none was given); advances the page's counters. level is the work type's level in
    // the selection (for the estimate's per-level settings; levels below 2 use the row of level 2).
    // A line leading down leaves its mark and placement in marks under its ListID for the lower work
    // type's name line.
    static int NumberPrintLine(CEstPrtData& page, const settings::EstSetData& settings, int level,
                               CEstItemData& line, std::unordered_map<long, PrintNodeMark>& marks);
    // The numbering bits in force for the page's work type (its PrintFlag, or the estimate's
    // LineNoFlag when the work type uses the estimate's settings).
    static long FlagsInForce(const CEstPrtData& page, const settings::EstSetData& settings);
};

} // namespace print
