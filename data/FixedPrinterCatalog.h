// A printer catalog with one fixed printer ("Fixed A4", 600 dpi, 4.23 mm margins), for tests and
// for running without any printer installed; no real printer is ever touched. Not installed, it is a
// system without printers: it offers the PDF printer alone (no margins, its own resolution).
#pragma once

#include "data/PrinterCatalog.h"

namespace estdata {

class FixedPrinterCatalog : public PrinterCatalog
{
public:
    static constexpr const char* kPrinterName = "Fixed A4";
    static constexpr int kDpi = 600;
    static constexpr int kMarginPixels = 100;

    std::vector<std::string> printerNames() const override;
    std::optional<PrinterSettings> defaultPrinter() const override;
    // Paper by code: A4, JIS B5, A3, or the custom size; orientation 2 swaps the sides.
    // Any other printer than the one offered cannot be measured (nullopt).
    std::optional<PrinterMetrics> measure(const PrinterSettings& printer) const override;
    // Answers with m_setupAnswer; Ok applies m_setupChoice when set, else keeps or fills the default
    // (the fallback printer when there is no default).
    SetupResult printSetup(std::optional<PrinterSettings>& printer) override;

    // Test controls.
    bool m_installed = true;
    // Installed but not the system's default printer (a system whose user chose no default).
    bool m_notDefault = false;
    SetupResult m_setupAnswer = SetupResult::Ok;
    std::optional<PrinterSettings> m_setupChoice;
    int m_setupCalls = 0;
};

} // namespace estdata
