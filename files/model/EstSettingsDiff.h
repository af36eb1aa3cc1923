// What a change of an estimate's own settings asks of its windows (the per-estimate settings sheet
// confirmed): a whole-estimate recalculation, new print forms, refreshed cover windows.
#pragma once

#include "settings/SysSetData.h"

namespace files {

struct EstSettingsChange
{
    // A column's length, decimals or rounding changed, or automatic rounding of quantities or unit
    // prices was switched off (switching it on leaves the figures as they are).
    bool recalculate = false;
    // Form size, orientation or the simple mode changed, or the form group while the simple mode is on.
    bool reloadForms = false;
    // A tax caption or the era changed: the cover windows show them.
    bool covers = false;

    bool operator==(const EstSettingsChange&) const = default;
};

EstSettingsChange DiffEstSettings(const settings::EstSetData& before, const settings::EstSetData& after);

} // namespace files
