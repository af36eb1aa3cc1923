// Turns Jet-style filter, criteria and sort strings into SQL over one table's checked columns, with
// every literal as a bound parameter.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

struct SqlCondition
{
    std::string sql;           // an SQL expression with ? placeholders; empty for an empty input
    std::vector<Value> params; // in placeholder order
};

// Grammar (keywords case-insensitive):
//   expr      := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | predicate
//   predicate := operand [ op operand | IS [NOT] NULL | [NOT] LIKE 'pattern' ]   op: = <> < > <= >=
//   operand   := [field] | field | 'text' | "text" | number | -number | True | False | Null | ( expr )
//   sort      := field [ASC|DESC] { , field [ASC|DESC] }
// Like patterns: * any run, ? one character, [c] the character c literally. "= True" and "<> False"
// test for non-zero, "= False" and "<> True" for zero (Jet's True is -1, ours 1; both count).
// Errors: DbException 3075 (syntax, unsupported form, nesting deeper than 64), 3070 (unknown field).
class CriteriaTranslator
{
public:
    // columns: the table's columns; names are matched case-insensitively and written quoted as declared.
    explicit CriteriaTranslator(const std::vector<ColumnInfo>& columns);

    SqlCondition condition(std::string_view criteria) const;
    // "ORDER BY"-list body ("\"Order1\" ASC, \"Order2\" ASC"); empty for an empty sort.
    std::string orderBy(std::string_view sort) const;

private:
    const std::vector<ColumnInfo>& m_columns;
};

} // namespace platform::db
