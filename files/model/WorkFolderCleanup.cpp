// Deleting old work files.
#include "files/model/WorkFolderCleanup.h"

#include "settings/HelperFunctions.h"

#include <chrono>

namespace files {

// Passes once over the folder's entries, testing type and age first so that keep is asked only
// about files otherwise due to go.
int DeleteOldWorkFiles(const std::filesystem::path& workFolder, int days, std::filesystem::file_time_type now,
                       const std::function<bool(const std::string&)>& keep)
{
    if (days <= 0)
        return 0;
    const auto limit = std::chrono::seconds(86400) * days;
    int deleted = 0;
    std::error_code ec;
    // A folder that cannot be opened yields no entries, so the result is 0.
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ec)) {
        std::error_code fileEc;
        const std::string path = entry.path().string();
        // By extension only: the copy buffer stays until the next copy replaces it.
        if (!entry.is_regular_file(fileEc) || !settings::GetEstFileType(path))
            continue;
        const auto written = entry.last_write_time(fileEc);
        // A failed read leaves no usable time, hence the error test first; with days = 1, a file
        // exactly 86400 seconds old stays.
        if (fileEc || now - written <= limit)
            continue;
        if (keep && keep(path))
            continue;
        // False also for a file already gone, which is then not counted.
        if (std::filesystem::remove(entry.path(), fileEc))
            ++deleted;
    }
    return deleted;
}

} // namespace files
