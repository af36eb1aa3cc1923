// Start-up clean-up of the work folder: the temporaries that killed runs of the program left behind.
#pragma once

#include <filesystem>

namespace settings {

// Removes from workFolder the temporary files whose writer is gone:
//   - undo databases "<time>_<pid>_<n>_UnDoDt.$$$",
//   - hidden temporary copies ".<name>.tmp-<writer>-<anything>" (copies, seeds, the staged copy buffer),
//   - staged flag files "EstCpyDt.fl.<writer>.tmp",
//   - each of these with its SQLite journal ("<file>-journal"),
//   - the crash-recovery list's own temporaries (taken under its lock).
// The writer is read and judged as everywhere else (platform::files::writerAt, writerGone): a file of
// this host whose writer still runs (this or any other instance; a PID reused by another program when
// the name carries no start time: with one, the process must have started then) is left alone, and so
// is every file of another host (another computer or process-id namespace, whose processes this one
// cannot see), and every file that the crash-recovery list names, with its journal: those are the work
// copies a later start offers to recover. Work copies themselves are never removed here (they are the
// backups the exit deletes after their days). Names without a writer are left alone, as are files in
// subfolders. Errors are ignored: a file that cannot be removed stays for the next start. Returns the
// number of files removed.
int RemoveCrashLeftovers(const std::filesystem::path& workFolder);

} // namespace settings
