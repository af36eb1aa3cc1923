// The read-only test of a user's file.
#include "files/model/ReadOnlyFile.h"

#include "platform/text/Format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

bool IsReadOnlyFile(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if ((info.st_mode & S_IWUSR) == 0)
        return true;
    // The effective user's right, as the write itself would be checked.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

std::string ReadOnlyTargetText(const std::string& target)
{
    return platform::Format("\"%s\" は読み取り専用ファイルのため、上書保存できません。", target.c_str());
}

} // namespace files
