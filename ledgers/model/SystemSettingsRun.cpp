/*
 * Brackets one system-mode run of the settings sheet. Begin brings the stored printer row into the
 * live state and hands out a copy of the settings; Finish commits the edited copy or puts the
 * printer back. Begin must run first, because a cancelled Finish relies on the m_before and
 * m_rowFound it sets.
 */
#include "ledgers/model/SystemSettingsRun.h"

#include "data/PrinterState.h"
#include "ledgers/model/StandardPrinterRow.h"
#include "settings/SystemSettings.h"

namespace ledgers {

SystemSettingsRun::SystemSettingsRun(settings::SystemSettings& settings, platform::Profile& profile,
                                     estdata::PrinterState& printers, StandardPrinterRow& row,
                                     framework::Prompter* prompter)
    : m_settings(settings), m_profile(profile), m_printers(printers), m_row(row), m_prompter(prompter)
{
}

settings::SysSetData SystemSettingsRun::Begin()
{
    // Taken before SelectPrinter below can change the current printer.
    m_before = m_printers.currentPrinter();
    long x = 0, y = 0;
    m_rowFound = m_row.Load(&m_printers.m_std, &x, &y);
    if (m_rowFound) {
        m_printers.m_nStdOffsetX = static_cast<int>(x);
        m_printers.m_nStdOffsetY = static_cast<int>(y);
        m_settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
            s.Est.PrintParam.PrintOffsetX = static_cast<std::int32_t>(x);
            s.Est.PrintParam.PrintOffsetY = static_cast<std::int32_t>(y);
        });
        m_printers.SelectPrinter(m_printers.m_std);
    }
    return m_settings.Sys();
}

void SystemSettingsRun::Finish(bool ok, const settings::SysSetData& work)
{
    if (ok) {
        m_settings.ApplySettings(work);
        // Read back after ApplySettings, so the row and the standard offsets take the live values.
        const settings::PrtParamData& offsets = m_settings.Sys().Est.PrintParam;
        // The stand-in PDF printer of a desktop without printers is stored like any printer, so
        // the offsets typed on the print page are kept there too.
        const std::optional<estdata::PrinterSettings> printer = m_printers.usablePrinter();
        m_row.Save(printer, offsets.PrintOffsetX, offsets.PrintOffsetY);
        // Without a usable printer the previous m_std stays, while the offsets below are still
        // updated.
        if (printer)
            m_printers.m_std = printer;
        m_printers.m_nStdOffsetX = offsets.PrintOffsetX;
        m_printers.m_nStdOffsetY = offsets.PrintOffsetY;
        m_settings.SaveSystemSettings(m_profile, m_prompter);
    } else {
        m_printers.SelectPrinter(m_rowFound ? m_printers.m_std : m_before);
    }
    m_printers.UpdatePrinterMetrics();
}

} // namespace ledgers
