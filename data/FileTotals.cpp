// FileTotals: the estimate's totals read from its lines, and their copies in EstData and TreeData.
#include "data/FileTotals.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <string>

using platform::Currency;

namespace estdata {

namespace {

// The rule, once: the "_Top" line (the first, should a file hold two) and each tree row's own line.
constexpr const char* kTopLine =
    "SELECT Kingaku1, Kingaku2 FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1";
constexpr const char* kWorkTypeLines =
    "SELECT t.KosyuID, e.Tanka1, e.Tanka2 FROM TreeData t JOIN EstItem e ON e.ListID = t.KosyuID";

Currency money(const platform::db::Statement& st, int column)
{
    return st.isNull(column) ? Currency::null() : Currency::fromUnits(st.columnInt64(column));
}

} // namespace

FileTotals ReadFileTotals(platform::db::Database& db)
{
    FileTotals totals;
    {
        auto st = db.prepare(kTopLine);
        if (st.step())
            totals.estimate = TotalPair{money(st, 0), money(st, 1)};
    }
    auto st = db.prepare(kWorkTypeLines);
    while (st.step())
        totals.workTypes[static_cast<long>(st.columnInt64(0))] = TotalPair{money(st, 1), money(st, 2)};
    return totals;
}

void StoreFileTotals(platform::db::Database& db)
{
    platform::db::Transaction transaction(db);
    db.execute(std::string("UPDATE EstData SET MKin = top.Kingaku1, GKin = top.Kingaku2 FROM (") + kTopLine +
               ") AS top");
    db.execute(std::string("UPDATE TreeData SET Kingaku1 = line.Tanka1, Kingaku2 = line.Tanka2 FROM (") +
               kWorkTypeLines + ") AS line WHERE line.KosyuID = TreeData.KosyuID");
    transaction.commit();
}

} // namespace estdata
