// The recent-file list shared by all instances through the profile ("Recent File List", "File1"...).
#pragma once

#include "platform/registry/Profile.h"

#include <functional>
#include <string>
#include <vector>

namespace settings {

// Newest first, at most size() entries, no empty entries; paths keep the user's spelling and
// compare by file identity. Not thread-safe; the application owns one.
class RecentFileList
{
public:
    static constexpr const char* kSection = "Recent File List";

    explicit RecentFileList(int size) : m_size(size < 0 ? 0 : size) {}

    int size() const { return m_size; }
    const std::vector<std::string>& entries() const { return m_entries; }

    // Reads "File1".."File<size>" (stopping at nothing: empty entries are skipped).
    void ReadList(const platform::Profile& profile);
    // Writes the entries to "File1".."File<n>" and deletes the remaining "File<k>" up to size().
    void WriteList(platform::Profile& profile) const;

    // Puts path first (removing another entry of the same file) and cuts the list to size().
    void Add(const std::string& path);
    // Removes the entry at index (nothing when out of range).
    void Remove(std::size_t index);
    // Removes every entry for which isMaster is true and every entry of the same file as path
    // (an empty path removes none that way). True when something was removed.
    bool Purge(const std::string& path, const std::function<bool(const std::string&)>& isMaster);

private:
    int m_size;
    std::vector<std::string> m_entries;
};

} // namespace settings
