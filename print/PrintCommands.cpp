// PrintCommands: print, preview, CSV and PDF of an estimate window.
#include "print/PrintCommands.h"

#include "data/PrinterState.h"
#include "data/PrtParamSet.h"
#include "export/model/ExportRun.h"
#include "export/model/TestPdf.h"
#include "framework/KeyboardReturn.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "print/EstPrintDlg.h"
#include "print/EstimateWindow.h"
#include "print/PdfPrintFile.h"
#include "print/PrintDevices.h"
#include "print/PrtPreview.h"
#include "print/model/FormDatabase.h"
#include "print/model/FormLoader.h"
#include "print/model/PageComposer.h"
#include "print/model/PreviewJob.h"
#include "print/model/PrintDialogLogic.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QPrinter>

namespace print {

namespace {

// Takes an estimate window from the print or export dialog to paper, preview, CSV or PDF. After
// the dialog the parameters are saved and the window's settings are gathered into a JobInput,
// which the later steps work from. Print and Preview first run a count pass, and only a count of
// one or more leads on to PrintNow or ShowPreview; the exports go straight to ExportEstimate.
// m_session guards prints and previews against overlapping, and m_lastCount hands the page count
// to the progress window. A preview stays open after the call that made it and reports its end
// through previewEnded.
constexpr const char* kNoPageToPrint = "印刷出来るページが無いため、印刷できません。";
constexpr const char* kNoPageToPreview = "印刷出来るページが無いため、印刷ぺレビューを表示できません。";

} // namespace

PrintCommands::PrintCommands(EstimateWindow& window) : m_window(window)
{
}

PrintCommands::~PrintCommands()
{
    if (m_preview) {
        // The window goes: its preview goes with it, without calling back.
        CPrtPreview* preview = m_preview.data();
        // The preview's callbacks capture this object, so the pointer is cleared and the window
        // detached before it is deleted. Otherwise its closing could run previewEnded on an object
        // that is being destroyed.
        m_preview = nullptr;
        preview->Detach();
        delete preview;
    }
}

// Reads the window as it is at this moment, so it belongs after the dialog, when the user's
// choices are in the settings. The cover change below touches the job's copy only, not the
// window's settings.
JobInput PrintCommands::MakeJobInput(const PrintSelection& selection, const RunMode& mode) const
{
    services::WindowServices& services = m_window.windowServices();
    JobInput in;
    in.estimatePath = m_window.workPath();
    in.formDatabasePath = FormDatabasePath(services.records).string();
    in.fileType = m_window.fileKind();
    in.settings = services.settings.Sys();
    // Must follow the line above: the system settings come first, then the estimate's own part
    // replaces theirs.
    in.settings.Est = m_window.settings();
    // Covers print only while the cover option is on: a standard cover of the chosen kind no longer
    // prints after "表紙を印刷する" was cleared.
    if (in.settings.Est.PrintParam.PrtHyosi == 0)
        in.settings.Est.PrintParam.HyosiMode = -1;
    in.selection = selection;
    in.mode = mode;
    // Only a stored 1 turns the variant on; a missing entry reads as 0.
    in.customVariant = services.profile.GetProfileInt("SYSTEMDATA", "TARNEX_CUSTOM_FLAG", 0) == 1;
    return in;
}

// A database error is shown and then dropped, so the output still goes ahead with the settings in
// memory. If SaveParam throws, SavePrinter is not tried.
void PrintCommands::saveParams()
{
    const std::string name = m_window.fileKind() == framework::FileKind::Estimate ? "見積書" : "原本";
    services::WindowServices& services = m_window.windowServices();
    try {
        CPrtParamSet set(services.records);
        set.SaveParam(m_window.workPath(), name, m_window.settings().PrintParam, 1);
        set.SavePrinter(m_window.workPath(), name, services.printers.currentPrinter(), 1);
    } catch (const platform::db::DbException& e) {
        services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
    }
}

void PrintCommands::warnOfStandardGroup()
{
    // A form group that is gone prints on the standard group: said once, before the job. A group that
    // cannot be loaded at all is reported by the count pass.
    services::WindowServices& services = m_window.windowServices();
    const settings::EstSetData& est = m_window.settings();
    try {
        // A local job that serves only to get the loader's return code; it is dropped at the end,
        // and the output run builds its own.
        CEstPrtInfo job(services.records);
        job.m_formDatabasePath = FormDatabasePath(services.records).string();
        if (FormLoader(services.records, job)
                .LoadFormGroup(est.DefFormGrpName, est.FormSize, est.FormOrient, 0, false) ==
            FormLoader::kStandardGroupUsed) {
            unsigned flags = 0;
            const std::string text = FormLoader::FormGroupMessage(FormLoader::kStandardGroupUsed, &flags);
            services.prompter.MessageBox(text, "", flags);
        }
    } catch (const std::exception&) {
    }
}

// Shows the dialog and, unless it is cancelled, gives the standard-group warning, saves the
// parameters and fills in the selection. On DialogCancel the selection is untouched; the caller
// may pass null if it does not want one.
int PrintCommands::RunPrintDialog(bool preview, const Origin& origin, PrintSelection* selection)
{
    services::WindowServices& services = m_window.windowServices();
    if (busy()) {
        services.prompter.MessageBox(m_session.BusyMessage(), "印刷設定",
                                     framework::MB_OK | framework::MB_ICONWARNING);
        return DialogCancel;
    }
    // The stand-in PDF printer prints on the form's paper: preview and print show the whole form.
    fitStandInToForm();
    CEstPrintDlg::Request request;
    request.preview = preview;
    // Only origin kind 1 is passed on as such, together with its caption; every other kind opens
    // the dialog as 0 with an empty caption.
    request.origin = origin.kind == 1 ? 1 : 0;
    request.kosyuId = origin.kosyuId;
    request.workTypeCaption = origin.kind == 1 ? origin.workTypeCaption : std::string();
    CEstPrintDlg dlg(m_window, request, m_window.dialogParent());
    const int result = dlg.exec();
    // Stands before the test of the result, so it runs after Cancel as well.
    m_window.keepPrintMarks();
    if (result != CEstPrintDlg::ResultPrint && result != CEstPrintDlg::ResultPreview)
        return DialogCancel; // Cancel stores nothing
    warnOfStandardGroup();
    saveParams();
    if (selection)
        *selection = dlg.selection();
    return result == CEstPrintDlg::ResultPreview ? DialogPreview : DialogPrint;
}

int PrintCommands::CountPages(const PrintSelection& selection)
{
    return CountPages(MakeJobInput(selection, RunMode::Count()));
}

// Runs the job in count mode, whatever mode the caller had set, on its own copy. Returns the
// number of pages, 0 included, or -1 when the job failed and the error has already been reported.
int PrintCommands::CountPages(JobInput job)
{
    services::WindowServices& services = m_window.windowServices();
    job.mode = RunMode::Count();
    PageComposer composer(services.records, std::move(job));
    CountSink sink;
    RunJob(composer, sink, nullptr, 1);
    if (composer.Error().code != 0) {
        ReportJobError(services.records, composer.Error());
        m_lastCount = -1;
        return -1;
    }
    m_lastCount = sink.pages();
    return m_lastCount;
}

// Counts first and then runs the same job for real, so both passes start from equal values. A
// negative count ends silently because CountPages has told the user; a count of 0 gets its own
// message here.
void PrintCommands::Output(const JobInput& job, bool preview, const Origin& origin, const char* noPageCaption)
{
    const int pages = CountPages(job);
    if (pages < 0)
        return;
    if (pages < 1) {
        m_window.windowServices().prompter.MessageBox(preview ? kNoPageToPreview : kNoPageToPrint,
                                                      noPageCaption, framework::MB_OK);
        return;
    }
    if (preview)
        ShowPreview(job, pages, origin);
    else
        PrintNow(job);
}

void PrintCommands::Print(const Origin& origin)
{
    // Declared first, so it is destroyed last, after everything else in this call has finished.
    const framework::KeyboardReturn back; // after the dialog, the boxes and the print
    PrintSelection selection;
    const int result = RunPrintDialog(false, origin, &selection);
    if (result == DialogCancel)
        return;
    // The print dialog can also end in a preview, hence the test of the result. The count mode is
    // only a starting value: CountPages, PrintNow and ShowPreview each set their own.
    Output(MakeJobInput(selection, RunMode::Count()), result == DialogPreview, origin, "印刷");
}

void PrintCommands::Preview(const Origin& origin)
{
    const framework::KeyboardReturn back; // once the dialog and the preview have gone
    PrintSelection selection;
    // In a dialog opened for preview, the print result is the go-ahead. Output is then told to
    // preview, so this leads to the preview window and not straight to paper.
    if (RunPrintDialog(true, origin, &selection) != DialogPrint)
        return;
    Output(MakeJobInput(selection, RunMode::Count()), true, origin, "印刷プレビュー");
}

void PrintCommands::PrintNow(const PrintSelection& selection)
{
    PrintNow(MakeJobInput(selection, RunMode::Paper()));
}

void PrintCommands::PrintNow(JobInput input)
{
    input.mode = RunMode::Paper();
    services::WindowServices& services = m_window.windowServices();
    // Held until the function returns, so every early exit below also frees the session.
    PrintSession::ScopedJob job = m_session.Begin(PrintSession::Kind::Printing);
    if (!job)
        return;
    estdata::PrinterState& printers = services.printers;
    printers.UpdatePrinterMetrics();
    const std::optional<estdata::PrinterSettings> printer = printers.currentPrinter();
    std::filesystem::path pdfFile;
    // The file is asked for only when the native devices are used and the current printer is a PDF
    // printer. With m_devices set, pdfFile stays empty, and so no folder is remembered at the end.
    if (!m_devices && printer && estdata::IsPdfPrinter(*printer)) {
        const std::optional<std::filesystem::path> chosen = askPrintFile();
        if (!chosen)
            return; // cancelled, or the folder refused (told)
        pdfFile = *chosen;
    }
    NativePrintDevices native(pdfFile);
    // The cast gives both branches the base type, so the reference binds to the real object either
    // way.
    PrintDevices& devices = m_devices ? *m_devices : static_cast<PrintDevices&>(native);
    // Without a current printer there is no device, and the message below shows an empty printer
    // name.
    std::unique_ptr<QPrinter> device = printer ? devices.makePrinter(*printer) : nullptr;
    const auto cannotStart = [&] {
        services.prompter.MessageBox(
            platform::Format(
                "プリンター(%s)で印刷を開始できませんでした。\nプリンターの設定を確認してください。",
                printer ? printer->device.c_str() : ""),
            "印刷", framework::MB_OK | framework::MB_ICONWARNING);
    };
    if (!device) {
        cannotStart();
        return;
    }
    PageComposer composer(services.records, std::move(input));
    // Reads the parameters from the composer, because input has just been moved into it.
    const CopyPlan plan = CopyPlan::For(composer.Job().m_params, RunMode::Paper());
    // The total covers all copies: 12 pages in 3 copies make 36 steps. A last count of 0 or -1 is
    // taken as one page, so the total does not drop to zero or below on that account.
    services.progress.ShowProgressWindow("印刷中です", std::max(1, m_lastCount) * plan.copies, true, true);
    const DeviceOutcome outcome =
        PrintOnDevice(*device, composer, plan, PageMetrics::FromPrinter(printers), &services.progress);
    // Closed before the outcome is looked at, so no message box has to share the screen with the
    // progress window.
    services.progress.CloseProgressWindow();
    if (outcome.deviceFailed) {
        cannotStart();
        return;
    }
    ReportJobError(services.records, composer.Error());
    // Reached only when the device did not fail, and true only if a PDF file was chosen above.
    if (!pdfFile.empty())
        RememberExportFolder(services, pdfFile);
}

std::optional<std::filesystem::path> PrintCommands::askPrintFile()
{
    const std::string user = m_window.userPath();
    return AskPdfPrintFile(m_window.windowServices(), m_window.dialogParent(),
                           ExportFileName(user, m_window.settings().Name), user, m_outputOptions.askPath);
}

void PrintCommands::ShowPreview(const PrintSelection& selection, int pageCount, const Origin& origin)
{
    ShowPreview(MakeJobInput(selection, RunMode::Preview()), pageCount, origin);
}

// Opens the preview and returns while it is still on screen. The composer passes to the PreviewJob
// and that to the window, so the pages can be drawn after this call has ended.
void PrintCommands::ShowPreview(JobInput input, int pageCount, const Origin& origin)
{
    input.mode = RunMode::Preview();
    services::WindowServices& services = m_window.windowServices();
    // The session stays busy while the preview is open; should anything below fail, the guard ends
    // the job here.
    PrintSession::ScopedJob job = m_session.Begin(PrintSession::Kind::Preview);
    if (!job)
        return;
    services.printers.UpdatePrinterMetrics();
    auto composer = std::make_unique<PageComposer>(services.records, std::move(input));
    auto pages = std::make_unique<PreviewJob>(std::move(composer), pageCount);
    CPrtPreview::Host host;
    host.records = &services.records;
    host.progress = &services.progress;
    // The origin is captured by value, since the callback may run long after the caller's object
    // has gone.
    host.print = [this, origin] { printAgain(origin); };
    host.closed = [this] { previewEnded(); };
    host.workTypes = origin.kind != kPrintOriginCover; // a cover previewed alone
    QWidget* parent = m_window.dialogParent() ? m_window.dialogParent()->window() : nullptr;
    m_preview = new CPrtPreview(std::move(pages), PageMetrics::FromPrinter(services.printers),
                                std::move(host), parent);
    // Moves the job from the local guard to a member; otherwise the session would end with this
    // function while the preview is still open. previewEnded releases it.
    m_previewJob = std::make_unique<PrintSession::ScopedJob>(std::move(job));
    m_window.setPreviewRunning(true);
    m_preview->show();
    m_preview->GoToPage(1);
}

// Called by the preview through host.closed. The session is freed and the running mark cleared
// before the window map is notified, so whoever hears of it finds this object ready for the next
// job.
void PrintCommands::previewEnded()
{
    m_preview = nullptr;
    m_previewJob.reset();
    m_window.setPreviewRunning(false);
    m_window.windowServices().windowMap.NotifyPreviewEnded();
}

void PrintCommands::printAgain(const Origin& origin)
{
    // An origin with a kind, a view and a command has its command sent again, so the view starts
    // the print its own way. If one of the three is missing, the normal print dialog opens.
    if (origin.kind != 0 && origin.view && origin.printCommand != 0) {
        origin.view->onCommand(origin.printCommand);
        return;
    }
    Print(origin);
}

void PrintCommands::Print()
{
    Print(Origin());
}

void PrintCommands::Preview()
{
    Preview(Origin());
}

void PrintCommands::SaveAsCsv()
{
    exportFile(false, Origin());
}

void PrintCommands::SaveAsPdf()
{
    exportFile(true, Origin());
}

void PrintCommands::SaveAsCsv(const Origin& origin)
{
    exportFile(false, origin);
}

void PrintCommands::SaveAsPdf(const Origin& origin)
{
    exportFile(true, origin);
}

// Takes paper size and orientation from the estimate's form settings. It runs before the dialogs
// open and before the printer metrics are read for the output.
void PrintCommands::fitStandInToForm()
{
    const settings::EstSetData& est = m_window.settings();
    const estdata::FormSheet sheet = estdata::FormSheetOf(est);
    m_window.windowServices().printers.FitStandInToForm(sheet.paperSize, sheet.orientation);
}

// Runs the CSV or PDF dialog and writes the file. Unlike Print, it makes no count pass and takes
// no job from m_session.
void PrintCommands::exportFile(bool pdf, const Origin& origin)
{
    const framework::KeyboardReturn back; // after the dialog, the file dialog and the closing box
    services::WindowServices& services = m_window.windowServices();
    fitStandInToForm();
    // A copy, so the origin of this one export does not stay behind in m_outputOptions.
    CEstCsvDlg::Options options = m_outputOptions;
    options.origin = origin.kind == 1 ? 1 : 0;
    options.kosyuId = origin.kosyuId;
    CEstCsvDlg dlg(m_window, pdf ? CEstCsvDlg::Kind::Pdf : CEstCsvDlg::Kind::Csv, std::move(options),
                   m_window.dialogParent());
    const int result = dlg.exec();
    m_window.keepPrintMarks();
    if (result != QDialog::Accepted)
        return; // Cancel stores nothing
    warnOfStandardGroup();
    saveParams();
    estexport::ExportRequest request;
    request.kind = pdf ? estexport::ExportKind::Pdf : estexport::ExportKind::Csv;
    request.target = dlg.outputPath();
    PrintSelection selection = dlg.selection();
    request.job = MakeJobInput(selection, pdf ? RunMode::Pdf() : RunMode::Csv(false));
    // Changes the job's parameters only. The user's own were saved just before and stay as chosen
    // in the dialog.
    ForceOutputParams(request.job.settings.Est.PrintParam, pdf);
    request.substitutions = dlg.substitutions();
    // If the metrics cannot be updated, request.printer keeps its initial value and the export
    // still runs.
    if (services.printers.UpdatePrinterMetrics())
        request.printer = PageMetrics::FromPrinter(services.printers);
    services.progress.ShowProgressWindow("", 1, false);
    const estexport::ExportResult written =
        estexport::ExportEstimate(services.records, request, &services.progress);
    services.progress.CloseProgressWindow();
    // The folder is remembered only after a file was really written, so a failed export leaves the
    // previous one in place.
    if (written.status == estexport::ExportResult::Status::Written)
        RememberExportFolder(services, request.target);
}

void PrintCommands::PrinterSetup()
{
    m_window.windowServices().printers.PrinterSetup();
}

std::optional<std::filesystem::path> PrintCommands::WriteTestPdf()
{
    // The folder the exports remember (the default estimate folder at first), which may not exist yet
    // on a fresh profile.
    const services::WindowServices& services = m_window.windowServices();
    std::filesystem::path folder = services.settings.ReadExportFolder(services.profile);
    if (folder.empty())
        folder = services.settings.Sys().DefaultPath;
    // A failure here is not reported by itself: if the folder is still missing, writing the file
    // fails and the caller gets nullopt.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path target = folder / estexport::kTestPdfName;
    if (!estexport::WriteTestPdf(target))
        return std::nullopt;
    return target;
}

} // namespace print
