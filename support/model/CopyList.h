// The list file on the distribution disc (CopyFile.Lst) that names the files to install: parsed into
// disc lines and file lines, with every path checked before it is ever joined to a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

struct CopyListLine
{
    enum class Kind {
        FirstDisc,  // the first "#label,path" line: the disc that holds the list, only noted
        DiscChange, // every later "#label,path" line: wait for the disc that holds path
        File,       // a file to copy, relative to the list's folder and to the destination folder
    };
    Kind kind = Kind::File;
    std::string label; // disc lines: the text between '#' and the first comma (UTF-8)
    std::string path;  // UTF-8, '/' separated (the list's backslashes turned round)
    bool safe = true;  // false: path is absolute, empty, has a ".." component or a NUL; never used
};

struct CopyList
{
    std::vector<CopyListLine> lines;
    int fileCount = 0; // the File lines, safe or not: the range of the progress bar
};

// Parses the list's bytes: lines end in CR LF or LF; the text is CP932. A line starting with '*' is a
// comment; '#' a disc line ("#label,path"; a line without a comma has an empty path); '-' ends the
// list (it and everything after it are not read), and so does the end of the bytes; an empty line is
// skipped; any other line names a file. Paths keep their spelling, with '\' turned into '/'.
CopyList ParseCopyList(std::string_view bytes);

// A path from the list that may be joined to a folder: not empty, relative, no "." or ".." component
// and no NUL.
bool IsSafeListPath(std::string_view path);

} // namespace support
