// PrintCommands: the print, preview, CSV and PDF commands of an estimate window, from the dialog to the
// last page: one job at a time per file, the parameters the dialog confirmed stored in the file (never
// after Cancel), the exact page count before every job, then the printer, the preview or the export.
// The estimate window owns one; a detail window prints through the one of its estimate window.
#pragma once

#include "print/EstCsvDlg.h"
#include "print/PrtPreview.h"
#include "print/model/PrintSelection.h"
#include "print/model/PrintSession.h"
#include "print/model/RunMode.h"

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace framework {
class View;
}

namespace print {

class EstimateWindow;
class PrintDevices;
struct JobInput;

class PrintCommands
{
public:
    // Where a print or preview was asked for: the estimate window (kind 0), a detail window (1, the
    // view and its work type) or a cover input window (2). The preview's print button sends
    // printCommand to that view (the estimate window prints itself).
    struct Origin
    {
        int kind = 0;
        QPointer<framework::View> view;
        int printCommand = 0;
        long kosyuId = 0;
        std::string workTypeCaption;
    };

    // The results of the print dialog as the commands read them.
    enum DialogResult { DialogPrint = 1, DialogCancel = 2, DialogPreview = 1760 };

    explicit PrintCommands(EstimateWindow& window);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // Where sheets go (not owned; null: the system's printers).
    void setDevices(PrintDevices* devices) { m_devices = devices; }
    // The output dialog's options (the developer switch, the save and password dialogs in tests); their
    // save dialog also names the file the PDF printer prints into.
    void setOutputOptions(CEstCsvDlg::Options options) { m_outputOptions = std::move(options); }

    // ID_EST_FILE_PRINT: the print dialog, then print, or show the preview when it chose preview.
    void Print(const Origin& origin);
    void Print();
    // ID_EST_FILE_PRINT_PREVIEW: the print dialog in preview mode, then the preview.
    void Preview(const Origin& origin);
    void Preview();
    // ID_FILE_CSV, ID_FILE_PDF: the output dialog, then the export into the chosen file.
    void SaveAsCsv(const Origin& origin);
    void SaveAsCsv();
    void SaveAsPdf(const Origin& origin);
    void SaveAsPdf();
    // ID_FILE_PRINT_SETUP.
    void PrinterSetup();
    // ID_PDF_TEST (33275): the test page of the PDF output (estexport::WriteTestPdf) written as
    // "TEST.pdf" into the folder the exports use (made when missing); nothing is shown. Its path, or nullopt
    // when it could not be written.
    std::optional<std::filesystem::path> WriteTestPdf();

    // While a job or a preview runs, print and preview are refused (and their commands disabled).
    bool busy() const { return m_session.kind() != PrintSession::Kind::Idle; }
    PrintSession& session() { return m_session; }
    // The pages the last count found; -1 when it failed.
    int lastPageCount() const { return m_lastCount; }
    // The open preview, if any.
    CPrtPreview* preview() const { return m_preview.data(); }

    // Steps of the commands, for the detail window's commands and tests.
    // The print dialog: DialogPrint, DialogPreview or DialogCancel (also when busy). On print or
    // preview the parameters and the printer are stored in the file and selection takes the dialog's
    // marks; Cancel stores nothing.
    int RunPrintDialog(bool preview, const Origin& origin, PrintSelection* selection);
    // The exact page count of a print or preview of the selection; -1 after showing the job's error.
    int CountPages(const PrintSelection& selection);
    void PrintNow(const PrintSelection& selection);
    void ShowPreview(const PrintSelection& selection, int pageCount, const Origin& origin);
    // The same steps for a job made elsewhere (a cover sheet's); each step sets the job's run mode.
    int CountPages(JobInput job);
    void PrintNow(JobInput input);
    void ShowPreview(JobInput input, int pageCount, const Origin& origin);
    // What follows a confirmed dialog: the count pass (its error shown), the message when there is no
    // page (with that caption), then the printer, or the preview when preview is true.
    void Output(const JobInput& job, bool preview, const Origin& origin, const char* noPageCaption);

    // The job a command runs: the window's file and settings, the firm edition's flag, covers only
    // when the cover option is on.
    JobInput MakeJobInput(const PrintSelection& selection, const RunMode& mode) const;

private:
    // The file the PDF printer writes: the save dialog (the output options' askPath when set) in the
    // folder the exports use, proposed under the estimate's name; nullopt when cancelled.
    std::optional<std::filesystem::path> askPrintFile();
    void warnOfStandardGroup();
    // Gives the stand-in PDF printer the paper the estimate's pages are laid out for
    // (estdata::FormSheetOf), so that preview, print and PDF show them whole.
    void fitStandInToForm();
    void saveParams();
    void exportFile(bool pdf, const Origin& origin);
    void previewEnded();
    void printAgain(const Origin& origin);

    EstimateWindow& m_window;
    PrintDevices* m_devices = nullptr;
    CEstCsvDlg::Options m_outputOptions;
    PrintSession m_session;
    std::unique_ptr<PrintSession::ScopedJob> m_previewJob;
    QPointer<CPrtPreview> m_preview;
    int m_lastCount = 0;
};

} // namespace print
