/*
 * Searches the lines of one work type outward from a start line and returns the Order1 of the
 * first match. The SQL narrows and orders the rows by direction; ContainsText then tests the
 * chosen columns in C++.
 */
#include "tools/model/ListFind.h"

#include "platform/db/Database.h"

#include <algorithm>
#include <cctype>

namespace tools {

namespace {

// Bytes outside A-Z pass unchanged, so multibyte UTF-8 text is compared exactly.
char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool ContainsText(const std::string& field, const std::string& text)
{
    // std::search would find an empty text in any field.
    if (text.empty())
        return false;
    return std::search(field.begin(), field.end(), text.begin(), text.end(),
                       [](char a, char b) { return fold(a) == fold(b); }) != field.end();
}

long FindListLine(platform::db::Database& db, const ListFindData& data)
{
    if (data.text.empty() || (data.columns & 0xF) == 0)
        return -1;
    const bool down = data.direction != 0;
    // The strict comparison leaves out the start line itself, so repeating from a found line moves
    // on.
    auto statement =
        db.prepare(std::string("SELECT Order1, Name1, Name2, Type1, Type2, Tani1, Tani2, Bikou1, Bikou2"
                               " FROM EstItem WHERE UpperID = ?1 AND Order1 ") +
                   (down ? "> ?2 ORDER BY Order1, Order2" : "< ?2 ORDER BY Order1 DESC, Order2 DESC"));
    statement.bindAll({data.listId, data.startLine});
    long found = -1;
    while (found < 0 && statement.step()) {
        for (int bit = 0; bit < 4; ++bit) {
            if (!(data.columns & (1 << bit)))
                continue;
            // Each bit covers two adjacent columns of the SELECT: bit 2 (Unit) gives 5 and 6,
            // Tani1 and Tani2.
            const int first = 1 + bit * 2;
            for (int c : {first, first + 1})
                if (!statement.isNull(c) && ContainsText(statement.columnText(c), data.text)) {
                    found = static_cast<long>(statement.columnInt64(0));
                    break;
                }
            // The break above leaves just the pair loop; this one ends the column loop.
            if (found >= 0)
                break;
        }
    }
    statement.reset();
    return found;
}

} // namespace tools
