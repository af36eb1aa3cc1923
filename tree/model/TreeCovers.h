// The record-level side of the estimate tree's cover commands: what creating, deleting, pasting and
// renaming a cover write into the estimate file (its HyosiTable row, its items in HyosiData and the
// print rows of covers in PrintData), and the one undo step and transaction each command runs in.
// The windows (dialogs, clipboard, the cover's window) are the view's.
#pragma once

#include "data/RecordsetHost.h"
#include "settings/PrtParamData.h"
#include "settings/SysSetData.h"

#include <functional>
#include <optional>
#include <string>

class CEstUndoBuf;

namespace estdata {
class PrinterState;
}
namespace platform {
class Profile;
}

namespace tree {

// The undo key of the tree's cover commands and their edit kinds (the undo command names them).
inline constexpr const char* kCoverUndoKey = "_Tree";
inline constexpr int kUndoCoverDelete = 15;
inline constexpr int kUndoCoverPaste = 16;
inline constexpr int kUndoCoverCut = 17;
inline constexpr int kUndoCoverCreate = 18;
inline constexpr int kUndoCoverRename = 19;

// The print row that every cover of a file shares (printer and print parameters) and the prefix of
// the profile's cover print parameters.
inline constexpr const char* kCoverPrintName = "表紙";

// The print row of one cover: "表紙_<name>".
std::string CoverPrintRowName(const std::string& cover);

// The layout of the form database a new cover is made from: the one its window shows and its print
// prints, "<master>_<paper>_<orientation>" of the file's print form in every form group (B5 横 when the
// paper has no name; cover::MasterRowName).
std::string CoverMasterForm(const settings::EstSetData& settings, const std::string& master);

// Whether the form database holds an estimate-cover master (a layout of Type 0).
bool HasCoverMasters(estdata::RecordsetHost& host, const std::string& formDb);

// Adds the cover `name` to the estimate at path, made from the layout masterForm of formDb: a new
// HyosiTable row (MstPath the master's name, the part of masterForm before its first "_") with the
// layout's Order, Type, PaperSize, Orientation and CopNameID, and a copy of the layout's items. A
// layout that is missing leaves those columns 0 and the cover empty. Returns the new row's TableID.
// DbException on a database error (the caller's transaction rolls back).
long AddCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& name,
                  const std::string& masterForm, const std::string& formDb);

// The print row "表紙" of the file: the printer of its row "見積書" (which becomes the program's
// current printer), or, when that selects none, the standard printer of Printer.mdb; and block with
// the cover print parameters of the profile (prefix "表紙"). Both overwrite what the row held.
void SaveCoverPrintRows(estdata::RecordsetHost& host, const std::string& path,
                        estdata::PrinterState& printers, const platform::Profile& profile,
                        settings::PrtParamData block);

// Deletes the cover `name` of the file: its row, its items and its print row "表紙_<name>". False
// (nothing deleted) when the file has no cover of that name.
bool DeleteCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& name);

// Copies the cover srcName of srcPath (an estimate, the copy buffer or the form database) into the
// estimate at dstPath as newName: every column of the row but the name (MstPath kept), the items, and
// FormFlag without the standard-cover bit 0x80, so that a pasted cover never makes a second standard
// cover of its kind, and the source's print row "表紙_<srcName>" (its print parameters and printer) as
// "表紙_<newName>" (a stray row of that name, which no cover owned, goes first). The new TableID, or
// nullopt when the source has no cover of that name.
std::optional<long> PasteCoverRows(estdata::RecordsetHost& host, const std::string& srcPath,
                                   const std::string& srcName, const std::string& dstPath,
                                   const std::string& newName);

// Renames the cover oldName of the file to newName, with its print row "表紙_<oldName>" (a stray row
// of the new name, which no cover owned, goes first). False (nothing changed) when there is no cover
// oldName.
bool RenameCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& oldName,
                     const std::string& newName);

// What one cover command left behind.
struct CoverEditResult
{
    bool ok = false;
    std::string error; // the database's "<text> No.<n>" when it failed
};

// Runs work as one cover command on the estimate at path: an undo step of undoKind under "_Tree"
// first (none when undo is null or undoKind is 0), then work inside one transaction of the file. A
// database error, or work returning false (nothing to do), rolls the transaction back and drops the
// undo step it had recorded, so that undo never offers a step that changed nothing; the error comes
// back as its text ("<text> No.<n>"; empty for false). The file is then as it was. After a commit the
// undo store is told that the step's edit is done (CEstUndoBuf::StepEdited).
CoverEditResult RunCoverEdit(CEstUndoBuf* undo, estdata::RecordsetHost& host, const std::string& path,
                             int undoKind, const std::function<bool()>& work);

} // namespace tree
