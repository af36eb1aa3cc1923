// What the per-estimate run of the settings sheet needs of the estimate's window: its settings, the
// recalculation and repaint that follow a change, its automatic backup, and the file's rows.
#pragma once

#include "data/PrinterSettings.h"
#include "settings/SysSetData.h"

#include <memory>
#include <optional>

namespace ledgers {

class EstSettingsHost
{
public:
    virtual ~EstSettingsHost() = default;

    // The estimate's settings as the window holds them.
    virtual settings::EstSetData EstimateSettings() const = 0;
    // Takes after (before: as handed to the sheet); may keep before when the recalculation overflows.
    virtual void ApplyEstSettings(const settings::EstSetData& before, const settings::EstSetData& after) = 0;
    // Whether the window backs the file up automatically, and the restart with a new period.
    virtual bool RunsAutoBackup() const = 0;
    virtual void RestartAutoBackup(int minutes) = 0;
    // Writes the window's settings into the file (EstData, AtMarume, PrintStr).
    virtual void SaveEstSettings() = 0;
    // Selects the file's own printer (row "見積書" or "原本"; the standard printer without one) as
    // the application's printer, and stores the application's printer as that row.
    virtual void SelectFilePrinter() = 0;
    virtual void SaveFilePrinter(const std::optional<estdata::PrinterSettings>& printer) = 0;
    // Stores the print offsets (0.1 mm) in the parameters of the same row, the other parameters as
    // the file has them, so that they are there when the file is opened again.
    virtual void SaveFilePrintOffsets(int offsetX, int offsetY) = 0;
};

// An estimate window's answer when its settings are to be edited: its role (null: no file to set),
// whether the file is a master, and whether it is a master shown only for reference (the sheet then
// has no pages).
struct EstSettingsTarget
{
    std::unique_ptr<EstSettingsHost> host;
    bool master = false;
    bool referenceOnly = false;
};

} // namespace ledgers
