// What the tree window reads and writes in the file besides building the tree: the root row of an
// empty EstItem table, the expand state, the print flags, and the recalculation request of Mode.
#pragma once

#include "framework/core/FileKind.h"
#include "tree/model/TreeNode.h"

#include <string>

namespace platform::db {
class Database;
}

namespace tree {

class EstTreeModel;

// Adds the root row "_Top" (NextID 0, PreviousID 0, UpperID 0, LowerCode "0000") when EstItem holds no
// row at all; true when it was added (the caller raises the file's modified flag).
bool EnsureTopRow(platform::db::Database& db);

// Writes the expand state of a work type (TreeData Flags bit 0x1 of its row) or of the cover node (bit
// 0x2 of the "_Top" row) without raising the modified flag: the state reaches the user's file with
// the next save, and expanding alone never makes closing ask. Other nodes write nothing.
void SaveExpandState(platform::db::Database& db, const TreeNode& node, bool expanded);

// Copies the print flags kept with the nodes into TreeData.PrintFlag (bit 0x40) and
// HyosiTable.FormFlag (bits 0x40, 0x80), writing only rows whose value changes; true when any row
// changed (the caller raises the modified flag).
bool SaveTreeState(platform::db::Database& db, const EstTreeModel& model);

// The header row's Mode. Returns whether the file asks for one whole-estimate recalculation now (an
// estimate whose Mode has bit 0x1); such a request stays in the file until ClearRecalcRequest, which
// the caller runs only after the recalculation succeeded (one that failed and was put back is asked
// for again at the next open). Any other Mode that is not 0 is set to 0 here. changed tells whether
// Mode was written (the caller raises the modified flag).
bool TakeRecalcRequest(platform::db::Database& db, framework::FileKind fileKind, bool* changed);

// Sets the header row's Mode to 0 when it is not; true when it was written.
bool ClearRecalcRequest(platform::db::Database& db);

} // namespace tree
