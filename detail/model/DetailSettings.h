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
    // captions, names) over its estimate part. The column captions are those of the estimate's caption
    // set as `estimate` holds them: the settings of the file's estimate window, which read the set from
    // the caption sets when it opened the file (and said what it found wrong there) and takes the set
    // the user chooses in the estimate's settings. Without them (no window holds the file's settings)
    // the captions stay those of program. False after the reason was shown (the file's header cannot be
    // read).
    static bool Load(estdata::RecordsetHost& records, const settings::SysSetData& program,
                     const std::string& path, const settings::EstSetData* estimate,
                     settings::SysSetData* out);
};

} // namespace detail
