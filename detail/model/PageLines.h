// PageLines: the page breaks of a detail list when the estimate prints every page (AllPrint 1): the
// rules drawn under the last line of each page and the line/page shown for the cursor.
#pragma once

#include <optional>

namespace detail {

// t: lines on the first page, m: lines on every later page (0: no page breaks known).
struct PageLines
{
    long first = 0;
    long perPage = 0;

    // Whether a rule is drawn under line: under line t - 1 and under every line j > t with
    // (j - t + 1) a multiple of m; never when m is 0.
    bool RuleBelow(long line) const;

    // The cursor position shown: index (shown as index + 1) and page. A line on the first page gives
    // (line, 1); a later one ((line - t) mod m, (line - t) / m + 2); nothing when m is 0.
    struct Position
    {
        long index = 0;
        long page = 0;
        bool operator==(const Position&) const = default;
    };
    std::optional<Position> CursorPosition(long line) const;
};

} // namespace detail
