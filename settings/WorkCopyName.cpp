// Exclusive creation of work-copy names.
#include "settings/WorkCopyName.h"

#include "platform/files/PrivateFolder.h"
#include "platform/text/Format.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace settings {

// Reserving a name makes the folder first, then tries candidate names until an exclusive open
// creates one. The empty file left on disk is what holds the name, so the caller must write into
// it rather than remove it first. Failures come back as an empty path with the reason in ec.
void MakeWorkFolder(const std::filesystem::path& workFolder, std::error_code& ec)
{
    ec.clear();
    if (!platform::files::makePrivateFolder(workFolder))
        std::filesystem::create_directories(workFolder, ec);
}

std::filesystem::path ReserveWorkCopyPath(const std::filesystem::path& workFolder,
                                          const std::string& userPath, std::error_code& ec)
{
    static std::atomic<unsigned> counter{0};
    MakeWorkFolder(workFolder, ec);
    if (ec)
        return {};
    std::string name = std::filesystem::path(userPath).filename().string();
    // The cast matters where char is signed: without it the bytes of a UTF-8 name would be
    // negative and turn into '_'.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    const auto now = static_cast<unsigned>(static_cast<unsigned long long>(std::time(nullptr)) & 0xFFFFFFFFu);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const std::filesystem::path candidate =
            workFolder /
            platform::Format("%x_%x_%u_%s", now, static_cast<unsigned>(::getpid()), counter++, name.c_str());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a taken name is worth another try; a missing permission or full disk ends the loop
        // at once.
        if (errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return {};
        }
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

} // namespace settings
