// Where the program keeps its files: the program folder (read-only, beside the executable), the data
// folder with the shared databases, and the per-user work folder for work copies.
#pragma once

#include <filesystem>
#include <string>

namespace settings {

struct AppPaths
{
    std::filesystem::path programFolder; // <prefix>/share/qvx5; empty when not installed (build tree)
    std::filesystem::path dataFolder;    // $XDG_DATA_HOME/Norvane/Qvx5L
    std::filesystem::path workFolder;    // dataFolder/TEMP/<user>

    // The folders for this user and executable. Nothing is created.
    static AppPaths ForCurrentUser(const std::filesystem::path& executable);
    // <prefix>/share/qvx5 for an executable in <prefix>/bin, when that folder exists; else empty.
    static std::filesystem::path ProgramFolderOf(const std::filesystem::path& executable);
    // $XDG_DATA_HOME (absolute) or ~/.local/share, then Norvane/Qvx5L.
    static std::filesystem::path DefaultDataFolder();
    // $XDG_DATA_HOME (absolute) or ~/.local/share: where the data folder lies.
    static std::filesystem::path DataHome();
    // Makes the data folder and its missing parents; a data home a new account does not have yet is
    // made for the user alone (0700), as the XDG layout asks. True when the folder exists afterwards.
    static bool MakeDataFolder(const std::filesystem::path& dataFolder);
    // The login name made safe as a file name; empty when it cannot be read.
    static std::string SafeUserName();
    // dataFolder/TEMP/<user>, or dataFolder/TEMP without a user name.
    static std::filesystem::path WorkFolderOf(const std::filesystem::path& dataFolder,
                                              const std::string& user);
    // The user's folders for estimates and masters are made when a dialog first needs one, never
    // at start-up: makes folder (and its parents) when missing. True when it exists afterwards.
    static bool MakeFolderForDialog(const std::filesystem::path& folder);
};

} // namespace settings
