// Temporaries named with their writer (process id, start time, host), and the removal of a dead
// writer's.
#include "platform/files/Temporaries.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/types.h>
#include <unistd.h>

namespace platform::files {

namespace {

constexpr std::string_view kHostDigits = "0123456789abcdefghijklmnopqrstuv";
constexpr std::size_t kHostFields = 3;

// A whole decimal number at text[at]; its end in `end`. False when there is no digit there or it is
// too large.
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

// The first line of a small file, without surrounding blanks; empty when it cannot be read.
std::string firstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// One field of a host tag: 30 bits of the id's 64-bit FNV-1a hash in six digits of kHostDigits; a
// fixed function, so that every version of the program on every host gives an id the same field.
std::string hostField(std::string_view id)
{
    if (id.empty())
        return std::string(kHostFieldLength, '0');
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    std::uint32_t value = static_cast<std::uint32_t>((hash ^ (hash >> 32)) & 0x3FFFFFFFu);
    if (value == 0)
        value = 1; // "000000" is the unknown id's
    std::string field(kHostFieldLength, '0');
    for (std::size_t i = kHostFieldLength; i-- > 0; value >>= 5)
        field[i] = kHostDigits[value & 31];
    return field;
}

// Field i (0 machine, 1 boot, 2 namespace) of a host tag.
std::string_view hostFieldOf(std::string_view tag, std::size_t i)
{
    return tag.substr(i * kHostFieldLength, kHostFieldLength);
}

bool knownField(std::string_view field)
{
    return field.find_first_not_of('0') != std::string_view::npos;
}

} // namespace

HostIds thisHost()
{
    // The machine and its boot stay for the process's life; the namespace is read anew, for a child
    // that entered another one.
    static const std::array<std::string, 2> fixed = [] {
        std::string machine = firstLine("/etc/machine-id");
        if (machine.empty())
            machine = firstLine("/var/lib/dbus/machine-id");
        return std::array<std::string, 2>{machine, firstLine("/proc/sys/kernel/random/boot_id")};
    }();
    HostIds ids{fixed[0], fixed[1], {}};
    std::array<char, 64> link{};
    const ssize_t n = ::readlink("/proc/self/ns/pid", link.data(), link.size());
    if (n > 0 && static_cast<std::size_t>(n) < link.size())
        ids.pidNamespace.assign(link.data(), static_cast<std::size_t>(n));
    return ids;
}

std::string hostTagOf(const HostIds& ids)
{
    return hostField(ids.machine) + hostField(ids.boot) + hostField(ids.pidNamespace);
}

std::string hostTag()
{
    return hostTagOf(thisHost());
}

bool isHostTag(std::string_view text)
{
    return text.size() == kHostFields * kHostFieldLength &&
           text.find_first_not_of(kHostDigits) == std::string_view::npos;
}

std::optional<Writer> writerAt(std::string_view name, std::size_t at)
{
    unsigned long long pid = 0;
    std::size_t end = 0;
    if (!numberAt(name, at, pid, end) || pid == 0 || pid > 0x3FFFFFFF)
        return std::nullopt;
    const auto ends = [&](std::size_t where) {
        return where == name.size() || name[where] == '-' || name[where] == '.';
    };
    if (!ends(end))
        return std::nullopt;
    Writer writer;
    writer.pid = static_cast<long>(pid);
    writer.end = end;
    unsigned long long started = 0;
    std::size_t startEnd = 0;
    if (end < name.size() && name[end] == '.' && numberAt(name, end + 1, started, startEnd) &&
        ends(startEnd)) {
        writer.started = started;
        writer.end = startEnd;
        const std::size_t hostEnd = startEnd + 1 + kHostFields * kHostFieldLength;
        if (startEnd < name.size() && name[startEnd] == '.' && hostEnd <= name.size() &&
            isHostTag(name.substr(startEnd + 1, hostEnd - startEnd - 1)) && ends(hostEnd)) {
            writer.host = std::string(name.substr(startEnd + 1, hostEnd - startEnd - 1));
            writer.end = hostEnd;
        }
    }
    return writer;
}

std::optional<Writer> writerAfter(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return writerAt(name, prefix.size());
}

std::optional<Writer> temporaryWriter(std::string_view name)
{
    constexpr std::string_view kMark = ".tmp-";
    if (name.size() < 2 || name[0] != '.')
        return std::nullopt;
    for (std::size_t at = name.rfind(kMark); at != std::string_view::npos && at > 0;
         at = name.rfind(kMark, at - 1)) {
        const std::optional<Writer> writer = writerAt(name, at + kMark.size());
        if (writer && writer->end < name.size() && name[writer->end] == '-')
            return writer;
    }
    return std::nullopt;
}

bool writerGone(const Writer& writer, std::string_view ourHost)
{
    if (writer.host.empty() || writer.host == ourHost)
        return !writerRunning(writer.pid, writer.started);
    if (!isHostTag(writer.host) || !isHostTag(ourHost))
        return false;
    // Another host's: only one of this machine's earlier boots is known to have ended.
    const std::string_view machine = hostFieldOf(writer.host, 0);
    const std::string_view boot = hostFieldOf(writer.host, 1);
    return knownField(machine) && machine == hostFieldOf(ourHost, 0) && knownField(boot) &&
           knownField(hostFieldOf(ourHost, 1)) && boot != hostFieldOf(ourHost, 1);
}

bool writerGone(const Writer& writer)
{
    return writerGone(writer, hostTag());
}

std::string temporaryPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + ".tmp-";
}

std::string writerTag()
{
    // Read every time: a forked child is another writer.
    const long pid = static_cast<long>(::getpid());
    return std::to_string(pid) + "." + std::to_string(processStartTime(pid)) + "." + hostTag();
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
    const std::string ourHost = hostTag();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::optional<Writer> writer;
        for (const std::string& prefix : prefixes)
            if ((writer = writerAfter(name, prefix)))
                break;
        if (!writer || !writerGone(*writer, ourHost))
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
