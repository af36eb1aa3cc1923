// Qvxm5W: the opener of estimate and master files. Makes sure the file types are registered, then
// starts qvx5 from its own folder on the file it was given.
#include "launchers/Failure.h"
#include "launchers/FileTypeRegistration.h"
#include "launchers/ShellMessages.h"
#include "launchers/Spawn.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string folder = launchers::OwnFolder();
    const launchers::RegistrationResult registered =
        launchers::RegisterFileTypes(launchers::DesktopFolders::FromEnvironment(), folder);
    // The name as one argument, spaces and all, after "--": qvx5 takes no name for a switch, not even
    // one that begins with '-'.
    std::vector<std::string> arguments;
    if (argc > 1 && argv[1][0] != '\0')
        arguments = {"--", argv[1]};
    const launchers::SpawnResult started = launchers::Spawn(folder + "/qvx5", arguments, false);
    if (started.error != 0)
        launchers::ShowFailure(launchers::SpawnErrorCode(started.error), argc, argv, "Qvxm5W");
    else if (registered.folderRefused)
        launchers::ShowMessage(std::string(launchers::kFolderRefusedText) + "\n\n" + folder, argc, argv,
                               "Qvxm5W");
    return 0;
}
