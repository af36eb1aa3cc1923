// What the file dialogs read of a chosen file before it is opened: the header (code, name, creation
// date) of an estimate or master, the first record of a file of the previous version, and whether
// another program holds the file.
#pragma once

#include "data/RecordsetHost.h"

#include <filesystem>
#include <optional>
#include <string>

namespace files {

struct FileHeaderInfo
{
    std::string code;
    std::string name;
    std::string date; // "%4d年%2d月%2d日"
};

// The header row of an estimate or master file, read without writing the file or a journal beside it:
// through a read-only connection, or, when a writer that ended mid-transaction left its journal beside
// the file, from its last committed state (a CommittedSnapshot in workFolder). nullopt when the file is
// no database of ours; database errors propagate as DbException (ReadOnly for a file left with a
// journal when workFolder is empty or the copy could not be made).
std::optional<FileHeaderInfo> ReadEstimateHeader(const std::string& path,
                                                 const std::filesystem::path& workFolder = {});

// The first 128-byte record of a file of the previous version (code page 932, up to the first zero
// byte): code = the file name without extension, name = the 20 bytes from offset 8, date = year
// (4 bytes from 0), month (2 from 4), day (2 from 6) as "%4s年%2s月%2s日". nullopt when unreadable.
std::optional<FileHeaderInfo> ReadOldVersionHeader(const std::string& path);

// True when another process holds a lock on the file: an instance of the program that has it open
// for editing (it keeps a read lock on it) or any program writing it.
bool LockedByAnotherProcess(const std::string& path);

} // namespace files
