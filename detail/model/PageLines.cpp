// Page breaks of a detail list.
#include "detail/model/PageLines.h"

namespace detail {

bool PageLines::RuleBelow(long line) const
{
    if (perPage == 0)
        return false;
    if (line == first - 1)
        return true;
    return line > first && (line - first + 1) % perPage == 0;
}

std::optional<PageLines::Position> PageLines::CursorPosition(long line) const
{
    if (line < first)
        return Position{line, 1};
    if (perPage == 0)
        return std::nullopt;
    return Position{(line - first) % perPage, (line - first) / perPage + 2};
}

} // namespace detail
