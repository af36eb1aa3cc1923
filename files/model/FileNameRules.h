// How the file commands read a file's name: the kind of file a chosen name is (estimate or master of
// the current format, previous version, reduced edition, automatic backup), the name rebuilt with the
// extension its kind asks for, what the open commands do with it, and the names of backups and
// conversion targets. Pure functions of the text; nothing touches the disk.
#pragma once

#include "framework/core/FileKind.h"

#include <optional>
#include <string>

namespace files {

// The kind of file a chosen name is (the estimate file dialog's m_nFileKind).
enum class ChosenKind {
    Current = 0,  // an estimate or master of the current format (or any other name)
    OldForm1 = 1, // previous version, a set of four files
    OldForm2 = 2, // previous version, one file
    Reduced = 3,  // the reduced edition's estimate (".QVL")
    Backup = 4,   // an automatic backup: the kind's extension followed by ".Bak<n>"
};

struct ChosenName
{
    ChosenKind kind = ChosenKind::Current;
    // The path to use: a current-format name ends with the kind's extension (its own spelling kept
    // when it already has it, else the extension replaces whatever the name ended in); the other
    // kinds keep the name as chosen, so the file on disk is found.
    std::string path;
};

// Classifies the name the user confirmed in the file dialog of kind.
// Extensions compare without regard to case.
ChosenName ClassifyChosenName(const std::string& path, framework::FileKind kind);

// What an open command does with a file.
enum class OpenAction {
    Nothing,
    OpenEstimate,
    OpenMaster,
    ConvertOldForm1,
    ConvertOldForm2,
    ConvertReduced,
    ConvertBackup,
};

// Where an open starts: the open dialog of a kind; a path handed to NewOrOpenFile (restore, File
// New), which opens and converts old versions only; a path from outside (the command line), of
// either kind, whose backups are of the kind their own extension names.
enum class OpenCommand { DialogEstimate, DialogMaster, NewOrOpen, Shell };

struct OpenDecision
{
    OpenAction action = OpenAction::Nothing;
    // The kind of file opened or converted (the dialog's kind for a backup); nullopt with Nothing.
    std::optional<framework::FileKind> kind;
    // The name proposed for the converted file (without folder or extension): for a backup
    // "ABC_Bak2" from "ABC.QV1.Bak2", for a reduced-edition file its name, for an old version
    // "<code>_<name>" of its header (an underscore alone when no header was read).
    std::string suggestedName;
};

// code and name: what the dialog read from an old version's header (may be empty).
OpenDecision DecideOpen(const std::string& path, OpenCommand command, const std::string& code = {},
                        const std::string& name = {});

// The folder a backup of a never-saved estimate goes to is the default estimate folder; its name is
// "[新規]<name>_<work file name up to its first '_'><work file extension>", with the characters a file
// name cannot hold replaced by their full-width forms (MakeSafeFileName) and control characters by '_'.
// The estimate's name is cut to 60 bytes of code page 932. Returns the full path (without ".Bak<n>").
std::string NeverSavedBackupPath(const std::string& defaultFolder, const std::string& estimateName,
                                 const std::string& workPath);

// A file name made from text typed by the user or read from a file: MakeSafeFileName, control
// characters to '_', at most maxCp932Bytes of code page 932 (cut on a character boundary).
std::string SafeNamePart(const std::string& text, int maxCp932Bytes = 120);

// The second line of an open's failure message for a file that is no file of ours, by the kind the
// open took it for (0 estimate, 1 master).
std::string NotOurFileText(framework::FileKind kind);

} // namespace files
