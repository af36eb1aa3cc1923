// CopyBuffer: freezing a source file into the work folder for later pastes, and its flag file.
#include "data/CopyBuffer.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/files/Temporaries.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace estdata {

namespace {

constexpr std::uintmax_t kMaxFlagBytes = 1 << 20;

// Writes bytes to a new file at path and syncs it; false (and no file) on any failure.
bool writeSynced(const std::filesystem::path& path, const std::string& bytes)
{
    // In the work folder, for the user alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

bool syncFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// One archive string at pos; advances pos. Refuses the wide-text marker and a length past the end.
std::optional<std::string> readArchiveString(std::string_view bytes, std::size_t& pos)
{
    auto byteAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    if (bytes.size() - pos < 1)
        return std::nullopt;
    std::uint32_t length = byteAt(pos++);
    if (length == 0xFF) {
        if (bytes.size() - pos < 2)
            return std::nullopt;
        length = byteAt(pos) | (byteAt(pos + 1) << 8);
        pos += 2;
        if (length == 0xFFFE)
            return std::nullopt; // wide text: never written by this program
        if (length == 0xFFFF) {
            if (bytes.size() - pos < 4)
                return std::nullopt;
            length = byteAt(pos) | (byteAt(pos + 1) << 8) | (byteAt(pos + 2) << 16) | (byteAt(pos + 3) << 24);
            pos += 4;
        }
    }
    if (bytes.size() - pos < length)
        return std::nullopt;
    std::string text(bytes.substr(pos, length));
    pos += length;
    return text;
}

} // namespace

CopyBuffer::CopyBuffer(RecordsetHost& host, std::filesystem::path workFolder)
    : m_host(host), m_workFolder(std::move(workFolder))
{
}

void CopyBuffer::AppendArchiveString(std::string& out, std::string_view text)
{
    const std::size_t n = text.size();
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    if (n < 0xFF) {
        put(static_cast<std::uint32_t>(n), 1);
    } else if (n < 0xFFFE) {
        put(0xFF, 1);
        put(static_cast<std::uint32_t>(n), 2);
    } else {
        put(0xFF, 1);
        put(0xFFFF, 2);
        put(static_cast<std::uint32_t>(n), 4);
    }
    out += text;
}

std::string CopyBuffer::EncodeFlagFile(std::string_view source, std::string_view key)
{
    std::string bytes;
    AppendArchiveString(bytes, source);
    AppendArchiveString(bytes, key);
    return bytes;
}

std::optional<std::pair<std::string, std::string>> CopyBuffer::DecodeFlagFile(std::string_view bytes)
{
    std::size_t pos = 0;
    std::optional<std::string> source = readArchiveString(bytes, pos);
    if (!source)
        return std::nullopt;
    std::optional<std::string> key = readArchiveString(bytes, pos);
    if (!key)
        return std::nullopt;
    return std::make_pair(std::move(*source), std::move(*key));
}

std::string CopyBuffer::WriteCopyBuffer(const std::string& sourcePath, const std::string& key)
{
    namespace db = platform::db;
    const std::filesystem::path target = BufferPath();
    // Named with their writer, so that the clean-up at a later start can tell them from another
    // instance's.
    const std::filesystem::path staged = platform::files::temporaryPath(target, "stage");
    const std::filesystem::path stagedFlag =
        m_workFolder / (std::string(kFlagName) + "." + platform::files::writerTag() + ".tmp");
    auto removeStaged = [&]() {
        std::error_code ec;
        std::filesystem::remove(staged, ec);
        std::filesystem::remove(staged.string() + "-journal", ec);
        std::filesystem::remove(stagedFlag, ec);
    };
    auto failed = [&]() {
        removeStaged();
        m_host.messageBox(kCopyFailed, "", framework::MB_ICONERROR);
        return std::string();
    };

    std::error_code ec;
    std::filesystem::create_directories(m_workFolder, ec);
    removeStaged(); // left by a failure of this process
    // The source and key go into the new buffer itself before it replaces the old one: one rename
    // puts the data and the name of its source in place together, so no crash can pair them wrongly.
    try {
        db::Database::open(sourcePath, db::OpenMode::ReadOnly)->copyTo(staged);
        auto buffer = db::Database::open(staged);
        buffer->BeginTrans();
        buffer->execute("CREATE TABLE IF NOT EXISTS " + std::string(kSourceTable) +
                        " (SourcePath TEXT NOT NULL, CopyKey TEXT NOT NULL)");
        buffer->execute("DELETE FROM " + std::string(kSourceTable));
        buffer->execute("INSERT INTO " + std::string(kSourceTable) + " (SourcePath, CopyKey) VALUES (?1, ?2)",
                        {db::Value(sourcePath), db::Value(key)});
        buffer->CommitTrans();
    } catch (const std::exception&) {
        return failed();
    }
    std::filesystem::permissions(staged,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    if (db::Database::isOpenInProcess(target) || !syncFile(staged))
        return failed();
    std::filesystem::rename(staged, target, ec);
    if (ec)
        return failed();
    syncFolder(m_workFolder);

    // The flag file follows as a cache of the same names; a crash before it is renamed leaves the old
    // one, which readers never prefer to the buffer's own table.
    if (writeSynced(stagedFlag, EncodeFlagFile(sourcePath, key))) {
        std::filesystem::rename(stagedFlag, FlagPath(), ec);
        if (ec)
            std::filesystem::remove(stagedFlag, ec);
        syncFolder(m_workFolder);
    }
    return target.string();
}

std::string CopyBuffer::WriteCopyBufferById(const std::string& sourcePath, long key)
{
    return WriteCopyBuffer(sourcePath, std::to_string(key));
}

std::optional<std::string> CopyBuffer::ReadSourceOf(const std::string& bufferPath)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(bufferPath, ec)) {
        try {
            auto buffer = platform::db::Database::open(bufferPath, platform::db::OpenMode::ReadOnly);
            if (buffer->tableExists(kSourceTable)) {
                auto source = buffer->queryValue("SELECT SourcePath FROM " + std::string(kSourceTable));
                if (!source)
                    return std::nullopt;
                return source->toText();
            }
        } catch (const platform::db::DbException&) {
            return std::nullopt;
        }
    }
    // A buffer made before it held its source's name: the flag file names it.
    const std::filesystem::path flag = std::filesystem::path(bufferPath).parent_path() / kFlagName;
    const std::uintmax_t size = std::filesystem::file_size(flag, ec);
    if (ec || size > kMaxFlagBytes)
        return std::nullopt;
    std::ifstream in(flag, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = DecodeFlagFile(bytes);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->first);
}

int CopyBuffer::ReadCopyBufferSource(std::string* source) const
{
    source->clear();
    std::optional<std::string> read = ReadSourceOf(BufferPath().string());
    if (!read)
        return 0;
    *source = std::move(*read);
    return 1;
}

} // namespace estdata
