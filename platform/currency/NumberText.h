// Rounding and display formatting of number texts (amounts, quantities, unit prices), and the
// CP932-safe substring helpers used by the edit fields. Window-free; computed in exact decimal.
#pragma once

#include "platform/currency/Currency.h"

#include <string>
#include <string_view>

// Number texts: an optional '-', digits, an optional '.' and digits; ',' groups thousands. Input is
// read like the C library's atof in the C locale (leading blanks skipped, the longest leading number
// taken, anything after it ignored, no number at all reads as 0); no locale or floating-point mode
// is involved anywhere.
//
// Threshold: 9 truncates; 5 rounds half up; 0 rounds up when the dropped part is 0.1 or more of the
// last kept unit; any other t rounds up when the dropped part is t/10 or more (a t above 9 never
// rounds up, a negative t always does). Rounding works on the magnitude, so it is symmetric around 0.
// The estimate's rounding modes 0 (truncate), 1 (half up) and 2 (up) use the thresholds 9, 5, 0.
//
// Digit position (digitPos): 0 means no rounding; -(d + 1) keeps d decimals (-1 whole units, -3 two
// decimals); a positive k rounds to a multiple of 10^k.
//
// The dropped part is judged at twelve decimals of the scaled value, rounded half away from zero at
// the thirteenth (what printing it with twelve decimals gives): 0.0999999999999 counts as 0.1.

// `value` rounded at `digitPos` by `threshold`. Invalid when the result leaves the Currency range;
// a Null or Invalid value is returned unchanged.
platform::Currency RoundAtDigit(const platform::Currency& value, int digitPos, int threshold);

// The number read from `number` (see above), rounded at `digitPos` by `threshold`, written with '.'
// and only its significant decimals ("1.3", "1200", "-5"); a zero result is always "0", never "-0".
// digitPos 0 returns `number` unchanged.
std::string RoundNumberText(std::string_view number, int digitPos, int threshold);

// Format flags of FormatNumber.
enum : unsigned {
    kFormatPadZeroDecimals = 1, // pad the decimals with '0' (otherwise with spaces)
    kFormatPadZeroLeft = 2,     // pad on the left with '0' (otherwise with spaces)
    kFormatSeparators = 4,      // insert thousands separators
};

// Display text of `value`: an empty value is returned unchanged; otherwise the trimmed value rounded
// to `decimals` by `threshold`, optionally grouped, its decimals padded to `decimals` places with
// '0' or spaces (an integer with decimals 2 and no flag 1 ends in three spaces, keeping right-aligned
// columns lined up). With `width` 0 or more the text is padded on the left to `width` characters,
// and a longer text becomes "E"; width -1 pads nothing.
std::string FormatNumber(std::string_view value, int width, int decimals, int threshold, unsigned flags);

// The trimmed number with ',' between groups of three integer digits; the sign and the fraction are
// left as they are ("-123456.789" -> "-123,456.789").
std::string InsertThousandsSeparators(std::string_view number);

// `text` trimmed of blanks, with every ',' removed.
std::string RemoveSeparators(std::string_view text);

// The first `n` CP932 bytes of `text` (UTF-8), one byte fewer when the cut would split a double-byte
// character; a shorter text is returned whole, a negative `n` gives "".
std::string LeftMbcs(std::string_view text, int n);

// The characters lying wholly inside CP932 bytes [start, start + count) of `text` (UTF-8): a start on
// the trail byte of a double-byte character moves past it, and a character cut at the end is left
// out. count -1 means to the end (other negative counts give ""); a start at or beyond the end
// gives ""; a negative start counts as 0.
std::string MidMbcs(std::string_view text, int start, int count = -1);
