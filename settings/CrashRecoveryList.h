// The crash-recovery list: the work copies that instances have open, in "SystmeErr.dat" of the work
// folder. An entry still listed while no running instance holds it is a leftover of a crash.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace settings {

// File format: a count line formatted "%2d" (three or more digits once there are 100 entries), then
// one line per entry holding the work copy's path; every line ends with CR CR LF. Paths are UTF-8.
// Every operation takes an exclusive flock on "SystmeErr.dat.lock" beside the list, and a change
// writes a temporary file in the same folder that is synced and renamed over the list, so several
// instances never lose each other's entries and a crash never leaves half a list.
// Errors are returned as std::error_code (errno values); the list is then unchanged.
class CrashRecoveryList
{
public:
    static constexpr const char* kFileName = "SystmeErr.dat";

    explicit CrashRecoveryList(std::filesystem::path workFolder);

    std::filesystem::path file() const { return m_folder / kFileName; }

    // Appends workPath (the folder is created when missing).
    std::error_code Add(const std::string& workPath);
    // Removes every entry that names the same file as workPath.
    std::error_code Remove(const std::string& workPath);
    // The first entry for which isHeld is false (no running instance holds it open); empty when
    // there is none or no list. Without peek that entry is also removed, in the same locked step.
    std::string GetEntry(bool peek, const std::function<bool(const std::string&)>& isHeld,
                         std::error_code& ec);
    // Every entry, in order.
    std::vector<std::string> Entries(std::error_code& ec) const;
    // Removes the temporary files ("SystmeErr.dat$XXXXXX") that a writer killed before its rename
    // left beside the list. Taken under the list's lock, so no live writer's file is touched.
    // Returns how many were removed.
    int RemoveLeftoverTemporaries(std::error_code& ec);

private:
    std::filesystem::path m_folder;
};

} // namespace settings
