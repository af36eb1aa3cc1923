// posix_spawn with the environment of the launcher.
#include "launchers/Spawn.h"

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs through posix_spawn with the launcher's own environment. Spawn builds a
// null-ended argv, uses PATH only for a name without '/', and collects the exit status on request.
extern char** environ;

namespace launchers {

SpawnResult Spawn(const std::string& program, const std::vector<std::string>& arguments, bool wait)
{
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into args, so args must be complete before this loop and must outlive the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    SpawnResult result;
    pid_t pid = 0;
    const bool search = program.find('/') == std::string::npos;
    result.error = search ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result.error != 0 || !wait)
        return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal may interrupt the wait, which is then repeated. Another failure leaves
        // exitStatus empty although error is 0.
        if (errno != EINTR)
            return result;
    }
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    return result;
}

std::string OwnFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

} // namespace launchers
