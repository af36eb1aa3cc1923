// Pagevu: opens a file of the program folder (a help document, say) with the program the desktop
// associates with it; given nothing, the program folder itself.
#include "launchers/Failure.h"
#include "launchers/ShellMessages.h"
#include "launchers/Spawn.h"
#include "settings/AppPaths.h"

#include <filesystem>

int main(int argc, char** argv)
{
    const std::filesystem::path self = std::filesystem::path(launchers::OwnFolder()) / "Pagevu";
    std::filesystem::path folder = settings::AppPaths::ProgramFolderOf(self);
    if (folder.empty()) // not installed: the launcher's own folder
        folder = self.parent_path();
    const std::string name = argc > 1 ? argv[1] : "";
    const std::filesystem::path path = name.empty() ? folder : folder / name;
    const launchers::SpawnResult opened = launchers::Spawn("xdg-open", {path.string()}, true);
    int code = -1;
    if (opened.error != 0)
        code = launchers::SpawnErrorCode(opened.error);
    else if (opened.exitStatus)
        code = launchers::XdgOpenStatusCode(*opened.exitStatus);
    launchers::ShowFailure(code, argc, argv, "Pagevu");
    return 0;
}
