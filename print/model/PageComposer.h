// PageComposer: the one page composition of every print, preview, PDF, CSV and page-count job. It
// walks the covers and work types of a print selection page by page on the forms of the estimate's
// form group and hands each page to a sink; the count of a job is the same composition with a
// counting sink, so it always equals the pages drawn.
#pragma once

#include "data/ColumnRounding.h"
#include "data/RecordsetHost.h"
#include "framework/core/FileKind.h"
#include "print/model/ComposedPage.h"
#include "print/model/EstPrtInfo.h"
#include "print/model/PrintSelection.h"
#include "print/model/RunMode.h"
#include "settings/SysSetData.h"

#include <map>
#include <memory>
#include <string>

namespace framework {
class ProgressSink;
}

namespace print {

class DetailPageComposer;
class FieldFiller;
class FormLoader;

// Where a job was asked for (PrtOrigin of its parameters): the estimate window, a detail window (its
// work type only), a cover sheet's window (that cover by itself: one page).
inline constexpr int kPrintOriginEstimate = 0;
inline constexpr int kPrintOriginWorkType = 1;
inline constexpr int kPrintOriginCover = 2;

// Everything a job is composed from: what the estimate window held when the job was asked for.
struct JobInput
{
    std::string estimatePath;     // the file printed (the open estimate's work copy)
    std::string formDatabasePath; // FormMst.mdb (FormDatabasePath)
    framework::FileKind fileType =
        framework::FileKind::Estimate; // a master's pages use the master forms (type 4)
    // The estimate's settings as the window holds them: Est carries the per-file settings and the print
    // parameters (Est.PrintParam, checked and clamped by the job; the window's copy is never changed).
    settings::SysSetData settings;
    PrintSelection selection; // the nodes walked, in display order, with their marks
    RunMode mode;
    bool customVariant = false; // the firm edition's last-page grand total ("TARNEX_CUSTOM_FLAG")
};

// Why a job ended early. code: 1 the form group could not be loaded, -1 a form message, -2 a
// calculation error (an overflowing tax; its message has been shown: shown is true), -3 a database
// error ("<description> No.<number>"), -4 any other error, -5 cancelled. text is the message to show.
struct JobError
{
    int code = 0;
    std::string text;
    bool shown = false;
};

class PageComposer
{
public:
    PageComposer(estdata::RecordsetHost& host, JobInput input);
    ~PageComposer();
    PageComposer(const PageComposer&) = delete;
    PageComposer& operator=(const PageComposer&) = delete;

    // Sets the job up for a pass (again for every further collated copy, with its number): reads the
    // file's header, company data and work-type rows, checks the print parameters, loads the form group.
    // Errors are kept and reported by the first NextPage.
    void Start(int copy = 1);
    // Composes until the next page to be output and hands it to the sink: true. False when the job is
    // done; Error() then says whether it ended on an error. Any exception of the composition ends the
    // job here (it is never left half running).
    bool NextPage(PageSink& sink);
    // Preview: composes page `sequence` of this pass again from the state it started in (pages reached
    // before only; false otherwise) and hands it to the sink; NextPage then goes on after it.
    bool ComposePage(int sequence, PageSink& sink);

    // Ends the job as cancelled by the user (code -5).
    void Cancel();
    bool Done() const;
    const JobError& Error() const { return m_error; }
    // Collated copies this job prints in full (PrintCnt when Collate is on for an estimate on paper).
    int CollatedCopies() const;
    // Pages output in this pass, and pages composed (including those not output).
    int PagesOutput() const { return m_output; }
    const CEstPrtInfo& Job() const { return *m_job; }
    const JobInput& Input() const { return m_input; }
    // Forms read from their databases in this job (later pages take them from the job's cache).
    int FormsRead() const;

private:
    struct PageStart
    {
        CEstPrtData page;
        int headCoverPending = 0;
        std::string headCoverName;
    };

    void setup(int copy);
    void pickStart();
    int composeCoverPage(PageSink& sink);
    int composeWorkTypePage(PageSink& sink);
    bool prepareCoverPage(int item);
    void startWorkType();
    std::string selectPageForm();
    int nextPrintableItem();
    int numberingCount() const;
    void endPass();
    void deliver(PageSink& sink, bool cover);
    void fail(int code, const std::string& text, bool shown);
    PageStart snapshot() const;

    estdata::RecordsetHost& m_host;
    JobInput m_input;
    estdata::ColumnRounding m_rounding; // shows an overflow through the host before it throws
    std::unique_ptr<CEstPrtInfo> m_job;
    std::unique_ptr<FormLoader> m_loader;
    std::unique_ptr<FieldFiller> m_values;
    std::unique_ptr<DetailPageComposer> m_detail;
    PageStyle m_style;
    JobError m_error;
    JobError m_setupError;
    long m_rootKosyuId = 0;
    bool m_continue = false;
    bool m_lastItemAdjusted = false;
    int m_output = 0;
    std::map<int, PageStart> m_pageStarts; // preview: the start state of every page output, by sequence
};

// Runs the job into the sink: every page of every collated copy (one copy for CountSink-style counts:
// pass copies = 1). Polls progress between pages (a cancel ends the job with code -5). Returns the
// pages output; the composer's Error() tells whether the job ended early.
int RunJob(PageComposer& composer, PageSink& sink, framework::ProgressSink* progress = nullptr,
           int copies = -1);

// Shows the error of a job that ended early ("印刷(ﾌﾟﾚﾋﾞｭｰ)ｴﾗｰ", error icon), unless its message was
// already shown (calculation errors) or the job ended normally.
void ReportJobError(estdata::RecordsetHost& host, const JobError& error);

} // namespace print
