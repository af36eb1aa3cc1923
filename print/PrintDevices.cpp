// PrintDevices: QPrinters for the chosen printer or a PDF file, and a job printed on one.
#include "print/PrintDevices.h"

#include "print/QPainterCanvas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace print {

namespace {

// Makes QPrinters from stored settings and runs a job on one. Both makePrinter methods pass
// through the same setup, which asks for a full page and leaves the making of copies to the job
// driver. PrintOnDevice takes the finished printer, paints through a canvas scaled to its
// resolution, and reports sheets and end state, or deviceFailed when painting can't begin.
void setUp(QPrinter& printer, const estdata::PrinterSettings& s)
{
    // A standard paper's size is Qt's page of that name.
    const estdata::PaperSize paper = estdata::PaperSizeOf(s);
    // The settings hold tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm.
    printer.setPageSize(QPageSize(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter));
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setCopyCount(CopyPlan::kDeviceCopies);
    printer.setCollateCopies(false);
    // With zero or less, the resolution of the HighResolution mode stays.
    if (s.resolution > 0)
        printer.setResolution(s.resolution);
}

std::unique_ptr<QPrinter> pdfPrinter(const estdata::PrinterSettings& s, const std::filesystem::path& file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    setUp(*printer, s);
    return printer;
}

} // namespace

std::unique_ptr<QPrinter> NativePrintDevices::makePrinter(const estdata::PrinterSettings& s)
{
    // This test comes before any system printer is looked up; duplex isn't set for a PDF.
    if (estdata::IsPdfPrinter(s))
        return m_pdfFile.empty() ? nullptr : pdfPrinter(s, m_pdfFile);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString::fromStdString(s.device));
    if (!printer->isValid())
        return nullptr;
    printer->setDuplex(s.duplex == 2   ? QPrinter::DuplexLongSide
                       : s.duplex == 3 ? QPrinter::DuplexShortSide
                                       : QPrinter::DuplexNone);
    setUp(*printer, s);
    return printer;
}

std::unique_ptr<QPrinter> PdfPrintDevices::makePrinter(const estdata::PrinterSettings& s)
{
    // The counter rises first, so the first file is print-1.pdf.
    m_last = m_folder / ("print-" + std::to_string(++m_count) + ".pdf");
    return pdfPrinter(s, m_last);
}

DeviceOutcome PrintOnDevice(QPrinter& printer, PageComposer& composer, const CopyPlan& plan,
                            const PageMetrics& metrics, framework::ProgressSink* progress)
{
    DeviceOutcome out;
    printer.setCopyCount(CopyPlan::kDeviceCopies);
    printer.setFullPage(true);
    QPainter painter;
    // On failure the state stays Ready and sheets 0, as the driver never ran.
    if (!painter.begin(&printer)) {
        out.deviceFailed = true;
        return out;
    }
    const double dpi = printer.resolution();
    QPainterCanvas canvas(painter, dpi, dpi);
    const RunMode mode = RunMode::Paper();
    RenderSink sink(canvas, mode, metrics);
    PrintJobDriver driver(composer, plan);
    out.sheets = driver.Run(sink, progress);
    out.state = driver.state();
    // The abort has to precede painter.end(), which would finish the document and send it off.
    if (out.state != PrintJobDriver::State::Done || out.sheets == 0)
        printer.abort();
    painter.end();
    return out;
}

} // namespace print
