// The settings sheet in per-estimate mode, without windows: the working copy made from the live
// settings and the estimate's own, and what OK and Cancel do.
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

namespace ledgers {

class EstSettingsHost;

class EstSettingsRun
{
public:
    EstSettingsRun(settings::SystemSettings& settings, estdata::PrinterState& printers,
                   EstSettingsHost& host);

    // The working copy: the live settings with the estimate's part taken from the estimate; the
    // file's printer becomes the application's printer.
    settings::SysSetData Begin();
    // OK: the estimate takes the estimate part (and recalculates when a figure setting changed), the
    // options and the ledger, backup and line-selection values go into the live settings (flag
    // raised; the profile is written at exit), the backup timer restarts with a new period, the
    // file's settings and printer row are written. Cancel changes nothing and puts back the printer
    // the application had before the sheet.
    void Finish(bool ok, const settings::SysSetData& work);

private:
    settings::SystemSettings& m_settings;
    estdata::PrinterState& m_printers;
    EstSettingsHost& m_host;
    settings::EstSetData m_handedOver;
    std::optional<estdata::PrinterSettings> m_before;
};

} // namespace ledgers
