// PrintDevices: where printed sheets go. The program prints on a QPrinter set up like the chosen
// printer; tests give a PDF-mode QPrinter writing into a temporary folder, so that no test needs a
// printer. PrintOnDevice runs a job onto such a device.
#pragma once

#include "data/PrinterSettings.h"
#include "print/model/PageRenderer.h"
#include "print/model/PrintJobDriver.h"

#include <filesystem>
#include <memory>

class QPrinter;

namespace framework {
class ProgressSink;
}

namespace print {

class PrintDevices
{
public:
    virtual ~PrintDevices() = default;
    // A printer set up like the settings (name, paper, orientation, duplex, resolution), asked for one
    // copy; null when none can be made.
    virtual std::unique_ptr<QPrinter> makePrinter(const estdata::PrinterSettings& printer) = 0;
};

// The system's printers (CUPS), and the PDF printer (estdata::kPdfPrinterName), which writes the file
// given here (the caller asks the user for it; without one the PDF printer makes no printer).
class NativePrintDevices : public PrintDevices
{
public:
    explicit NativePrintDevices(std::filesystem::path pdfFile = {}) : m_pdfFile(std::move(pdfFile)) {}
    std::unique_ptr<QPrinter> makePrinter(const estdata::PrinterSettings& printer) override;

private:
    std::filesystem::path m_pdfFile;
};

// A PDF file per print job: folder/print-<n>.pdf, n counting from 1.
class PdfPrintDevices : public PrintDevices
{
public:
    explicit PdfPrintDevices(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::unique_ptr<QPrinter> makePrinter(const estdata::PrinterSettings& printer) override;
    // The file of the last printer made.
    const std::filesystem::path& lastFile() const { return m_last; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_last;
    int m_count = 0;
};

struct DeviceOutcome
{
    bool deviceFailed = false; // the device could not be started: nothing was printed
    int sheets = 0;
    PrintJobDriver::State state = PrintJobDriver::State::Ready;
};

// Prints every sheet of the job on the printer (full page: page twips from the paper's corner), the
// driver making the copies and the device asked for one. A job that ends early or prints nothing is
// aborted on the device.
DeviceOutcome PrintOnDevice(QPrinter& printer, PageComposer& composer, const CopyPlan& plan,
                            const PageMetrics& metrics, framework::ProgressSink* progress);

} // namespace print
