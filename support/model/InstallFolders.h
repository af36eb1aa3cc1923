// Where the support tool puts what it installs: the program's folders for masters and estimates, as
// the program's file dialogs start in them (settings "DEFAULTMATPATH" and "DEFAULTPATH").
#pragma once

#include <filesystem>

namespace support {

struct InstallFolders
{
    std::filesystem::path masters;   // "DEFAULTMATPATH"; by default <documents>/原本
    std::filesystem::path estimates; // "DEFAULTPATH"; by default <documents>/見積書
};

// Read from the user's profile the way the program reads them at start-up; documents is the user's
// documents folder, the root of the defaults. Nothing is created.
InstallFolders LoadInstallFolders(const std::filesystem::path& documents);

// $XDG_DOCUMENTS_DIR as Qt finds it, else $HOME.
std::filesystem::path DocumentsFolder();

} // namespace support
