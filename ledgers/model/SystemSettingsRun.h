// The settings sheet in system mode, without windows: what happens before the sheet opens and after
// OK or Cancel (the live settings, the standard printer, the application's printer, the profile).
#pragma once

#include "data/PrinterSettings.h"
#include "settings/SysSetData.h"

#include <optional>

namespace settings {
class SystemSettings;
}

namespace estdata {
class PrinterState;
}
namespace framework {
class Prompter;
}
namespace platform {
class Profile;
}

namespace ledgers {

class StandardPrinterRow;

class SystemSettingsRun
{
public:
    // Every argument must outlive the run; prompter may be null (a failed profile save then says
    // nothing).
    SystemSettingsRun(settings::SystemSettings& settings, platform::Profile& profile,
                      estdata::PrinterState& printers, StandardPrinterRow& row,
                      framework::Prompter* prompter);

    // Loads the standard printer (its offsets go into the live settings; it becomes the application's
    // printer) and returns the working copy for the sheet.
    settings::SysSetData Begin();
    // OK: the working copy becomes the live settings (the settings-changed flag raised), the
    // application's printer is stored as the standard printer, the profile is saved at once.
    // Cancel: the application's printer is the standard printer again (printer changes made on the
    // print page are dropped), or the one it was when no standard printer is stored. Both measure
    // the printer again.
    void Finish(bool ok, const settings::SysSetData& work);

private:
    settings::SystemSettings& m_settings;
    platform::Profile& m_profile;
    estdata::PrinterState& m_printers;
    StandardPrinterRow& m_row;
    framework::Prompter* m_prompter;
    bool m_rowFound = false;
    std::optional<estdata::PrinterSettings> m_before;
};

} // namespace ledgers
