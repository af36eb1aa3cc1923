// The application's printer state and page measurements.
#include "data/PrinterState.h"

#include <cstdint>

namespace estdata {

namespace {

// Device pixels to MM_LOMETRIC units (254 per inch), rounded as MulDiv rounds.
int toLoMetric(std::int64_t pixels, int dpi)
{
    if (dpi <= 0)
        return 0;
    std::int64_t n = pixels * 254;
    std::int64_t q = (n >= 0 ? n + dpi / 2 : n - dpi / 2) / dpi;
    return static_cast<int>(q);
}

} // namespace

int PrinterState::UpdatePrinterMetrics()
{
    // The PDF printer stands in only while the system has no printer (a file may have stored it on
    // such a desktop): once there is one, the default printer takes over.
    if (m_current && IsPdfPrinter(*m_current) && !m_catalog.offersPdfPrinter())
        m_current.reset();
    if (!m_current)
        m_current = m_catalog.printerToUse();
    if (!m_current)
        return 0;
    auto metrics = m_catalog.measure(*m_current);
    if (!metrics)
        return 0;
    m_metricsPrinter = m_current;
    m_ptPrintOffset = {toLoMetric(metrics->offsetX, metrics->dpiX),
                       -toLoMetric(metrics->offsetY, metrics->dpiY)};
    m_dDpiX = metrics->dpiX;
    m_dDpiY = metrics->dpiY;
    m_szPhysPage = {toLoMetric(metrics->physWidth, metrics->dpiX),
                    -toLoMetric(metrics->physHeight, metrics->dpiY)};
    // Printable area: millimetres to whole pixels (as the system did, through inches), then back.
    auto widthPx = static_cast<std::int64_t>(metrics->horzSizeMm * 10 * 0.00393701 * m_dDpiX);
    auto heightPx = static_cast<std::int64_t>(metrics->vertSizeMm * 10 * 0.00393701 * m_dDpiY);
    m_dPrintWidth = toLoMetric(widthPx, metrics->dpiX);
    m_dPrintHeight = toLoMetric(heightPx, metrics->dpiY);
    return 1;
}

std::optional<PrinterSettings> PrinterState::PrinterForForm(int formSize, int formOrient) const
{
    std::optional<PrinterSettings> printer = usablePrinter();
    if (printer && IsPdfPrinter(*printer) && m_catalog.offersPdfPrinter() && IsStandardPaper(formSize) &&
        (formOrient == 1 || formOrient == 2)) {
        printer->paperSize = formSize;
        printer->orientation = formOrient;
    }
    return printer;
}

bool PrinterState::FitStandInToForm(int formSize, int formOrient)
{
    const std::optional<PrinterSettings> printer = usablePrinter();
    if (!printer || !IsPdfPrinter(*printer) || !m_catalog.offersPdfPrinter())
        return false;
    if (!IsStandardPaper(formSize) || (formOrient != 1 && formOrient != 2))
        return false;
    const std::optional<PrinterSettings> fitted = PrinterForForm(formSize, formOrient);
    if (m_current == fitted)
        return false;
    m_current = fitted;
    UpdatePrinterMetrics();
    return true;
}

void PrinterState::PrinterSetup()
{
    auto result = m_catalog.printSetup(m_current);
    if (result == PrinterCatalog::SetupResult::NoDefaultPrinter ||
        result == PrinterCatalog::SetupResult::PrinterNotFound) {
        m_current.reset();
        if (result == PrinterCatalog::SetupResult::PrinterNotFound)
            m_catalog.printSetup(m_current);
    }
    UpdatePrinterMetrics();
}

} // namespace estdata
