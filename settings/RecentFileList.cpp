// The recent-file list in the profile.
#include "settings/RecentFileList.h"

#include "settings/HelperFunctions.h"

namespace settings {

// Keeps a newest-first list of paths in memory and exchanges it with numbered profile entries.
// Add, Remove and Purge change only the memory, so a change reaches the profile with the next
// WriteList, and a ReadList before that discards it.
void RecentFileList::ReadList(const platform::Profile& profile)
{
    m_entries.clear();
    for (int i = 1; i <= m_size; ++i) {
        std::string entry = profile.GetProfileString(kSection, "File" + std::to_string(i));
        if (!entry.empty())
            m_entries.push_back(std::move(entry));
    }
}

void RecentFileList::WriteList(platform::Profile& profile) const
{
    platform::Profile::Batch batch(profile);
    for (int i = 1; i <= m_size; ++i) {
        const std::string entry = "File" + std::to_string(i);
        // With size 4 and two entries, File3 and File4 are deleted; otherwise the next ReadList
        // would bring their old paths back.
        if (static_cast<std::size_t>(i) <= m_entries.size())
            profile.WriteProfileString(kSection, entry, m_entries[static_cast<std::size_t>(i - 1)]);
        else
            profile.DeleteProfileEntry(kSection, entry);
    }
    batch.commit();
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    const std::string id = PathIdentity(path);
    // Every entry of the same file goes, whatever its spelling, and the new spelling takes its
    // place in front.
    std::erase_if(m_entries, [&](const std::string& e) { return PathIdentity(e) == id; });
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<std::size_t>(m_size))
        m_entries.resize(static_cast<std::size_t>(m_size));
}

void RecentFileList::Remove(std::size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

bool RecentFileList::Purge(const std::string& path, const std::function<bool(const std::string&)>& isMaster)
{
    // An empty id marks that no path was given; isMaster may be empty too, and then only the path
    // counts.
    const std::string id = path.empty() ? std::string() : PathIdentity(path);
    const std::size_t before = m_entries.size();
    std::erase_if(m_entries, [&](const std::string& e) {
        return (isMaster && isMaster(e)) || (!id.empty() && PathIdentity(e) == id);
    });
    return m_entries.size() != before;
}

} // namespace settings
