// Folders and files that only their owner may reach: made so, checked, and tightened.
#pragma once

#include <filesystem>

namespace platform::files {

// What to do with an existing folder whose mode lets others in.
enum class LooseFolder {
    Tighten,             // set it to 0700 (a folder in the user's own home: our own older folder)
    RefuseIfOthersWrote, // refuse it when group or others may write in it (a folder in a shared place:
                         // somebody else may have put files there), tighten it otherwise
};

// Makes `folder` a folder only the current user can reach: every missing folder of the path is
// created with mode 0700; the folder itself must then be a real folder (not a symbolic link) owned
// by the effective user, and its mode is tightened to 0700 as `loose` says. False (nothing changed)
// when the folder cannot be made, belongs to someone else, is a link or is refused.
bool makePrivateFolder(const std::filesystem::path& folder, LooseFolder loose = LooseFolder::Tighten);

// Makes every missing folder of the path down to folder, each with mode 0700: the mode the XDG base
// directory and trash layouts ask of a folder made for the user ($XDG_DATA_HOME, $XDG_CONFIG_HOME and
// their parents, the trash and its files/ and info/). Folders that exist are left as they are. True when
// folder is a folder afterwards.
bool makeUserFolders(const std::filesystem::path& folder);

// Makes folder and every missing folder above it. When folder lies in home (a base folder of the XDG
// layout: $XDG_DATA_HOME, $XDG_CONFIG_HOME), home and the folders missing above it are made first by
// makeUserFolders; the folders below home get the usual mode (0777 less the umask). True when folder
// is a folder afterwards.
bool makeFolderIn(const std::filesystem::path& home, const std::filesystem::path& folder);

// Sets an existing file of the current user to mode 0600 (a symbolic link is left alone). False when
// the file is missing, not ours, a link or cannot be changed.
bool makePrivateFile(const std::filesystem::path& file);

// Sets every file of the current user directly in folder to 0600 (makePrivateFile; subfolders and
// links are left alone). Returns how many were changed.
int makeFilesPrivate(const std::filesystem::path& folder);

// Whether folder is a folder that no one but its owner may enter or read (no permission bits for
// group and others). A file made in it is made for its owner alone too.
bool isPrivateFolder(const std::filesystem::path& folder);

} // namespace platform::files
