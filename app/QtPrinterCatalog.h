// The printer catalog over Qt's printers (CUPS on Linux): the list, the default printer, page
// measurements from a QPrinter set up like the stored settings, and the print-setup dialog. Without
// any printer it offers the PDF printer (Qt's PDF output) alone, whose set-up is the paper and its
// orientation.
#pragma once

#include "data/PrinterCatalog.h"

class QWidget;

namespace app {

class QtPrinterCatalog : public estdata::PrinterCatalog
{
public:
    // `dialogParent` owns the print-setup dialog while it shows (may be null).
    explicit QtPrinterCatalog(QWidget* dialogParent = nullptr) : m_dialogParent(dialogParent) {}

    std::vector<std::string> printerNames() const override;
    std::optional<estdata::PrinterSettings> defaultPrinter() const override;
    std::optional<estdata::PrinterMetrics> measure(const estdata::PrinterSettings& printer) const override;
    SetupResult printSetup(std::optional<estdata::PrinterSettings>& printer) override;

private:
    QWidget* m_dialogParent;
};

} // namespace app
