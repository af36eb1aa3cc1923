// A copy of an estimate or master file as its last commit left it, without writing the file: another
// program may still hold it, it may be read-only, and a writer killed in the middle of a transaction
// may have left its journal beside it.
#pragma once

#include "platform/shell/FileOperations.h"

#include <filesystem>

namespace files {

// Copies source to target under a reader's lock of source, so that no writer changes it meanwhile.
// A journal left beside source by a writer that ended mid-transaction goes along beside target, and
// target is rolled back with it at once: target then holds source's last committed content. Neither
// source nor its journal is written. target is the program's to write: its owner may write it whatever
// source's permissions (a read-only file's copy included). On failure nothing is left at target's journal;
// target itself is the caller's to remove.
platform::shell::CopyResult CopyCommitted(const std::filesystem::path& source,
                                          const std::filesystem::path& target);

// Whether a writer that ended mid-transaction left its journal beside path (no live writer holds it).
bool HasLeftJournal(const std::filesystem::path& path);

// A file the user chose (a new file's source), to be read as its last commit left it without writing
// it or a journal beside it: a copy made by CopyCommitted under a work-copy name of its own in
// workFolder, removed with anything beside it when this ends. Readers may open the copy read-write.
class CommittedSnapshot
{
public:
    CommittedSnapshot(const std::filesystem::path& source, const std::filesystem::path& workFolder);
    ~CommittedSnapshot();
    CommittedSnapshot(const CommittedSnapshot&) = delete;
    CommittedSnapshot& operator=(const CommittedSnapshot&) = delete;

    // The copy to read; empty when it could not be made (result() says why: Failed also when no name
    // could be had in workFolder).
    const std::filesystem::path& path() const { return m_path; }
    platform::shell::CopyResult result() const { return m_result; }

private:
    std::filesystem::path m_path;
    platform::shell::CopyResult m_result = platform::shell::CopyResult::Failed;
};

} // namespace files
