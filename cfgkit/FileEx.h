// CFileEx: path splitting and joining, file existence and size, free disk space.
#pragma once

#include "cfgkit/CfgkitExport.h"

#include <cstdint>
#include <string>

// Attribute bits of a directory entry as FindFileChk reports them: a folder has
// FILE_ATTRIBUTE_DIRECTORY; any other entry has FILE_ATTRIBUTE_ARCHIVE, plus FILE_ATTRIBUTE_READONLY
// when the caller may not write it and FILE_ATTRIBUTE_HIDDEN when its name starts with a dot.
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

// Paths are this platform's: '/' separates folders and there is no drive, so "drive and folder" is the
// folder with its trailing '/'. Strings are UTF-8, passed and returned by value. No member throws or
// keeps state between calls; failures are results (0, the empty string, all bits set).
class CFGKIT_EXPORT CFileEx
{
public:
    CFileEx();
    virtual ~CFileEx();

    // 1 when an entry matches `path` (a file or folder, or a pattern with the wildcards '*' and '?' in
    // its last component) and shares a bit of attrMask with the entry's attributes (any entry when the
    // mask is 0); the entry's size in bytes (0 for a folder) is stored through size when it is not
    // null. 0 when nothing matches; size is then left unchanged. "." and ".." never match a pattern.
    int FindFileChk(std::string path, std::uint32_t attrMask = 0, long* size = nullptr);

    // Parts of a path: 1 folder with its trailing '/', 2 name with extension, 3 name without
    // extension, 4 extension with its dot (the last dot of the name; empty when there is none);
    // any other selector gives the empty string.
    std::string PathFnameEdit(std::string path, int part);
    std::string PathRemoveFname(std::string path);
    std::string PathGetFnameExt(std::string path);
    std::string PathGetFname(std::string path);
    std::string PathGetExt(std::string path);
    // The path with its extension replaced by ext (a dot is put in front when ext has none; an empty
    // ext removes the extension).
    std::string PathReplaceExt(std::string path, std::string ext);
    // folder and name joined with one '/' (none added when folder ends in '/'); the empty string when
    // folder is empty.
    std::string SetPathFname(std::string folder, std::string name);

    // Bytes free on the file system of the root folder; `drive` must be a letter (there are no drive
    // letters here, every letter names the root). All 64 bits set for a non-letter or on failure.
    std::uint64_t GetDiskFree(char drive);
    // Bytes free to the calling user on the file system holding `path` (the total free bytes when
    // that is 0); all 64 bits set on failure.
    std::uint64_t GetDiskFree(std::string path);

    // The text with every run of backslashes reduced to one backslash.
    std::string EditENMarke(std::string text) const;
};
