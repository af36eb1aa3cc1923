// CPrtParamSet: the record set on PrintData of an estimate or master file: per name ("見積書",
// "原本", "表紙_<cover>") the 132-byte print-parameter block and the printer chosen for it.
#pragma once

#include "data/BoundRecordset.h"
#include "data/PrinterSettings.h"
#include "settings/PrtParamData.h"

#include <optional>

namespace estdata {
class PrinterState;
}

// Each operation takes the file path, opens the set itself when needed and closes it again when
// it opened it. Update is plain: print parameters never mark the file as modified. Names are
// matched with "[Name]='<name>'" (quotes doubled), case-insensitively as Jet did. Database errors
// propagate as DbException.
class CPrtParamSet : public estdata::BoundRecordset
{
public:
    explicit CPrtParamSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[PrintData]"; }

    // Opens the set on path, closing it first when it is open on another path (compared exactly).
    // 1 when this call opened it, 0 when it was already open on path.
    int OpenFile(const std::string& path);
    // 1 when a row was added; 0 when an existing row was overwritten (overwrite non-zero) or kept.
    int SaveParam(const std::string& path, const std::string& name, const settings::PrtParamData& block,
                  int overwrite);
    // 1 when found: block takes the stored bytes (at most 132).
    int LoadParam(const std::string& path, const std::string& name, settings::PrtParamData* block);
    int DeleteParam(const std::string& path, const std::string& name);
    int RenameParam(const std::string& path, const std::string& oldName, const std::string& newName);
    // As SaveParam for the printer; -1 when there is no printer to store (nothing is written).
    int SavePrinter(const std::string& path, const std::string& name,
                    const std::optional<estdata::PrinterSettings>& printer, int overwrite);
    // Selects the printer stored under name in printers and measures it: 1 when the row exists
    // (a row without a printer selects none, so the default printer is taken); 0 when it does
    // not, after selecting the standard printer.
    int LoadPrinter(const std::string& path, const std::string& name, estdata::PrinterState& printers);
    // The same row as the parameters: parameters and printer share one row per name.
    int DeletePrinter(const std::string& path, const std::string& name) { return DeleteParam(path, name); }
    int RenamePrinter(const std::string& path, const std::string& oldName, const std::string& newName)
    {
        return RenameParam(path, oldName, newName);
    }

    long m_ID = 0;
    std::string m_Name;
    std::vector<std::uint8_t> m_Param;
    std::vector<std::uint8_t> m_DEVMODE;
    std::vector<std::uint8_t> m_DEVNAMES;

private:
    bool findName(const std::string& name);
};
