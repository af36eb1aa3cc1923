// A printer catalog with one fixed A4 printer.
#include "data/FixedPrinterCatalog.h"

#include <utility>

namespace estdata {

std::vector<std::string> FixedPrinterCatalog::printerNames() const
{
    if (!m_installed)
        return {};
    return {kPrinterName};
}

std::optional<PrinterSettings> FixedPrinterCatalog::defaultPrinter() const
{
    if (!m_installed)
        return std::nullopt;
    PrinterSettings p;
    p.driver = "fixed";
    p.device = kPrinterName;
    p.resolution = kDpi;
    return p;
}

std::optional<PrinterMetrics> FixedPrinterCatalog::measure(const PrinterSettings& printer) const
{
    if (!m_installed || printer.device != kPrinterName)
        return std::nullopt;
    int widthTenthMm = 2100, heightTenthMm = 2970;
    switch (printer.paperSize) {
    case kPaperJisB5:
        widthTenthMm = 1820, heightTenthMm = 2570;
        break;
    case kPaperA3:
        widthTenthMm = 2970, heightTenthMm = 4200;
        break;
    case kPaperUser:
        if (printer.paperWidth > 0 && printer.paperLength > 0)
            widthTenthMm = printer.paperWidth, heightTenthMm = printer.paperLength;
        break;
    default:
        break;
    }
    if (printer.orientation == 2)
        std::swap(widthTenthMm, heightTenthMm);
    PrinterMetrics m;
    m.dpiX = m.dpiY = kDpi;
    m.physWidth = widthTenthMm * kDpi / 254;
    m.physHeight = heightTenthMm * kDpi / 254;
    m.offsetX = m.offsetY = kMarginPixels;
    m.horzSizeMm = (m.physWidth - 2 * kMarginPixels) * 254 / kDpi / 10;
    m.vertSizeMm = (m.physHeight - 2 * kMarginPixels) * 254 / kDpi / 10;
    return m;
}

PrinterCatalog::SetupResult FixedPrinterCatalog::printSetup(std::optional<PrinterSettings>& printer)
{
    ++m_setupCalls;
    if (m_setupAnswer == SetupResult::Ok) {
        if (m_setupChoice)
            printer = m_setupChoice;
        else if (!printer)
            printer = defaultPrinter();
    }
    return m_setupAnswer;
}

} // namespace estdata
