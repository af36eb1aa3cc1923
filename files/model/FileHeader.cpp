// Reading headers of chosen files.
#include "files/model/FileHeader.h"

#include "files/model/CommittedCopy.h"
#include "files/model/HeaderDate.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Statement.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace files {

// Three independent looks at a file that is not yet open: a query for the first EstData row, a
// decode of fixed byte offsets in the first record, and a question to the kernel about locks. The
// query runs on a snapshot copy when a journal was left beside the file and a work folder is
// given.
std::optional<FileHeaderInfo> ReadEstimateHeader(const std::string& path,
                                                 const std::filesystem::path& workFolder)
{
    // A reader cannot roll a left journal back (the open of the file fails with ReadOnly); a copy of
    // the file with the journal can be.
    std::optional<CommittedSnapshot> snapshot;
    if (!workFolder.empty() && HasLeftJournal(path))
        snapshot.emplace(path, workFolder);
    // An empty snapshot path means no copy was made; the original is then opened and its error
    // reaches the caller. The snapshot is declared before db, so it outlives the connection
    // reading its copy.
    const bool fromCopy = snapshot && !snapshot->path().empty();
    std::shared_ptr<platform::db::Database> db = platform::db::Database::open(
        fromCopy ? snapshot->path() : std::filesystem::path(path), platform::db::OpenMode::ReadOnly);
    if (!db->tableExists("EstData"))
        return std::nullopt;
    auto st = db->prepare("SELECT Code, Name, Date FROM EstData ORDER BY rowid LIMIT 1");
    FileHeaderInfo info;
    // A table without rows still returns an info, with its fields empty; nullopt means the table
    // is missing.
    if (st.step()) {
        info.code = st.columnText(0);
        info.name = st.columnText(1);
        int y = 0;
        int m = 0;
        int d = 0;
        if (std::sscanf(st.columnText(2).c_str(), "%d-%d-%d", &y, &m, &d) == 3)
            info.date = SourceDateText(HeaderDate{y, m, d});
    }
    return info;
}

std::optional<FileHeaderInfo> ReadOldVersionHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    char record[128] = {};
    in.read(record, sizeof record);
    const auto read = static_cast<std::size_t>(in.gcount());
    const void* zero = std::memchr(record, 0, read);
    const std::string text(record,
                           zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - record) : read);
    // substr throws when from lies past the end, so a field beyond a short record is answered with
    // an empty string.
    const auto part = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    FileHeaderInfo info;
    info.code = std::filesystem::path(path).stem().string();
    info.name = platform::cp932::toUtf8(part(8, 20));
    info.date =
        platform::Format("%4s年%2s月%2s日", part(0, 4).c_str(), part(4, 2).c_str(), part(6, 2).c_str());
    return info;
}

bool LockedByAnotherProcess(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Zero l_start and l_len cover the whole file. F_GETLK takes no lock, so a read-only
    // descriptor can ask about a write lock.
    struct flock query = {};
    query.l_type = F_WRLCK; // conflicts with any lock another process holds
    query.l_whence = SEEK_SET;
    // The kernel sets l_type to F_UNLCK when nothing conflicts; a failed query counts as not
    // locked.
    const bool locked =
        ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK && query.l_pid != ::getpid();
    ::close(fd);
    return locked;
}

} // namespace files
