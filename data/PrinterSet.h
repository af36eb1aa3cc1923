// CPrinterSet: the record set on PrintData of Printer.mdb in the data folder, the named printer
// settings (the standard printer "標準ﾌﾟﾘﾝﾀｰ", the cover printer "表紙標準ﾌﾟﾘﾝﾀｰ").
#pragma once

#include "data/BoundRecordset.h"
#include "data/PrinterSettings.h"

#include <optional>

// Update raises the modified flag of the set's own file (Printer.mdb), which is no estimate file:
// saving a named printer never marks an open estimate as modified.
class CPrinterSet : public estdata::BoundRecordset
{
public:
    static constexpr int kSaved = 0;
    static constexpr int kNotSaved = 2;
    static constexpr int kSaveFailed = -1;

    explicit CPrinterSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[PrintData]"; }

    // Opens Printer.mdb at path (empty: the data folder's). A missing file is made from its seed
    // with a note to the user; when that fails the error is shown and the set stays closed.
    void OpenFile(const std::string& path);
    // Stores printer and offsets under name. mode 1 asks before overwriting an existing name,
    // mode 2 never overwrites, other modes overwrite. kSaved, kNotSaved (declined or kept), or
    // kSaveFailed when the set is closed or there is no printer to store (nothing written).
    int SavePrinter(const std::string& name, const std::optional<estdata::PrinterSettings>& printer,
                    long offsetX, long offsetY, int mode);
    // 1 when the name is found: the offsets are set and, when the row holds a readable printer,
    // *printer becomes a copy of it (a row without one leaves *printer as it was). 0 otherwise.
    int LoadPrinter(const std::string& name, std::optional<estdata::PrinterSettings>* printer, long* offsetX,
                    long* offsetY);

    std::string m_Name;
    long m_ID = 0;
    std::vector<std::uint8_t> m_DEVMODE;
    std::vector<std::uint8_t> m_DEVNAMES;
    long m_OffsetX = 0;
    long m_OffsetY = 0;
};
