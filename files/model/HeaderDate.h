// The creation date of an estimate as its header dialogs show and take it: typed in a field with the
// template "9999年99月99日", as a Western year or as a year of the Japanese era (the settings'
// NengoInfo: era type 0 and its year offset), with year 100, month 1, day 1 standing for "no date".
#pragma once

#include "settings/SysSetData.h"

#include <chrono>
#include <optional>
#include <string>

namespace files {

struct HeaderDate
{
    int year = 100;
    int month = 1;
    int day = 1;

    bool operator==(const HeaderDate&) const = default;
};

// The marker of an estimate without a date.
inline constexpr HeaderDate kNoDate{100, 1, 1};

// Era years are shown when the settings' era type is 0.
bool ShowsEraYears(const settings::NengoInfo& era);

// "%4d%2d%2d" of the date (" 100 1 1" for no date): the text the dialogs are handed.
std::string DateDigits(const HeaderDate& date);

// The eight positions the date field shows: the year (minus the era offset when era years are shown;
// a date before the era gets a negative era year), month and day, "%4d%2d%2d"; eight blanks for no
// date.
std::string DateFieldDigits(const HeaderDate& date, const settings::NengoInfo& era);

enum class DateFieldError { None, Invalid };

// Reads the date field's text: year in characters 0-3, month in 5-6, day in 8-9 (characters, not
// bytes: the field's separators are "年" and "月"). A field holding only blanks and separators is no
// date (never shifted by the era offset); otherwise the year is taken as an era year when era years
// are shown (then it may carry a minus sign). nullopt when that is not a valid calendar date with a year from
// 1 to 9999.
std::optional<HeaderDate> ParseDateField(const std::u32string& text, const settings::NengoInfo& era);
std::optional<HeaderDate> ParseDateField(const std::string& utf8, const settings::NengoInfo& era);

// The message of an invalid date in the mode the settings show.
const char* InvalidDateText(const settings::NengoInfo& era);

// Conversions of the header's Date field (midnight of that day). The zero date of a header that never
// had a date (1899-12-30) reads as kNoDate, as print shows it.
std::chrono::sys_seconds ToFileDate(const HeaderDate& date);
HeaderDate FromFileDate(std::chrono::sys_seconds date);

// "%4d年%2d月%2d日": how a source file's date is shown in the new-file wizard.
std::string SourceDateText(const HeaderDate& date);

} // namespace files
