// Writes an estimate file from a readable description of its work types and lines, with every sum,
// range link and tree row in place, for tests and benchmarks of the line engine.
#pragma once

#include "settings/SysSetData.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace testsupport {

struct BuiltEstimate
{
    std::string path;
    long topId = 0;                  // ListID of the "_Top" line
    std::map<std::string, long> ids; // ListID by line name (the first line of a name)
    std::map<long, long> order1;     // Order1 by ListID
    std::map<long, long> upper;      // UpperID by ListID

    // ListID of the named line; throws std::out_of_range for an unknown name.
    long id(const std::string& name) const { return ids.at(name); }
};

// Description: one row per line, indented two spaces per level below the top list:
//   W <name> [key=value ...]   a work type; its lines follow one level deeper
//   L <name> [key=value ...]   a detail line
// Keys: q, q2 quantity; p, p2 unit price (estimate, cost side); a, a2 typed amount (sets the
// amount-input bit of the side); m the LineFlag1 mark (1 annotation, 2/3 sub-subtotal start/end,
// 4/14/5 unit-price start/line/end, 6 discount); pb=1 page break; k1, k2 category letters.
// Blank rows and rows starting with '#' are skipped. Names are single words (no blanks).
//
// The file is made from the template at path (replacing an existing one); ListIDs are given in
// row order from 1 ("_Top"). Amounts, range ends, work-type lines and "_Top" are computed with the
// figure rules of EstimateFigures.h and `settings` (whose digits are also written to the header
// row). The totals' copies in EstData (MKin, GKin) and TreeData (Kingaku1/2) are 0, as in a file the
// program made and edited but has not saved. A malformed description throws std::invalid_argument
// naming the row.
BuiltEstimate BuildEstimate(const std::filesystem::path& path, std::string_view description,
                            const settings::EstSetData& settings = settings::EstSetData());

// Gives the estimate at path the print form a file the program makes has: B5 landscape of the
// standard form group, its pages numbered "? 頁".
void UseNewFilesForm(const std::filesystem::path& path);

// Adds the TreeData row of work-type line listId (as the detail view does for a new work type).
void AddTreeDataRow(const std::filesystem::path& path, long listId);

// Leaves the file at path as a writer killed in the middle of a transaction leaves it: the file holds
// pages of the transaction (it empties EstData, renames every line "未確定" and adds a table Filler),
// and the journal beside it holds what the file had at its last commit.
void LeaveKilledWritersJournal(const std::filesystem::path& path);

} // namespace testsupport
