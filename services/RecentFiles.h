// The recent-file list as windows use it (the file menu, the open commands, the list's delete dialog).
// Implemented by the application, which shares the list with the other instances through the profile.
#pragma once

#include <string>
#include <vector>

namespace services {

class RecentFiles
{
public:
    virtual ~RecentFiles() = default;

    // Newest first, as last read; ReloadRecentFiles reads what other instances wrote meanwhile.
    virtual const std::vector<std::string>& RecentFileEntries() const = 0;
    virtual void ReloadRecentFiles() = 0;
    // Puts path first, writes the list and tells every instance. Nothing when the list is off (MRUMAX 0).
    virtual void AddRecentFile(const std::string& path) = 0;
    // Removes master files and the entries of path's file, writes the list and tells every instance.
    virtual void PurgeRecentFiles(const std::string& path) = 0;
};

} // namespace services
