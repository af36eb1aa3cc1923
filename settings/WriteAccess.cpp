// Write permission of files and folders, asked of the system for this user.
#include "settings/WriteAccess.h"

#include "platform/text/Format.h"

#include <unistd.h>

namespace settings {

namespace fs = std::filesystem;

// The checks ask access(), which judges by the real user ID and creates nothing, so the answer can
// be outdated by the time of the write.
bool CanWriteInFolder(const fs::path& folder)
{
    // A bare name such as "a.db" has an empty parent path, which stands for the current folder.
    const fs::path at = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    return fs::is_directory(at, ec) && ::access(at.c_str(), W_OK | X_OK) == 0;
}

bool CanWriteFile(const fs::path& path)
{
    return ::access(path.c_str(), W_OK) == 0 && CanWriteInFolder(path.parent_path());
}

fs::path ExistingFolderFor(const fs::path& path)
{
    std::error_code ec;
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder, ec))
            return folder;
        // The root is its own parent, so the loop would never end there.
        if (folder == folder.parent_path())
            break;
    }
    return {};
}

std::string FolderNotWritableText(const fs::path& folder)
{
    return platform::Format(kFolderNotWritableText, folder.string().c_str());
}

} // namespace settings
