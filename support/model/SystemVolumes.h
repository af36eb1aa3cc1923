// The removable volumes the support tool reads its disc from.
#pragma once

#include "support/model/InstallRun.h"

namespace support {

// The mounted volumes that are ready and removable: an optical disc's file system (iso9660, udf), or a
// block device whose sysfs "removable" flag is 1; in mount-point order.
class SystemVolumes : public VolumeSource
{
public:
    std::vector<std::filesystem::path> volumes() override;
};

} // namespace support
