// Temporaries named with their writer's process id, and the removal of a dead writer's.
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace platform::files {

namespace {

// The pid in "<prefix><pid>", "<prefix><pid>-…" or "<prefix><pid>.…"; 0 when the name has no such form.
long pidAfter(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* digits = name.c_str() + prefix.size();
    if (*digits < '0' || *digits > '9')
        return 0;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (errno != 0 || (*end != '-' && *end != '.' && *end != '\0'))
        return 0;
    return pid;
}

} // namespace

std::string temporaryPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + ".tmp-";
}

std::filesystem::path temporaryPath(const std::filesystem::path& target, std::string_view tag)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    return folder /
           (temporaryPrefix(target) + std::to_string(static_cast<long>(::getpid())) + "-" + std::string(tag));
}

bool processRunning(long pid)
{
    if (pid <= 0)
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int removeDeadWritersFiles(const std::filesystem::path& folder, const std::vector<std::string>& prefixes)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        long pid = 0;
        for (const std::string& prefix : prefixes)
            if ((pid = pidAfter(name, prefix)) != 0)
                break;
        if (pid == 0 || processRunning(pid))
            continue;
        std::error_code rm;
        if (!entry.is_directory(rm) && std::filesystem::remove(entry.path(), rm))
            ++removed;
    }
    return removed;
}

int removeDeadTemporaries(const std::filesystem::path& target)
{
    return removeDeadWritersFiles(target.has_parent_path() ? target.parent_path() : ".",
                                  {temporaryPrefix(target)});
}

} // namespace platform::files
