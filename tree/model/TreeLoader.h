// Reads the work-type tree of an estimate or master file: the header row, the TreeData rows with the
// sums the engine keeps on the work-type lines, and the covers.
#pragma once

#include "framework/core/FileKind.h"
#include "settings/SysSetData.h"
#include "tree/model/TreeNode.h"

#include <memory>
#include <string>

namespace platform::db {
class Database;
}

namespace tree {

// Whether LoadTree also checks that the UpperID links of the file's work types and lines run in no
// circle (the check of an open; a refresh of the tree skips it).
enum class LoopCheck { Skip, Check };

// What the tree window shows of a file, read in one go.
struct TreeSnapshot
{
    // An invisible root whose children are the root-level nodes: "概要", "[表紙]" (estimates only)
    // and the top work type, in that order.
    std::unique_ptr<TreeNode> root = std::make_unique<TreeNode>();
    framework::FileKind fileKind = framework::FileKind::Estimate;
    long topId = 0;   // ListID of the "_Top" line
    std::string code; // EstData Code, trimmed
    std::string name; // EstData Name
    long mode = 0;    // EstData Mode as found
    // With LoopCheck::Check: the file's rows loop, as HasLoopedRows tells (false when not checked).
    bool looped = false;
};

// Reads the tree of the file open as db. A master leaves out the cover node and the
// amounts. The amounts of a work type are the sums its line holds (the unit prices of the
// "_Top" line's descendants, negated back for a discount work type), so the tree always agrees with
// the figures the engine keeps; the top work type shows the "_Top" line's amounts. A row reached
// twice (a damaged file whose rows loop) is shown once. With LoopCheck::Check the load also tells
// whether the rows loop (`looped`, what HasLoopedRows answers) from what it reads anyway: the links
// of every tree row, and of "_Top" and the work types' lines, beside the parents the lines name (one
// pass over the UpperID index). Only a file with lines below something other than a work type (a
// line under a plain line, a circle) has its lines walked whole, by HasLoopedRows' query. Database
// errors propagate as DbException.
TreeSnapshot LoadTree(platform::db::Database& db, framework::FileKind fileKind,
                      LoopCheck check = LoopCheck::Skip);

// True when the UpperID links of EstItem or TreeData run in a circle (a work type whose UpperID names
// one of its own lower levels, or a row naming itself): such rows and everything below them lie
// outside the tree that "_Top" heads, so the window would not show them and a recalculation would drop
// their amounts from the total. The file is damaged. A chain that ends at a missing parent is no loop.
// Database errors propagate as DbException.
bool HasLoopedRows(platform::db::Database& db);

// The text of a work type's node: Name1 padded to 24 bytes (code page 932) and Name2, trailing blanks
// dropped; of the top work type: "[<code>] <name>".
std::string WorkTypeText(const std::string& name1, const std::string& name2);
std::string TopWorkTypeText(const std::string& code, const std::string& name);

} // namespace tree
