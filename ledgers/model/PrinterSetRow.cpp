/*
 * Loads and saves a single printer row under the fixed name kStandardPrinter, opening a
 * CPrinterSet for each call and closing it again. Database exceptions end here as a warning
 * through the host's prompter, so a caller of Load sees only false and a caller of Save gets no
 * result.
 */
#include "ledgers/model/PrinterSetRow.h"

#include "data/PrinterSet.h"
#include "data/RecordsetHost.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"

namespace ledgers {

bool PrinterSetRow::Load(std::optional<estdata::PrinterSettings>* printer, long* offsetX, long* offsetY)
{
    try {
        CPrinterSet set(m_host);
        set.OpenFile({});
        if (!set.IsOpen())
            return false;
        // The result is held so that the set can be closed before returning. False therefore
        // stands for a row not found, a set not open or a database error.
        const bool found = set.LoadPrinter(kStandardPrinter, printer, offsetX, offsetY) != 0;
        set.Close();
        return found;
    } catch (const platform::db::DbException& e) {
        m_host.prompter().MessageBox(e.description(), {}, framework::MB_ICONWARNING);
        return false;
    }
}

void PrinterSetRow::Save(const std::optional<estdata::PrinterSettings>& printer, long offsetX, long offsetY)
{
    try {
        CPrinterSet set(m_host);
        set.OpenFile({});
        if (!set.IsOpen())
            return;
        set.SavePrinter(kStandardPrinter, printer, offsetX, offsetY, 0);
        set.Close();
    } catch (const platform::db::DbException& e) {
        m_host.prompter().MessageBox(e.description(), {}, framework::MB_ICONWARNING);
    }
}

} // namespace ledgers
