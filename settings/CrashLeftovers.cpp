// Removing what killed runs left in the work folder: names that carry a writer that is gone.
#include "settings/CrashLeftovers.h"

#include "platform/files/Temporaries.h"
#include "settings/CrashRecoveryList.h"
#include "settings/HelperFunctions.h"

#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <vector>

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

// "<hex time>_<hex pid>_<decimal n>_<host>_UnDoDt.$$$", or without "<host>_" (earlier versions).
std::optional<platform::files::Writer> undoDatabaseWriter(std::string_view name)
{
    if (name.size() <= kUndoName.size() || name.substr(name.size() - kUndoName.size()) != kUndoName)
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = name.substr(0, name.size() - kUndoName.size());
    for (std::size_t cut = rest.find('_'); cut != std::string_view::npos; cut = rest.find('_')) {
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    if (!rest.empty() || parts.size() < 3 || parts.size() > 4 || !isNumber(parts[0], 16) ||
        !isNumber(parts[2], 10) || (parts.size() == 4 && !platform::files::isHostTag(parts[3])))
        return std::nullopt;
    platform::files::Writer writer;
    writer.pid = parsePid(parts[1], 16);
    if (writer.pid == 0)
        return std::nullopt;
    if (parts.size() == 4)
        writer.host = std::string(parts[3]);
    return writer;
}

// "EstCpyDt.fl.<writer>.tmp"
std::optional<platform::files::Writer> stagedFlagWriter(std::string_view name)
{
    constexpr std::string_view kTmp = ".tmp";
    std::optional<platform::files::Writer> writer = platform::files::writerAfter(name, kFlagStage);
    if (!writer || name.substr(writer->end) != kTmp)
        return std::nullopt;
    return writer;
}

// The writer of the temporary file of that name; nullopt when it is not one of ours.
std::optional<platform::files::Writer> writerOf(std::string_view name)
{
    if (name.size() > kJournal.size() && name.substr(name.size() - kJournal.size()) == kJournal)
        name.remove_suffix(kJournal.size());
    if (std::optional<platform::files::Writer> writer = undoDatabaseWriter(name))
        return writer;
    if (std::optional<platform::files::Writer> writer = platform::files::temporaryWriter(name))
        return writer;
    return stagedFlagWriter(name);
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
    const std::string ourHost = platform::files::hostTag();
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || entry.is_symlink(fileEc))
            continue;
        const std::optional<platform::files::Writer> writer = writerOf(entry.path().filename().string());
        if (!writer || !platform::files::writerGone(*writer, ourHost) ||
            keep.count(PathIdentity(entry.path().string())) != 0)
            continue;
        if (std::filesystem::remove(entry.path(), fileEc))
            ++removed;
    }
    return removed;
}

} // namespace settings
