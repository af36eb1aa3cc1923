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
// The list's type column: 0 "見積書表紙", 1 "請求書表紙", 2 "見積･原価ﾌｫｰﾑ", else empty.
std::string TypeCaption(int type);

enum class NameProblem { None, Empty, Underscore, Exists };
struct NameCheck
{
    NameProblem problem = NameProblem::None;
    std::string name; // the typed name with "'" replaced by "’"
};

// The name a new cover (or pasted or renamed layout) may take in path: Empty for an empty name,
// Underscore for a name with "_" when refuseUnderscore (estimate covers: "_" separates a master's
// name from its paper), Exists when path has a layout of the name; "'" is replaced by "’" first.
NameCheck CheckNewCoverName(estdata::RecordsetHost& host, const std::string& path, std::string typed,
                            bool refuseUnderscore);
// A layout of that name exists in path (compared case-insensitively).
bool LayoutExists(estdata::RecordsetHost& host, const std::string& path, const std::string& name);

// Adds an empty master row named name (MstPath empty, Order, Type, paper, orientation and CopNameID 0),
// taken as typed. False, and nothing written, when a layout of that name exists.
bool CreateMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name);
// Deletes the layout named name and its items, in one transaction. False when there is none.
bool DeleteMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name);
// Renames the layout oldName. False, and nothing written, when newName exists (compared as
// LayoutExists does, so a change of letter case only is refused too), equals oldName, or oldName is gone.
bool RenameMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& oldName,
                  const std::string& newName);

struct CopyLayoutOptions
{
    // true: the copy's MstPath is the source's, and a source without one (a master of the form
    // database) gives the part of its name before its first "_"; false: the copy's MstPath is empty.
    bool keepMstPath = true;
    bool clearFormFlag80 = false; // clear FormFlag 0x80 on the copy
};
// Copies the layout srcName of srcPath under newName into dstPath, in one transaction: a row with the
// MstPath of the options, the source row's Order, Type, PaperSize, Orientation, CopNameID, ItemLine,
// FormFlag (without 0x80 when asked), Grid_X, Grid_Y, PrtOffset_X and PrtOffset_Y, and a copy of every
// item (CHyosiDataSet::CopyRecord). The source is opened read-only and never changed. The new
// TableID; nullopt, and nothing written, when the source is missing or dstPath has a layout named
// newName.
std::optional<long> CopyLayout(estdata::RecordsetHost& host, const std::string& srcPath,
                               const std::string& srcName, const std::string& dstPath,
                               const std::string& newName, CopyLayoutOptions options = {});
// Copies the items of srcTableId into dstTableId (CHyosiDataSet::CopyRecord), only when the
// destination has no items (true then), in one transaction. The source is only read.
bool CopyCoverCells(estdata::RecordsetHost& host, const std::string& srcPath, long srcTableId,
                    const std::string& dstPath, long dstTableId);

// True when the reference names an existing file that opens read-only as an SQLite database with the
// layout tables (HyosiTable, HyosiData) and a layout of that name: data from the clipboard or a drop is
// checked with it before anything reads the layout. Never throws; nothing is written.
bool IsCoverSource(const CoverClipText& clip);

} // namespace cover
