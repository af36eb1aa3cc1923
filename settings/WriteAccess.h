// Whether the user may write a file or make files in a folder, and the words the program uses when a
// folder refuses: a message names the folder that cannot be written, not a temporary file or a cause
// it only guesses at.
#pragma once

#include <filesystem>
#include <string>

namespace settings {

// "フォルダー[%s]に書き込めません。": the second line of a message whose command failed because it
// could not make a file in the folder.
inline constexpr const char* kFolderNotWritableText = "フォルダー[%s]に書き込めません。";

// True when this user may make, rename and remove files in folder (write and search permission, on
// a file system mounted for writing). False for a folder that is not there.
bool CanWriteInFolder(const std::filesystem::path& folder);

// True when this user may write the file at path in place and make files beside it (a database's
// journal, a save's temporary).
bool CanWriteFile(const std::filesystem::path& path);

// The folder a new file at path is made in, or, where that folder is missing, the nearest folder
// above it that is there (the one the missing folders would be made in). Empty when none is.
std::filesystem::path ExistingFolderFor(const std::filesystem::path& path);

// kFolderNotWritableText with the folder's name.
std::string FolderNotWritableText(const std::filesystem::path& folder);

} // namespace settings
