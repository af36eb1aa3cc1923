// The clean-up of the work folder at exit: estimate and master work files older than the setting
// "BackupDayCnt" go, unless an instance holds them open or they wait in the crash-recovery list.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace files {

// Deletes every estimate or master file (by the kind table) directly in workFolder whose last write
// lies strictly more than days x 86400 seconds before now and for which keep(path) is false. Nothing
// happens for days <= 0. Errors are ignored (a file that cannot go stays). Returns the number deleted.
int DeleteOldWorkFiles(const std::filesystem::path& workFolder, int days, std::filesystem::file_time_type now,
                       const std::function<bool(const std::string& path)>& keep);

} // namespace files
