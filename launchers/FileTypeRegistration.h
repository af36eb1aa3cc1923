// Registers the program with the desktop for the user, the way Qvxm5W does on every run: the desktop
// entries of the program and of the support tool, the MIME types and the icons, and our entry as the
// default opener of the two types where the user has none.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launchers {

inline constexpr const char* kDesktopEntryName = "qvx5.desktop";
inline constexpr const char* kSupportEntryName = "qvx5-support.desktop";
inline constexpr const char* kMimeFileName = "qvx5-mime.xml";
// What Qvxm5W says, above the folder's name, when the folder is refused.
inline constexpr const char* kFolderRefusedText =
    "インストール先のフォルダー名に、デスクトップに登録できない文字(%、制御文字、UTF-8 でない文字)が含"
    "まれているため、見積書と原本のファイルの関連付けとメニューへの登録を行いませんでした。\n"
    "これらの文字を含まないフォルダーにインストールしてください。";
inline constexpr const char* kFileTypes[] = {"application/x-qvx5-estimate", "application/x-qvx5-master"};

struct DesktopFolders
{
    std::filesystem::path dataHome;                // $XDG_DATA_HOME, or ~/.local/share
    std::filesystem::path configHome;              // $XDG_CONFIG_HOME, or ~/.config
    std::vector<std::filesystem::path> dataDirs;   // $XDG_DATA_DIRS, or /usr/local/share:/usr/share
    std::vector<std::filesystem::path> configDirs; // $XDG_CONFIG_DIRS, or /etc/xdg

    // The folders the desktop looks in. The launcher's own <prefix>/share is not among them unless
    // $XDG_DATA_DIRS names it: files installed there are seen by nothing else.
    static DesktopFolders FromEnvironment();
};

struct RegistrationResult
{
    bool systemInstalled = false;               // every file of the package was found in a data dir
    bool folderRefused = false;                 // an entry was needed but ExecValue refused the folder
    std::vector<std::filesystem::path> written; // the per-user files written in this run
    std::vector<std::string> defaultsSet;       // the types our entry became the default of
};

// Does the registration; every failure is silent (nothing is shown, the launch goes on). Each file
// of the package (the two entries, the MIME types, the icons) the desktop cannot see in a data dir is
// written under dataHome where missing or different: the entries with the programs of programFolder
// (the folder of Qvxm5W, qvx5 and Qvxm5Spt) in their Exec lines; the support tool's entry only when
// Qvxm5Spt is there. update-mime-database / update-desktop-database run on what was written when
// they are on PATH. Our entry becomes the default of a type only while the desktop can see it. A
// folder whose name no desktop entry can carry (see ExecValue) gets no per-user entries
// (folderRefused).
RegistrationResult RegisterFileTypes(const DesktopFolders& folders,
                                     const std::filesystem::path& programFolder);

// The value of an Exec key that runs program with the given field code (empty for none), by
// freedesktop.org's rules for desktop entries: the path quoted as an argument where it needs it ('"',
// '`', '$' and '\' escaped inside the quotes), then escaped as any string value ('\' doubled, a line
// break, tab or carriage return written as \n, \t, \r, so that the value stays on its line).
// Nothing for a path that a desktop entry cannot carry: one that is no UTF-8, holds another control
// character, or holds a '%' (its escape "%%" would do, but GLib looks for the program before it
// undoes the escape, so the desktop would never load the entry).
std::optional<std::string> ExecValue(const std::string& program, const std::string& fieldCode);

// The desktop entry of the program for a launcher at launcherPath; nothing when ExecValue refuses it.
std::optional<std::string> UserDesktopEntry(const std::string& launcherPath);

// The desktop entry of the support tool at supportPath; nothing when ExecValue refuses it.
std::optional<std::string> UserSupportEntry(const std::string& supportPath);

} // namespace launchers
