// Creation dates of the header dialogs.
#include "files/model/HeaderDate.h"

#include "platform/text/Format.h"

#include <QString>
#include <climits>

namespace files {

namespace {

// Converts a date between the fixed-position text of an entry field, a HeaderDate with a Western
// year, and the seconds value kept in a file. Parsing cuts the text into year, month and day,
// turns an era year into a Western one and only then checks the calendar. Era years exist only in
// the field text; HeaderDate and the file value do not carry them.
constexpr int kEmpty = INT_MIN;
// Both markers lie far below -999, the lowest number four characters can hold, so they cannot
// collide with a parsed value.
constexpr int kBad = INT_MIN + 1;

// The number in text[from, from + count): blanks around it allowed, a minus sign before the digits
// when signAllowed (an era year before the era), nothing else. kEmpty when there is no digit, kBad
// when something else is there.
int digitsAt(const std::u32string& text, std::size_t from, std::size_t count, bool signAllowed = false)
{
    int value = kEmpty;
    bool negative = false;
    bool ended = false;
    for (std::size_t i = from; i < from + count; ++i) {
        // Positions past the end of the text count as blanks, so short text is read without
        // overrunning it.
        const char32_t c = i < text.size() ? text[i] : U' ';
        if (c == U' ' || c == U'_') {
            // A blank after a digit or sign closes the number: " 12" and "12 " give 12, but "1 2"
            // gives kBad.
            if (value != kEmpty || negative)
                ended = true;
            continue;
        }
        if (c == U'-' && signAllowed && value == kEmpty && !negative && !ended) {
            negative = true;
            continue;
        }
        if (c < U'0' || c > U'9' || ended)
            return kBad;
        value = (value == kEmpty ? 0 : value * 10) + static_cast<int>(c - U'0');
    }
    // A lone minus sign is an error, not an empty part, so it cannot pass for "no date".
    if (negative && value == kEmpty)
        return kBad;
    return negative ? -value : value;
}

bool validDate(int year, int month, int day)
{
    // The ranges come first because the casts below need non-negative values; ok() then rejects
    // days such as 30 February.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    return ymd.ok();
}

} // namespace

bool ShowsEraYears(const settings::NengoInfo& era)
{
    return era.EraType == 0;
}

std::string DateDigits(const HeaderDate& date)
{
    return platform::Format("%4d%2d%2d", date.year, date.month, date.day);
}

std::string DateFieldDigits(const HeaderDate& date, const settings::NengoInfo& era)
{
    if (date == kNoDate)
        return std::string(8, ' ');
    int year = date.year;
    // With an offset of 2018, 2024 becomes 6. The limit of -999 keeps the year within its four
    // positions.
    if (ShowsEraYears(era) && year - era.YearOffset >= -999)
        year -= era.YearOffset; // a date before the era shows a negative era year
    return platform::Format("%4d%2d%2d", year, date.month, date.day);
}

std::optional<HeaderDate> ParseDateField(const std::u32string& text, const settings::NengoInfo& era)
{
    const int year = digitsAt(text, 0, 4, ShowsEraYears(era));
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year == kEmpty && month == kEmpty && day == kEmpty)
        return kNoDate; // only blanks between the separators
    // An era year may be negative, so the year is compared with the markers; for month and day, <
    // 0 catches both.
    if (year == kEmpty || year == kBad || month < 0 || day < 0)
        return std::nullopt;
    const int western = ShowsEraYears(era) ? year + era.YearOffset : year;
    if (!validDate(western, month, day))
        return std::nullopt;
    return HeaderDate{western, month, day};
}

std::optional<HeaderDate> ParseDateField(const std::string& utf8, const settings::NengoInfo& era)
{
    // In UTF-8 a separator such as 年 takes three bytes; in UTF-32 it takes one position, as the
    // fixed offsets require.
    return ParseDateField(QString::fromStdString(utf8).toStdU32String(), era);
}

const char* InvalidDateText(const settings::NengoInfo& era)
{
    return ShowsEraYears(era) ? "作成日付が不正です。和暦で正しく入力してください。"
                              : "作成日付が不正です。西暦で正しく入力してください。";
}

std::chrono::sys_seconds ToFileDate(const HeaderDate& date)
{
    const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                          std::chrono::month{static_cast<unsigned>(date.month)},
                                          std::chrono::day{static_cast<unsigned>(date.day)}};
    return std::chrono::sys_seconds{std::chrono::sys_days{ymd}.time_since_epoch()};
}

HeaderDate FromFileDate(std::chrono::sys_seconds date)
{
    if (date == settings::kZeroDate)
        return kNoDate; // a header that never had a date
    // floor also goes to the earlier day before 1970, where truncation toward zero would give the
    // next day.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(date)};
    return HeaderDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string SourceDateText(const HeaderDate& date)
{
    return platform::Format("%4d年%2d月%2d日", date.year, date.month, date.day);
}

} // namespace files
