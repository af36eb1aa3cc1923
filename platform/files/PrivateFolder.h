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
