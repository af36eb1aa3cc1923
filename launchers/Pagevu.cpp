// Pagevu: opens a file of the program folder (a help document, say) with the program the desktop
// associates with it; given nothing, the program folder itself. A name that leads out of the
// program folder opens nothing: it is not found there.
#include "launchers/Failure.h"
#include "launchers/ProgramDocument.h"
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
    const std::optional<std::filesystem::path> path =
        launchers::DocumentInFolder(folder, argc > 1 ? argv[1] : "");
    int code = 2; // "指定されたファイルが見つかりませんでした。 "
    if (path) {
        const launchers::SpawnResult opened = launchers::Spawn("xdg-open", {path->string()}, true);
        code = -1;
        if (opened.error != 0)
            code = launchers::SpawnErrorCode(opened.error);
        else if (opened.exitStatus)
            code = launchers::XdgOpenStatusCode(*opened.exitStatus);
    }
    launchers::ShowFailure(code, argc, argv, "Pagevu");
    return 0;
}
