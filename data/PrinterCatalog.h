// The printers of the system as the program sees them: the list, the default printer, the
// measurements of a printer page and the print-setup dialog. The program uses Qt's printers;
// tests use FixedPrinterCatalog.
#pragma once

#include "data/PrinterSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace estdata {

// What a printer device context tells about its page, in device pixels (and millimetres).
struct PrinterMetrics
{
    int dpiX = 0;
    int dpiY = 0;
    int offsetX = 0;   // left edge of the printable area from the paper's edge
    int offsetY = 0;   // top edge of the printable area
    int physWidth = 0; // whole sheet
    int physHeight = 0;
    int horzSizeMm = 0; // width of the printable area in mm
    int vertSizeMm = 0; // height of the printable area in mm
};

class PrinterCatalog
{
public:
    enum class SetupResult { Ok, Cancelled, NoDefaultPrinter, PrinterNotFound };

    virtual ~PrinterCatalog() = default;

    // Names of the installed printers (EnumPrinters).
    virtual std::vector<std::string> printerNames() const = 0;
    // The default printer in its default setup; nullopt when no printer is installed.
    virtual std::optional<PrinterSettings> defaultPrinter() const = 0;
    // Measures the page of a printer as set up; nullopt when no device context can be made for it.
    virtual std::optional<PrinterMetrics> measure(const PrinterSettings& printer) const = 0;
    // The print-setup dialog on printer (nullopt: the default printer). Ok writes the choice back.
    virtual SetupResult printSetup(std::optional<PrinterSettings>& printer) = 0;
};

} // namespace estdata
