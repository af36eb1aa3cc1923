// Removing what killed runs left in the work folder: names that carry a dead writer's PID.
#include "settings/CrashLeftovers.h"

#include "platform/files/Temporaries.h"
#include "settings/CrashRecoveryList.h"
#include "settings/HelperFunctions.h"

#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace settings {

namespace {

constexpr std::string_view kJournal = "-journal";
constexpr std::string_view kUndoName = "UnDoDt.$$$";
constexpr std::string_view kFlagStage = "EstCpyDt.fl.";

// Whether the whole text is a number in that base (digits only, no sign).
bool isNumber(std::string_view text, int base, unsigned long* value = nullptr)
{
    unsigned long parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    if (value)
        *value = parsed;
    return true;
}

// A whole number that can be a PID; 0 when the text is not one.
pid_t parsePid(std::string_view text, int base)
{
    unsigned long value = 0;
    if (!isNumber(text, base, &value) || value == 0 || value > 0x3FFFFFFF)
        return 0;
    return static_cast<pid_t>(value);
}

// "<hex time>_<hex pid>_<decimal n>_UnDoDt.$$$"
pid_t undoDatabasePid(std::string_view name)
{
    if (name.size() <= kUndoName.size() || name.substr(name.size() - kUndoName.size()) != kUndoName)
        return 0;
    const std::size_t first = name.find('_');
    const std::size_t second = first == std::string_view::npos ? first : name.find('_', first + 1);
    const std::size_t third = second == std::string_view::npos ? second : name.find('_', second + 1);
    if (third == std::string_view::npos || third + 1 + kUndoName.size() != name.size() ||
        !isNumber(name.substr(second + 1, third - second - 1), 10) || !isNumber(name.substr(0, first), 16))
        return 0;
    return parsePid(name.substr(first + 1, second - first - 1), 16);
}

// ".<name>.tmp-<pid>-<anything>" or ".<name>.tmp-<pid>.<start time>-<anything>": the last
// ".tmp-<digits>-" or ".tmp-<digits>.<digits>-" of a hidden name. started is 0 when the name has none.
pid_t hiddenTemporaryPid(std::string_view name, unsigned long long& started)
{
    if (name.size() < 2 || name[0] != '.')
        return 0;
    for (std::size_t at = name.rfind(".tmp-"); at != std::string_view::npos && at > 0;
         at = name.rfind(".tmp-", at - 1)) {
        const std::size_t digits = at + 5;
        const std::size_t dash = name.find('-', digits);
        if (dash == std::string_view::npos)
            continue;
        std::string_view writer = name.substr(digits, dash - digits);
        unsigned long start = 0;
        if (const std::size_t dot = writer.find('.'); dot != std::string_view::npos) {
            if (!isNumber(writer.substr(dot + 1), 10, &start))
                continue;
            writer = writer.substr(0, dot);
        }
        if (const pid_t pid = parsePid(writer, 10)) {
            started = start;
            return pid;
        }
    }
    return 0;
}

// "EstCpyDt.fl.<pid>.tmp"
pid_t stagedFlagPid(std::string_view name)
{
    constexpr std::string_view kTmp = ".tmp";
    if (name.size() <= kFlagStage.size() + kTmp.size() || name.substr(0, kFlagStage.size()) != kFlagStage ||
        name.substr(name.size() - kTmp.size()) != kTmp)
        return 0;
    return parsePid(name.substr(kFlagStage.size(), name.size() - kFlagStage.size() - kTmp.size()), 10);
}

// The PID of the process that wrote the temporary file of that name, with its start time when the
// name carries it (else 0); pid 0 when it is not one of ours.
pid_t writerOf(std::string_view name, unsigned long long& started)
{
    started = 0;
    if (name.size() > kJournal.size() && name.substr(name.size() - kJournal.size()) == kJournal)
        name.remove_suffix(kJournal.size());
    if (const pid_t pid = undoDatabasePid(name))
        return pid;
    if (const pid_t pid = hiddenTemporaryPid(name, started))
        return pid;
    return stagedFlagPid(name);
}

} // namespace

int RemoveCrashLeftovers(const std::filesystem::path& workFolder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(workFolder, ec))
        return 0;
    CrashRecoveryList crashList(workFolder);
    const std::vector<std::string> listed = crashList.Entries(ec);
    if (ec)
        return 0; // without the list nothing can be told safe to remove
    std::set<std::string> keep;
    for (const std::string& entry : listed) {
        keep.insert(PathIdentity(entry));
        keep.insert(PathIdentity(entry + std::string(kJournal)));
    }

    int removed = crashList.RemoveLeftoverTemporaries(ec);
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || entry.is_symlink(fileEc))
            continue;
        unsigned long long started = 0;
        const pid_t writer = writerOf(entry.path().filename().string(), started);
        if (writer == 0 || platform::files::writerRunning(writer, started) ||
            keep.count(PathIdentity(entry.path().string())) != 0)
            continue;
        if (std::filesystem::remove(entry.path(), fileEc))
            ++removed;
    }
    return removed;
}

} // namespace settings
