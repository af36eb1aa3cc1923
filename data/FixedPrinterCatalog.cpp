// A printer catalog with one fixed A4 printer.
#include "data/FixedPrinterCatalog.h"

#include <utility>

namespace estdata {

// Offers exactly one printer, chosen by m_installed: the fixed one, or the PDF printer alone.
// Names, default and measurements follow that same switch, so a printer not offered cannot be
// measured; the setup answer is scripted through the public members.
std::vector<std::string> FixedPrinterCatalog::printerNames() const
{
    if (!m_installed)
        return {kPdfPrinterName};
    return {kPrinterName};
}

std::optional<PrinterSettings> FixedPrinterCatalog::defaultPrinter() const
{
    if (!m_installed || m_notDefault)
        return std::nullopt;
    PrinterSettings p;
    p.driver = "fixed";
    p.device = kPrinterName;
    p.resolution = kDpi;
    return p;
}

std::optional<PrinterMetrics> FixedPrinterCatalog::measure(const PrinterSettings& printer) const
{
    const bool pdf = IsPdfPrinter(printer);
    if (m_installed ? printer.device != kPrinterName : !pdf)
        return std::nullopt;
    const PaperSize paper = PaperSizeOf(printer);
    int widthTenthMm = paper.width, heightTenthMm = paper.length;
    if (printer.orientation == 2)
        std::swap(widthTenthMm, heightTenthMm);
    // A paper width of 2100 tenths of a millimetre at 600 dpi gives 4960 pixels; less two margins
    // of 100 that is 4760 pixels, or 201 mm, each division rounding down.
    const int dpi = pdf ? (printer.resolution > 0 ? printer.resolution : kPdfPrinterResolution) : kDpi;
    const int margin = pdf ? 0 : kMarginPixels; // a PDF page is printable to its edges
    PrinterMetrics m;
    m.dpiX = m.dpiY = dpi;
    m.physWidth = widthTenthMm * dpi / 254;
    m.physHeight = heightTenthMm * dpi / 254;
    m.offsetX = m.offsetY = margin;
    m.horzSizeMm = (m.physWidth - 2 * margin) * 254 / dpi / 10;
    m.vertSizeMm = (m.physHeight - 2 * margin) * 254 / dpi / 10;
    return m;
}

PrinterCatalog::SetupResult FixedPrinterCatalog::printSetup(std::optional<PrinterSettings>& printer)
{
    ++m_setupCalls;
    // Any other answer leaves the caller's printer untouched, though the call is still counted.
    if (m_setupAnswer == SetupResult::Ok) {
        if (m_setupChoice)
            printer = m_setupChoice;
        else if (!printer)
            printer = printerToUse();
    }
    return m_setupAnswer;
}

} // namespace estdata
