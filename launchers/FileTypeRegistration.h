// Registers the program's file types with the desktop for the user, the way Qvxm5W does on every
// run: the desktop entry, the MIME types and the icons, and our entry as the default opener of the
// two types where the user has none.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace launchers {

inline constexpr const char* kDesktopEntryName = "qvx5.desktop";
inline constexpr const char* kMimeFileName = "qvx5-mime.xml";
inline constexpr const char* kFileTypes[] = {"application/x-qvx5-estimate", "application/x-qvx5-master"};

struct DesktopFolders
{
    std::filesystem::path dataHome;                // $XDG_DATA_HOME, or ~/.local/share
    std::filesystem::path configHome;              // $XDG_CONFIG_HOME, or ~/.config
    std::vector<std::filesystem::path> dataDirs;   // <launcher>/../share, then $XDG_DATA_DIRS
    std::vector<std::filesystem::path> configDirs; // $XDG_CONFIG_DIRS, or /etc/xdg

    static DesktopFolders FromEnvironment(const std::filesystem::path& launcherFolder);
};

struct RegistrationResult
{
    bool systemInstalled = false;               // the package's entry and MIME file were found in a data dir
    std::vector<std::filesystem::path> written; // the per-user files written in this run
    std::vector<std::string> defaultsSet;       // the types our entry became the default of
};

// Does the registration; every failure is silent (nothing is shown, the launch goes on). When the
// package's system files are installed, only the defaults are looked at. Otherwise the per-user
// copies under dataHome are written where missing or different (the entry with launcherPath in its
// Exec line), and update-mime-database / update-desktop-database run on them when they are on PATH.
RegistrationResult RegisterFileTypes(const DesktopFolders& folders, const std::string& launcherPath);

// The desktop entry for a launcher at launcherPath (quoted for the Exec key by freedesktop.org's
// quoting rules for desktop entries).
std::string UserDesktopEntry(const std::string& launcherPath);

} // namespace launchers
