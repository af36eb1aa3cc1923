// Temporary files written beside a target and renamed over it when complete. Each carries its
// writer's process id in its name, so that the next operation on the target can tell the leftovers
// of a killed process from the files of one that is still writing, and remove them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// ".<file name of target>.tmp-": the start of the names of target's temporaries.
std::string temporaryPrefix(const std::filesystem::path& target);

// A temporary of this process for target, in target's folder: ".<name>.tmp-<pid>-<tag>". The tag
// tells this process's temporaries apart (a random part, or "XXXXXX" for mkstemp). Nothing is
// created.
std::filesystem::path temporaryPath(const std::filesystem::path& target, std::string_view tag);

// Whether process pid may still be running: true for a running process (also of another user) and
// for a pid that is not positive (an unknown writer's file is left alone).
bool processRunning(long pid);

// Removes the files of folder whose names are one of prefixes followed by the id of a process that
// no longer runs, the id ending the name or followed by '-' or '.' ("<prefix><pid>",
// "<prefix><pid>-…", "<prefix><pid>.…"). Other names, and files of running processes, are left
// alone; errors are ignored (a file that cannot be removed stays for the next time). Returns how
// many were removed.
int removeDeadWritersFiles(const std::filesystem::path& folder, const std::vector<std::string>& prefixes);

// Removes target's temporaries (temporaryPath) that processes no longer running left beside it,
// with their SQLite journals. Returns how many were removed.
int removeDeadTemporaries(const std::filesystem::path& target);

} // namespace platform::files
