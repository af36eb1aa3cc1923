// The find of the detail-line view: the program-wide find state and the search over the lines of one
// work type. The text is matched in C++ (a literal part of the field, ASCII letters in either case),
// never built into SQL.
#pragma once

#include <string>

namespace platform::db {
class Database;
}

namespace tools {

struct ListFindData
{
    enum Column : int { Name = 1, Specification = 2, Unit = 4, Remarks = 8 };

    int searched = 0;     // 1 once a search was confirmed in the dialog: F3 and Shift+F3 may run
    std::string filePath; // the estimate file searched
    long listId = -1;     // UpperID of the lines searched
    long startLine = 0;   // Order1 of the cursor line; the search starts after (before) it
    int columns = Name;   // Column bits
    std::string text;     // the text searched for (UTF-8)
    int direction = 1;    // 0 upward, 1 downward
    long resultLine = -1; // Order1 of the line found, -1 when none
};

// Order1 of the first line of list data.listId after data.startLine (downward) or before it (upward)
// whose chosen columns (both rows: Name1/Name2, Type1/Type2, Tani1/Tani2, Bikou1/Bikou2) contain the
// text; -1 when none, when no column is chosen or the text is empty. Never wraps around. A start line
// past the last line finds the last match upward and nothing downward.
long FindListLine(platform::db::Database& db, const ListFindData& data);

// Whether `field` contains `text`, ASCII letters compared without case.
bool ContainsText(const std::string& field, const std::string& text);

} // namespace tools
