// The cover masters and layout names: the listing of the master dialog, the name checks, and creating,
// deleting, renaming and copying layouts.
#pragma once

#include "cover/model/CoverClipText.h"
#include "data/RecordsetHost.h"

#include <optional>
#include <string>
#include <vector>

namespace cover {

struct LayoutEntry
{
    std::string name;
    int type = 0;
    bool operator==(const LayoutEntry&) const = default;
};

// The layouts of formDb as the master dialog lists them. Mode 0: the masters (the part of each name
// before its first "_"; names without "_" skipped; one entry per master, compared case-insensitively;
// types 0 and 1 only unless developer). Modes 1 and 2: the whole names.
std::vector<LayoutEntry> ListLayouts(estdata::RecordsetHost& host, const std::string& formDb, int mode,
                                     bool developer);
// "見積書", "請求書", "帳票" by type.
std::string TypeCaption(int type);

enum class NameProblem { None, Empty, Underscore, Exists };
struct NameCheck
{
    NameProblem problem = NameProblem::None;
    std::string name; // the typed name with "'" replaced by "’"
};

NameCheck CheckNewCoverName(estdata::RecordsetHost& host, const std::string& path, std::string typed,
                            bool refuseUnderscore);
// A layout of that name exists in path (compared case-insensitively).
bool LayoutExists(estdata::RecordsetHost& host, const std::string& path, const std::string& name);

// Adds an empty master. False (nothing written) when a layout of that name exists.
bool CreateMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name);
// Deletes the master's layouts (name and "name_*") and their items in one transaction.
bool DeleteMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name);
// Renames the master and its "oldName_*" layouts; false when the new name exists.
bool RenameMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& oldName,
                  const std::string& newName);

struct CopyLayoutOptions
{
    bool keepMstPath = true;      // false: the copy's MstPath is empty
    bool clearFormFlag80 = false; // clear FormFlag 0x80 on the copy
};
// Copies the layout srcName of srcPath under newName into dstPath (the row and its items, one
// transaction). The new TableID, or nullopt when the source is missing.
std::optional<long> CopyLayout(estdata::RecordsetHost& host, const std::string& srcPath,
                               const std::string& srcName, const std::string& dstPath,
                               const std::string& newName, CopyLayoutOptions options = {});
// Copies the items of srcTableId into dstTableId, only when the destination has no items.
bool CopyCoverCells(estdata::RecordsetHost& host, const std::string& srcPath, long srcTableId,
                    const std::string& dstPath, long dstTableId);

// True when the reference names an existing file that opens read-only as an SQLite database with a
// HyosiTable holding the name. Nothing is written.
bool IsCoverSource(const CoverClipText& clip);

} // namespace cover
