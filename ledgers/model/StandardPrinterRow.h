// The row "標準ﾌﾟﾘﾝﾀｰ" of Printer.mdb as the system-mode run of the settings sheet reads and writes it.
// The program's side opens CPrinterSet; tests keep the row in memory.
#pragma once

#include "data/PrinterSettings.h"

#include <optional>

namespace ledgers {

class StandardPrinterRow
{
public:
    virtual ~StandardPrinterRow() = default;
    // True when the row exists: its offsets are set, and *printer becomes its printer when the row
    // holds a readable one.
    virtual bool Load(std::optional<estdata::PrinterSettings>* printer, long* offsetX, long* offsetY) = 0;
    // Writes the row (made when missing, overwritten without asking); nothing without a printer.
    virtual void Save(const std::optional<estdata::PrinterSettings>& printer, long offsetX, long offsetY) = 0;
};

} // namespace ledgers
