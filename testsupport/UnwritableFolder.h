// A folder the current user may read and enter but not write, for as long as the object lives: made
// (with its missing parents) and its write permission taken away; at the end it is given back, so that
// the test's temporary folder can be removed whatever the test did. Means something only when the test
// does not run as root (testsupport/Unprivileged.h).
#pragma once

#include <filesystem>
#include <system_error>

namespace testsupport {

class UnwritableFolder
{
public:
    explicit UnwritableFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::create_directories(m_folder);
        refuseWriting();
    }
    ~UnwritableFolder() { allowWriting(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder; }
    // The user may write in it again (and no longer) from here on.
    void allowWriting()
    {
        std::error_code ec;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    }
    void refuseWriting()
    {
        std::filesystem::permissions(m_folder,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

private:
    std::filesystem::path m_folder;
};

} // namespace testsupport
