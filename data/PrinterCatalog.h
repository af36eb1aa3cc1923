// The printers of the system as the program sees them: the list, the default printer, the
// measurements of a printer page and the print-setup dialog. The program uses Qt's printers;
// tests use FixedPrinterCatalog. A catalogue of a system without any printer offers the PDF printer
// (PrinterSettings.h) alone, so that there is always something to preview and print on.
#pragma once

#include "data/PrinterSettings.h"

#include <algorithm>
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

    // Names of the installed printers (EnumPrinters); kPdfPrinterName alone when there is none.
    virtual std::vector<std::string> printerNames() const = 0;
    // The system's default printer in its default setup; nullopt when none is set (the PDF printer
    // is never the system's default).
    virtual std::optional<PrinterSettings> defaultPrinter() const = 0;
    // Measures the page of a printer as set up; nullopt when no device context can be made for it.
    virtual std::optional<PrinterMetrics> measure(const PrinterSettings& printer) const = 0;
    // The print-setup dialog on printer (nullopt: the default printer, else the fallback printer). Ok
    // writes the choice back.
    virtual SetupResult printSetup(std::optional<PrinterSettings>& printer) = 0;

    // Whether the catalogue offers the PDF printer (the system has no printer).
    bool offersPdfPrinter() const
    {
        const std::vector<std::string> names = printerNames();
        return std::find(names.begin(), names.end(), kPdfPrinterName) != names.end();
    }
    // The printer to use while no default printer is set: the PDF printer when the catalogue offers
    // it; nullopt otherwise (printers exist but none is the default: the user chooses one).
    std::optional<PrinterSettings> fallbackPrinter() const
    {
        return offersPdfPrinter() ? std::optional<PrinterSettings>(PdfPrinterSettings()) : std::nullopt;
    }
    // The printer the program takes when none is chosen: the system's default printer, else the
    // stand-in PDF printer. The stand-in counts as a printer wherever the program asks for one (print
    // and preview, page views, the standard printer of the settings and its offsets); nullopt only
    // where printers exist and none is the default.
    std::optional<PrinterSettings> printerToUse() const
    {
        if (std::optional<PrinterSettings> printer = defaultPrinter())
            return printer;
        return fallbackPrinter();
    }
};

} // namespace estdata
