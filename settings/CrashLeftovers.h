// Start-up clean-up of the work folder: the temporaries that killed runs of the program left behind.
#pragma once

#include <filesystem>

namespace settings {

// Removes from workFolder the temporary files whose writing process is gone:
//   - undo databases "<time>_<pid>_<n>_UnDoDt.$$$",
//   - hidden temporary copies ".<name>.tmp-<pid>-<anything>" and ".<name>.tmp-<pid>.<start>-<anything>"
//     (copies, seeds, the staged copy buffer),
//   - staged flag files "EstCpyDt.fl.<pid>.tmp",
//   - each of these with its SQLite journal ("<file>-journal"),
//   - the crash-recovery list's own temporaries (taken under its lock).
// A file whose PID belongs to a running process (of this or any other instance, or a PID reused by
// another program when the name carries no start time; with one, the process must have started then)
// is left alone, and so is every file that the crash-recovery list names, with its
// journal: those are the work copies a later start offers to recover. Work copies themselves are
// never removed here (they are the backups the exit deletes after their days). Names without a PID
// are left alone, as are files in subfolders. Errors are ignored: a file that cannot be removed stays
// for the next start. Returns the number of files removed.
int RemoveCrashLeftovers(const std::filesystem::path& workFolder);

} // namespace settings
