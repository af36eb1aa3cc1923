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
    launchers::RegisterFileTypes(launchers::DesktopFolders::FromEnvironment(folder), folder + "/Qvxm5W");
    std::vector<std::string> arguments;
    if (argc > 1 && argv[1][0] != '\0')
        arguments.emplace_back(argv[1]); // one argument, spaces and all
    const launchers::SpawnResult started = launchers::Spawn(folder + "/qvx5", arguments, false);
    if (started.error != 0)
        launchers::ShowFailure(launchers::SpawnErrorCode(started.error), argc, argv, "Qvxm5W");
    return 0;
}
