// FileTotals: the totals of an estimate file as its lines hold them. The estimate total is the amount
// (Kingaku1/2) of the "_Top" line; a work type's total is the unit price (Tanka1/2) of its own line, the
// EstItem row whose ListID is the tree row's KosyuID (stored negated on a discount work type, as the
// TreeData column has always held it). EstData.MKin/GKin and TreeData.Kingaku1/2 are copies of these
// that editing never updates: printing reads the lines through ReadFileTotals, and saving refreshes
// the copies through StoreFileTotals, so both follow this one rule.
#pragma once

#include "platform/currency/Currency.h"

#include <map>
#include <optional>

namespace platform::db {
class Database;
}

namespace estdata {

struct TotalPair
{
    platform::Currency estimate; // side 1, ten-thousandths; null when the field is empty
    platform::Currency cost;     // side 2
};

struct FileTotals
{
    std::optional<TotalPair> estimate;   // from the "_Top" line; nullopt when the file has none
    std::map<long, TotalPair> workTypes; // by TreeData.KosyuID; only rows whose line exists
};

// Reads the totals; writes nothing.
FileTotals ReadFileTotals(platform::db::Database& db);

// Writes the totals into EstData.MKin/GKin and TreeData.Kingaku1/2 in one transaction, one UPDATE per
// table (a tree row whose line is gone, and the header of a file without "_Top", keep their values).
// Goes around the record sets: raises no modified flag and records no undo step. Throws DbException.
void StoreFileTotals(platform::db::Database& db);

} // namespace estdata
