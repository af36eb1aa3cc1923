/*
 * Translates between the program's stored printer settings and Qt's printer classes, to list
 * printers, measure a page and run the setup dialog. Stored settings become a QPrinter in
 * makePrinter, which both measuring and the dialog start from; settingsFrom and paperCodeFor turn
 * Qt's answers back into stored codes. The PDF printer takes a branch of its own throughout,
 * because it is Qt's file output and not a printer that the system can look up by name. The two
 * directions must agree on their codes, so a change in one needs the same change in the other.
 */
#include "app/QtPrinterCatalog.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace app {

namespace {

// A paper as Qt's page size: a standard paper's size is Qt's page of that name.
QPageSize pageSizeOf(const estdata::PaperSize& paper)
{
    // Stored sizes are in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm, which Qt
    // recognises as A4.
    return QPageSize(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter);
}

// The paper code of a Qt page: a standard paper's, or the custom code with the page's size.
int paperCodeFor(const QPageSize& size, estdata::PrinterSettings& s)
{
    // Papers are compared by Qt's page id and not by measure, and the first match wins; s is left
    // untouched then.
    for (const estdata::StandardPaper& paper : estdata::kStandardPapers)
        if (pageSizeOf(paper.size).id() == size.id())
            return paper.code;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Adding 0.5 rounds to the nearest tenth of a millimetre: 100.06 mm gives 1001. Only a custom
    // page writes these two fields.
    s.paperWidth = static_cast<int>(mm.width() * 10.0 + 0.5);
    s.paperLength = static_cast<int>(mm.height() * 10.0 + 0.5);
    return estdata::kPaperUser;
}

// A QPrinter set up like the stored settings (printer name, paper, orientation, copies, duplex). The
// PDF printer is Qt's PDF output, printable to the paper's edges.
std::unique_ptr<QPrinter> makePrinter(const estdata::PrinterSettings& s)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (estdata::IsPdfPrinter(s)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setFullPage(true);
    } else {
        printer->setPrinterName(QString::fromStdString(s.device));
    }
    printer->setPageSize(pageSizeOf(estdata::PaperSizeOf(s)));
    // Orientation 2 is landscape and any other value portrait, so an unset field still gives a
    // usable page.
    printer->setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Zero or negative copies count as one.
    printer->setCopyCount(s.copies > 0 ? s.copies : 1);
    printer->setCollateCopies(s.collate != 0);
    printer->setDuplex(s.duplex == 2   ? QPrinter::DuplexLongSide
                       : s.duplex == 3 ? QPrinter::DuplexShortSide
                                       : QPrinter::DuplexNone);
    // Without a stored resolution the printer keeps the one that HighResolution mode chose.
    if (s.resolution > 0)
        printer->setResolution(s.resolution);
    return printer;
}

// The reverse of makePrinter, with the same codes for orientation and duplex. It starts from fresh
// settings, so a field not read from the printer here has its default and not an earlier value.
estdata::PrinterSettings settingsFrom(const QPrinter& printer)
{
    estdata::PrinterSettings s;
    s.device = printer.printerName().toStdString();
    s.paperSize = paperCodeFor(printer.pageLayout().pageSize(), s);
    s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    s.copies = printer.copyCount();
    s.collate = printer.collateCopies() ? 1 : 0;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
        s.duplex = 2;
        break;
    case QPrinter::DuplexShortSide:
        s.duplex = 3;
        break;
    default:
        s.duplex = 1;
        break;
    }
    s.resolution = printer.resolution();
    return s;
}

} // namespace

std::vector<std::string> QtPrinterCatalog::printerNames() const
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    // The PDF printer is listed only when the system reports no printer, so the list is never
    // empty.
    if (names.empty())
        names.push_back(estdata::kPdfPrinterName);
    return names;
}

std::optional<estdata::PrinterSettings> QtPrinterCatalog::defaultPrinter() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    estdata::PrinterSettings s;
    s.device = info.printerName().toStdString();
    // Only device, paper and duplex come from the system; the other fields keep the defaults of
    // PrinterSettings.
    s.paperSize = paperCodeFor(info.defaultPageSize(), s);
    s.duplex = info.defaultDuplexMode() == QPrinter::DuplexLongSide    ? 2
               : info.defaultDuplexMode() == QPrinter::DuplexShortSide ? 3
                                                                       : 1;
    return s;
}

std::optional<estdata::PrinterMetrics>
QtPrinterCatalog::measure(const estdata::PrinterSettings& printer) const
{
    // Gives nothing for a printer that is not available now, before a QPrinter is built for it.
    if (estdata::IsPdfPrinter(printer)
            ? !offersPdfPrinter()
            : QPrinterInfo::printerInfo(QString::fromStdString(printer.device)).isNull())
        return std::nullopt;
    const auto p = makePrinter(printer);
    if (!p->isValid())
        return std::nullopt;
    const QPageLayout layout = p->pageLayout();
    const int dpi = p->resolution();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    estdata::PrinterMetrics m;
    m.dpiX = dpi;
    m.dpiY = dpi;
    // The offset is the unprintable margin in pixels: a paint area starting at 100 on a page
    // starting at 0 gives 100. The PDF printer prints on the full page, so its offsets are 0.
    m.offsetX = paint.left() - full.left();
    m.offsetY = paint.top() - full.top();
    m.physWidth = full.width();
    m.physHeight = full.height();
    // The printable size in whole millimetres, rounded to the nearest, while physWidth and
    // physHeight are the whole sheet in pixels.
    m.horzSizeMm = static_cast<int>(paintMm.width() + 0.5);
    m.vertSizeMm = static_cast<int>(paintMm.height() + 0.5);
    return m;
}

// The argument is both input and output: empty means starting from the printer to use by default,
// and it is written only when the result is Ok, so a cancelled dialog or a missing printer leaves
// the caller's settings as they were.
QtPrinterCatalog::SetupResult QtPrinterCatalog::printSetup(std::optional<estdata::PrinterSettings>& printer)
{
    std::optional<estdata::PrinterSettings> start = printer;
    if (!start) {
        start = printerToUse();
        if (!start)
            return SetupResult::NoDefaultPrinter;
    } else if (estdata::IsPdfPrinter(*start)
                   ? !offersPdfPrinter()
                   : QPrinterInfo::printerInfo(QString::fromStdString(start->device)).isNull()) {
        return SetupResult::PrinterNotFound;
    }
    // Declared before the dialogs, which work on it through a bare pointer, so it outlives them;
    // an accepted dialog leaves its choices in it.
    const auto p = makePrinter(*start);
    if (estdata::IsPdfPrinter(*start)) {
        // The PDF printer has its paper and orientation to choose; the file is asked for when printing.
        QPageSetupDialog dialog(p.get(), m_dialogParent);
        dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
        if (dialog.exec() != QDialog::Accepted)
            return SetupResult::Cancelled;
        // Starts from a copy, so that everything but paper and orientation survives the dialog.
        estdata::PrinterSettings chosen = *start;
        chosen.paperSize = paperCodeFor(p->pageLayout().pageSize(), chosen);
        chosen.orientation = p->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        printer = chosen;
        return SetupResult::Ok;
    }
    QPrintDialog dialog(p.get(), m_dialogParent);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return SetupResult::Cancelled;
    // Here the user may have picked another printer, so all settings are read anew instead of
    // being merged into the old ones.
    printer = settingsFrom(*p);
    return SetupResult::Ok;
}

} // namespace app
