// The application's printer state: the current printer that printing uses, the standard printer
// loaded at start-up, and the measurements of the current printer's page.
#pragma once

#include "data/PrinterCatalog.h"

#include <optional>
#include <utility>

namespace estdata {

// The note for a system without a default printer: what to do on this platform (the desktop's
// printer settings, CUPS). The start-up and the settings sheet's print page show it, once per start
// between them (PrinterState::TakeNoPrinterNote).
inline constexpr const char* kNoDefaultPrinterText =
    "通常使うﾌﾟﾘﾝﾀｰが設定されていません。\n"
    "ﾌﾟﾘﾝﾀｰを追加して通常使うﾌﾟﾘﾝﾀｰを選ぶには、ﾃﾞｽｸﾄｯﾌﾟの [設定] - [ﾌﾟﾘﾝﾀｰ] (CUPS) で "
    "[ﾌﾟﾘﾝﾀｰの追加] を選んでﾌﾟﾘﾝﾀｰを追加し、そのﾌﾟﾘﾝﾀｰを [既定のﾌﾟﾘﾝﾀｰ] にしてください。\n"
    "(通常使うﾌﾟﾘﾝﾀｰが設定されてない場合は、正常動作しない部分が有ります。)";

// Owned by the application object; the catalog must outlive it. Measurements are in MM_LOMETRIC
// units (0.1 mm); as on Windows, the y values of the offset and of the physical page are negative.
class PrinterState
{
public:
    explicit PrinterState(PrinterCatalog& catalog) : m_catalog(catalog) {}

    // Measures the current printer (when none is selected, the catalog's default, else its fallback
    // printer, which then becomes the current one; the PDF printer stays current only while the
    // catalog offers it). 0 when there is no printer or it cannot be measured: the stored
    // measurements stay as they were. 1 otherwise.
    int UpdatePrinterMetrics();
    // The print-setup dialog on the current printer, then UpdatePrinterMetrics. When the dialog
    // reports that no default printer exists or the printer was not found, the current printer is
    // dropped (falling back on the system's default); for a printer not found the dialog is shown
    // once more.
    void PrinterSetup();
    // The stand-in PDF printer (the usable printer of a desktop without printers) takes the paper and
    // orientation of the form about to be printed: formSize one of the standard paper codes,
    // formOrient 1 portrait or 2 landscape. It becomes the current printer and is measured again. A
    // real printer keeps its setup (the print warns when it does not fit the form). True when the
    // current printer changed.
    bool FitStandInToForm(int formSize, int formOrient);
    // The printer, with its paper and orientation, that a print or preview of that form will use: the
    // usable printer, the stand-in taking the form's paper as FitStandInToForm gives it. Nothing
    // changes; nullopt without a printer.
    std::optional<PrinterSettings> PrinterForForm(int formSize, int formOrient) const;
    // Makes printer the current one (nullopt: none, so the next use takes the default).
    void SelectPrinter(const std::optional<PrinterSettings>& printer) { m_current = printer; }
    const std::optional<PrinterSettings>& currentPrinter() const { return m_current; }
    // The printer printing takes: the current one, else the catalogue's printerToUse() (the stand-in
    // PDF printer counts as a printer).
    std::optional<PrinterSettings> usablePrinter() const
    {
        return m_current ? m_current : m_catalog.printerToUse();
    }

    PrinterCatalog& catalog() const { return m_catalog; }

    // True the first time it is called in the program's life, when the caller shows
    // kNoDefaultPrinterText; false afterwards, so that the user reads the note once per start.
    bool TakeNoPrinterNote() { return !std::exchange(m_noPrinterNoted, true); }

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    Point m_ptPrintOffset; // printable offset, 0.1 mm (y negative)
    Point m_szPhysPage;    // physical page, 0.1 mm (y negative)
    double m_dDpiX = 0;    // dots per inch
    double m_dDpiY = 0;
    double m_dPrintWidth = 0; // printable area, 0.1 mm (both positive)
    double m_dPrintHeight = 0;
    std::optional<PrinterSettings> m_metricsPrinter; // printer of the last measurement
    std::optional<PrinterSettings> m_std;            // standard printer ("標準ﾌﾟﾘﾝﾀｰ")
    int m_nStdOffsetX = 0;
    int m_nStdOffsetY = 0;

private:
    PrinterCatalog& m_catalog;
    std::optional<PrinterSettings> m_current;
    bool m_noPrinterNoted = false;
};

} // namespace estdata
