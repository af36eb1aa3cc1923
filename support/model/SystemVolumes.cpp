// Finding the removable volumes through QStorageInfo and sysfs.
#include "support/model/SystemVolumes.h"

#include <QStorageInfo>
#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace support {

namespace {

// The "removable" flag of the disk that holds a block device (a partition's flag is its disk's).
bool isRemovableDevice(const std::string& device)
{
    struct stat st
    {
    };
    if (device.rfind("/dev/", 0) != 0 || ::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    const std::string block =
        "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    for (const char* flag : {"/removable", "/../removable"}) {
        std::ifstream in(block + flag);
        char c = 0;
        if (in.get(c))
            return c == '1';
    }
    return false;
}

} // namespace

std::vector<std::filesystem::path> SystemVolumes::volumes()
{
    std::vector<std::filesystem::path> found;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QByteArray type = volume.fileSystemType().toLower();
        if (type == "iso9660" || type == "udf" || isRemovableDevice(volume.device().toStdString()))
            found.emplace_back(volume.rootPath().toStdString());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace support
