// The recent-file list as windows use it (the file menu, the open road, the list's delete dialog).
// Implemented by files::OpenFileLists, which shares the list with the other instances through the
// profile; window tests fake it.
#pragma once

#include <string>
#include <vector>

namespace files {

class RecentFiles
{
public:
    virtual ~RecentFiles() = default;

    // Newest first, as last read; ReloadRecentFiles reads what other instances wrote meanwhile.
    virtual const std::vector<std::string>& RecentFileEntries() const = 0;
    virtual void ReloadRecentFiles() = 0;
    // Puts shownPath first, writes the list and tells every instance. Nothing when the list is off
    // (MRUMAX 0).
    virtual void AddRecentFile(const std::string& shownPath) = 0;
    // Removes master files and the entries of shownPath's file, writes the list and tells every
    // instance.
    virtual void PurgeRecentFiles(const std::string& shownPath) = 0;
};

} // namespace files
