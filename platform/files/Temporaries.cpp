// Temporaries named with their writer's process id and start time, and the removal of a dead
// writer's.
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/types.h>
#include <unistd.h>

namespace platform::files {

namespace {

// A whole decimal number at text[at]; its end in `end`. False when there is no digit there.
bool numberAt(std::string_view text, std::size_t at, unsigned long long& value, std::size_t& end)
{
    end = at;
    value = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        const unsigned digit = static_cast<unsigned>(text[end] - '0');
        if (value > (~0ULL - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++end;
    }
    return end > at;
}

} // namespace

std::optional<Writer> writerAfter(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    unsigned long long pid = 0;
    std::size_t end = 0;
    if (!numberAt(name, prefix.size(), pid, end) || pid == 0 || pid > 0x3FFFFFFF)
        return std::nullopt;
    const auto ends = [&](std::size_t at) { return at == name.size() || name[at] == '-' || name[at] == '.'; };
    if (!ends(end))
        return std::nullopt;
    Writer writer{static_cast<long>(pid), 0, end};
    unsigned long long started = 0;
    std::size_t startEnd = 0;
    if (end < name.size() && name[end] == '.' && numberAt(name, end + 1, started, startEnd) &&
        ends(startEnd)) {
        writer.started = started;
        writer.end = startEnd;
    }
    return writer;
}

bool writerGone(const Writer& writer)
{
    return !writerRunning(writer.pid, writer.started);
}

std::string temporaryPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + ".tmp-";
}

std::string writerTag()
{
    // Read every time: a forked child is another writer.
    const long pid = static_cast<long>(::getpid());
    return std::to_string(pid) + "." + std::to_string(processStartTime(pid));
}

std::filesystem::path temporaryPath(const std::filesystem::path& target, std::string_view tag)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    return folder / (temporaryPrefix(target) + writerTag() + "-" + std::string(tag));
}

std::optional<ProcessStat> processStat(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return std::nullopt;
    // The command name (field 2) may hold blanks and parentheses: fields restart after the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    ProcessStat result;
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(rest >> field))
            return std::nullopt;
        if (i == 3)
            result.state = field[0];
        else if (i == 22)
            result.started = std::strtoull(field.c_str(), nullptr, 10);
    }
    return result;
}

unsigned long long processStartTime(long pid)
{
    const std::optional<ProcessStat> stat = processStat(pid);
    return stat ? stat->started : 0;
}

bool processRunning(long pid)
{
    return writerRunning(pid, 0);
}

bool writerRunning(long pid, unsigned long long started)
{
    if (pid <= 0)
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // One read of /proc gives both: whether the process ended, and when it started.
    const std::optional<ProcessStat> stat = processStat(pid);
    if (!stat)
        return true;
    if (stat->state == 'Z' || stat->state == 'X')
        return false;
    return started == 0 || stat->started == 0 || stat->started == started;
}

int removeDeadWritersFiles(const std::filesystem::path& folder, const std::vector<std::string>& prefixes)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::optional<Writer> writer;
        for (const std::string& prefix : prefixes)
            if ((writer = writerAfter(name, prefix)))
                break;
        if (!writer || !writerGone(*writer))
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

bool syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace platform::files
