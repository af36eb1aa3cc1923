// DetailSettings: the settings record a detail window works with: the program's settings with the
// per-estimate part read from the estimate file it shows.
#pragma once

#include "settings/SysSetData.h"

#include <string>

namespace estdata {
class RecordsetHost;
}

namespace detail {

class DetailSettings
{
public:
    // Copies program into *out and reads the file's own settings (digits, rounding rules, print
    // captions, names) over its estimate part. The column captions stay those of program: the caption
    // sets are not read here. False after the reason was shown (the file's header cannot be read).
    static bool Load(estdata::RecordsetHost& records, const settings::SysSetData& program,
                     const std::string& path, settings::SysSetData* out);
};

} // namespace detail
