// CoverPrintCommands: print and preview of one cover sheet.
#include "cover/CoverPrintCommands.h"

#include "cover/HyosiPrintDlg.h"
#include "data/PrinterState.h"
#include "data/PrtParamSet.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "print/EstimatePrinting.h"
#include "print/EstimateWindow.h"
#include "print/PrintCommands.h"
#include "print/model/CoverJob.h"
#include "services/WindowServices.h"

#include <QWidget>

namespace cover {

namespace {

// Makes a printer the application's current one while it lives, and the one before it current again
// afterwards: the cover's printer never becomes the estimate's.
class PrinterScope
{
public:
    // The previous printer is read in the initialiser list, before the body selects the new one.
    // The other way round, the destructor would restore the cover's printer.
    PrinterScope(estdata::PrinterState& printers, const std::optional<estdata::PrinterSettings>& printer)
        : m_printers(printers), m_before(printers.currentPrinter())
    {
        m_printers.SelectPrinter(printer);
        m_printers.UpdatePrinterMetrics();
    }
    // Runs on each way out of the block, early returns and exceptions included. The metrics follow
    // the selection, so they are refreshed after it here too.
    ~PrinterScope()
    {
        m_printers.SelectPrinter(m_before);
        m_printers.UpdatePrinterMetrics();
    }
    // A copy would restore the printer a second time, at the wrong moment.
    PrinterScope(const PrinterScope&) = delete;
    PrinterScope& operator=(const PrinterScope&) = delete;

private:
    estdata::PrinterState& m_printers;
    std::optional<estdata::PrinterSettings> m_before;
};

} // namespace

CoverPrintCommands::CoverPrintCommands(services::WindowServices& services, std::string filePath,
                                       std::string coverName, QWidget* view)
    : m_services(services), m_filePath(std::move(filePath)), m_coverName(std::move(coverName)), m_view(view)
{
}

// The estimate is looked up by path on each call and not kept, so a window closed in between gives
// null. Callers must check for that.
print::EstimatePrinting* CoverPrintCommands::estimate() const
{
    return print::FindEstimatePrinting(m_services.windowMap, m_filePath);
}

// Loads the cover's parameters and printer, runs the dialog and keeps what was confirmed. Only a
// print or preview result changes m_params and m_printer. The printer selected here is undone on
// return, so output() has to select it again.
int CoverPrintCommands::RunCoverPrintDialog(int mode)
{
    print::EstimatePrinting* tree = estimate();
    if (!tree)
        return DialogCancel;
    print::PrintCommands& commands = tree->printCommands();
    print::EstimateWindow& window = tree->printWindow();
    // Checked before the printer is switched, so that a running job does not have it changed
    // underneath.
    if (commands.busy()) {
        m_services.prompter.MessageBox(commands.session().BusyMessage(), "印刷設定",
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return DialogBusy;
    }
    estdata::PrinterState& printers = m_services.printers;
    // Stored cover parameters are read and written for estimate files only. For other files the
    // last confirmed choice lives just in this object.
    const bool estimateFile = window.fileKind() == framework::FileKind::Estimate;
    const std::string rowName = print::CoverParamName(m_coverName);

    // The cover's parameters: as stored for it, else as last confirmed here, else the estimate's.
    settings::PrtParamData block = m_params ? *m_params : window.settings().PrintParam;
    std::optional<estdata::PrinterSettings> printer = m_printer ? m_printer : printers.currentPrinter();
    // Stands before the loading and the dialog, so that printer changes made by either are also
    // undone at the end.
    PrinterScope scope(printers, printer);
    if (estimateFile) {
        // A database error is shown and the dialog still opens, with the values at hand.
        try {
            CPrtParamSet set(m_services.records);
            set.LoadParam(window.workPath(), rowName, &block);
            set.LoadPrinter(window.workPath(), rowName, printers);
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
        }
    }

    // The stand-in PDF printer prints on the paper of the row the cover's layout comes from, as the
    // estimate's print fits it to the estimate's form: the page comes out whole, as the window shows
    // it. A real printer keeps its paper (the check before printing asks).
    try {
        const print::CoverPaper paper =
            print::CoverPaperOf(m_services.records, window.workPath(), m_coverName, window.settings());
        // Follows the loading of the stored printer, so that the paper is fitted to the printer
        // the dialog starts with.
        printers.FitStandInToForm(paper.paperSize, paper.orientation);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
    }

    CHyosiPrintDlg dlg(window, mode, block, m_view);
    const int result = dlg.exec();
    // The dialog can leave another printer or paper selected, also when it was cancelled.
    printers.UpdatePrinterMetrics();
    if (result != CHyosiPrintDlg::ResultPrint && result != CHyosiPrintDlg::ResultPreview)
        return DialogCancel; // nothing is stored or kept
    m_params = dlg.block();
    // Must be read before the function returns, because the scope then makes the estimate's
    // printer current again.
    m_printer = printers.currentPrinter();
    // The choice is already kept in memory, so a failed save is reported but printing still goes
    // ahead.
    if (estimateFile) {
        try {
            CPrtParamSet set(m_services.records);
            set.SaveParam(window.workPath(), rowName, *m_params, 1);
            set.SavePrinter(window.workPath(), rowName, m_printer, 1);
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
        }
    }
    return result == CHyosiPrintDlg::ResultPreview ? DialogPreview : DialogPrint;
}

void CoverPrintCommands::OnCoverPrint(const BandChoices& band)
{
    // The dialog also offers preview from here. Cancel and busy match neither branch, so nothing
    // is put out.
    const int result = RunCoverPrintDialog(PrintMode);
    if (result == DialogPrint)
        output(band, false);
    else if (result == DialogPreview)
        output(band, true);
}

void CoverPrintCommands::OnCoverPreview(const BandChoices& band)
{
    // In this mode the dialog's print result leads to the preview.
    if (RunCoverPrintDialog(PreviewMode) == DialogPrint)
        output(band, true);
}

// Needs the parameters of a confirmed dialog and finds the estimate again, since its window may be
// gone by now.
void CoverPrintCommands::output(const BandChoices& band, bool preview)
{
    print::EstimatePrinting* tree = estimate();
    if (!tree || !m_params)
        return;
    print::PrintCommands& commands = tree->printCommands();
    print::EstimateWindow& window = tree->printWindow();
    print::JobInput job;
    // The job is complete before the printer is touched: a database error ends the command with a
    // message and leaves the printer alone.
    try {
        print::CoverJobRequest request;
        request.coverName = m_coverName;
        request.params = *m_params;
        request.discountPrint = band.discountPrint;
        request.discountText = band.discountText;
        request.taxPrint = band.taxPrint;
        // Starts from the estimate's own job input and turns it into a cover job with the cover's
        // selection and the band's discount and tax choices.
        job = print::MakeCoverJob(commands.MakeJobInput(print::PrintSelection(), print::RunMode::Count()),
                                  print::CoverSelection(m_services.records, window.workPath(), m_coverName),
                                  request);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
        return;
    }
    print::PrintCommands::Origin origin;
    origin.kind = print::kPrintOriginCover;
    // Null when the widget is not a framework view.
    origin.view = dynamic_cast<framework::View*>(m_view);
    origin.printCommand = ID_EST_FILE_PRINT_K;
    // The dialog's scope has already ended, so the cover's printer is selected anew, just for the
    // output call.
    PrinterScope scope(m_services.printers, m_printer);
    commands.Output(job, preview, origin, preview ? "印刷プレビュー" : "印刷");
}

} // namespace cover
