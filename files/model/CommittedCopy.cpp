#include "files/model/CommittedCopy.h"

#include "platform/db/Database.h"
#include "settings/WorkCopyName.h"

#include <optional>
#include <string>

namespace files {

platform::shell::CopyResult CopyCommitted(const std::filesystem::path& source,
                                          const std::filesystem::path& target)
{
    platform::shell::CopyResult result = platform::shell::CopyResult::Copied;
    std::filesystem::path targetJournal;
    {
        const platform::db::ReadLock lock(source);
        if (const std::optional<std::filesystem::path> journal = lock.leftJournal()) {
            targetJournal = target.string() + "-journal";
            result = platform::shell::copyFileChecked(*journal, targetJournal, false);
        }
        // Last: closing the file after its last byte ends the lock.
        if (result == platform::shell::CopyResult::Copied)
            result = platform::shell::copyFileChecked(source, target, false);
    }
    // The copies take the source's permissions; a read-only source's would stop the rollback below
    // and the program's own writes to the copy. Its owner may write them.
    std::error_code ec;
    for (const std::filesystem::path& copy : {target, targetJournal})
        if (result == platform::shell::CopyResult::Copied && !copy.empty())
            std::filesystem::permissions(
                copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::add, ec);
    if (targetJournal.empty())
        return result;
    if (result == platform::shell::CopyResult::Copied)
        platform::db::Database::rollBackLeftJournal(target);
    std::filesystem::remove(targetJournal, ec); // gone once rolled back; never left beside a failure
    return result;
}

bool HasLeftJournal(const std::filesystem::path& path)
{
    return platform::db::ReadLock(path).leftJournal().has_value();
}

CommittedSnapshot::CommittedSnapshot(const std::filesystem::path& source,
                                     const std::filesystem::path& workFolder)
{
    std::error_code ec;
    const std::filesystem::path reserved = settings::ReserveWorkCopyPath(workFolder, source.string(), ec);
    if (reserved.empty())
        return;
    m_result = CopyCommitted(source, reserved);
    if (m_result == platform::shell::CopyResult::Copied)
        m_path = reserved;
    else
        std::filesystem::remove(reserved, ec);
}

CommittedSnapshot::~CommittedSnapshot()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    std::filesystem::remove(m_path.string() + "-journal", ec);
}

} // namespace files
