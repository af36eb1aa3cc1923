/*
 * Runs one pass of the estimate's settings sheet: Begin makes the working copy and Finish applies
 * or drops it. Begin must come first, because it records the estimate settings and the printer
 * that Finish relies on.
 */
#include "ledgers/model/EstSettingsRun.h"

#include "data/PrinterState.h"
#include "ledgers/model/EstSettingsHost.h"
#include "settings/SystemSettings.h"

namespace ledgers {

EstSettingsRun::EstSettingsRun(settings::SystemSettings& settings, estdata::PrinterState& printers,
                               EstSettingsHost& host)
    : m_settings(settings), m_printers(printers), m_host(host)
{
}

settings::SysSetData EstSettingsRun::Begin()
{
    settings::SysSetData work = m_settings.Sys();
    m_handedOver = m_host.EstimateSettings();
    work.Est = m_handedOver;
    // Remembered before SelectFilePrinter replaces it, for Cancel to put back.
    m_before = m_printers.currentPrinter();
    m_host.SelectFilePrinter();
    return work;
}

void EstSettingsRun::Finish(bool ok, const settings::SysSetData& work)
{
    if (!ok) {
        m_printers.SelectPrinter(m_before);
        m_printers.UpdatePrinterMetrics();
        return;
    }
    m_settings.RaiseChangeFlag();
    m_host.ApplyEstSettings(m_handedOver, work.Est);
    // Read before Modify overwrites it; afterwards the comparison below would find no difference.
    const int oldMinutes = m_settings.Sys().Option.AutoBackupCnt;
    m_settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.Option = work.Option;
        s.TaniDlgSet = work.TaniDlgSet;
        s.BackupCnt = work.BackupCnt;
        s.StrDlgSet = work.StrDlgSet;
    });
    if (work.Option.AutoBackupCnt != oldMinutes && m_host.RunsAutoBackup())
        m_host.RestartAutoBackup(work.Option.AutoBackupCnt);
    // Follows ApplyEstSettings, since it writes the settings the window holds by then, not
    // work.Est itself.
    m_host.SaveEstSettings();
    m_host.SaveFilePrinter(m_printers.currentPrinter());
    m_host.SaveFilePrintOffsets(work.Est.PrintParam.PrintOffsetX, work.Est.PrintParam.PrintOffsetY);
}

} // namespace ledgers
