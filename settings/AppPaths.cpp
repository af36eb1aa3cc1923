// The program's folders on Linux.
#include "settings/AppPaths.h"

#include "platform/files/PrivateFolder.h"
#include "settings/HelperFunctions.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace settings {

// Works out three folder paths from the executable's location, the environment and the login name.
// ForCurrentUser fills them in one pass; the work folder is built from the data folder, so the
// data folder has to be set first. These steps only look at the file system, while MakeDataFolder
// and MakeFolderForDialog create folders in separate calls.
AppPaths AppPaths::ForCurrentUser(const std::filesystem::path& executable)
{
    AppPaths p;
    p.programFolder = ProgramFolderOf(executable);
    p.dataFolder = DefaultDataFolder();
    p.workFolder = WorkFolderOf(p.dataFolder, SafeUserName());
    return p;
}

std::filesystem::path AppPaths::ProgramFolderOf(const std::filesystem::path& executable)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    if (ec || !exe.has_parent_path())
        return {};
    // Goes two levels up from the resolved file: /opt/x/bin/app gives /opt/x/share/qvx5. Links are
    // resolved first, so a link in another folder still leads to the real prefix.
    const std::filesystem::path share = exe.parent_path().parent_path() / "share" / "qvx5";
    return std::filesystem::is_directory(share, ec) ? share : std::filesystem::path();
}

std::filesystem::path AppPaths::DefaultDataFolder()
{
    return DataHome() / "Norvane" / "Qvx5L";
}

std::filesystem::path AppPaths::DataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value falls through to HOME, and without HOME the result is
    // /tmp/.local/share.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : "/tmp") / ".local" / "share";
}

bool AppPaths::MakeDataFolder(const std::filesystem::path& dataFolder)
{
    return platform::files::makeFolderIn(DataHome(), dataFolder);
}

std::string AppPaths::SafeUserName()
{
    std::string name;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        name = pw->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    return name.empty() ? name : MakeSafeFileName(name);
}

std::filesystem::path AppPaths::WorkFolderOf(const std::filesystem::path& dataFolder, const std::string& user)
{
    std::filesystem::path work = dataFolder / "TEMP";
    if (!user.empty())
        work /= user;
    return work;
}

bool AppPaths::MakeFolderForDialog(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

} // namespace settings
