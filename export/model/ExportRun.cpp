// The export run: count pass, output pass, messages.
#include "export/model/ExportRun.h"

#include "data/SeedFiles.h"
#include "export/model/CSVFile.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/CsvPageWriter.h"
#include "export/model/HaruCanvas.h"
#include "export/model/PdfDocument.h"
#include "export/model/PdfPageSink.h"
#include "export/model/PdfSecurity.h"
#include "export/model/ReplacingFile.h"
#include "framework/core/ProgressSink.h"
#include "framework/core/Prompter.h"
#include "res/Resources.h"
#include "settings/FileErrorCause.h"
#include "settings/WriteAccess.h"

#include <memory>

namespace estexport {

namespace {

using framework::MB_ICONERROR;
using framework::MB_ICONINFORMATION;
using framework::MB_ICONWARNING;
using framework::MB_OK;
using Status = ExportResult::Status;

// Runs an export in two passes over one job: a composition that counts pages and brings out job
// errors, then a second one that writes the CSV file or builds the PDF. ExportEstimate settles
// encryption, item group and substitution list before the count, and both passes use the same run
// mode, so the page count can serve as the progress range. A result starts as Failed and becomes
// Written after the file is in place. Closing messages go through endWith.
constexpr int kCancelled = -5;

// Adapter through which TaniList::Load can show messages by way of the host. It keeps a reference,
// so the host must outlive it.
class HostPrompter : public framework::Prompter
{
public:
    explicit HostPrompter(estdata::RecordsetHost& host) : m_host(host) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        return m_host.messageBox(text, caption, flags);
    }

private:
    estdata::RecordsetHost& m_host;
};

// The messages and progress texts of one export kind.
struct Texts
{
    // The format text is chosen from pdf, so pdf must stay declared before format: members are
    // initialised in the order of their declaration, not of this list.
    explicit Texts(ExportKind kind) : pdf(kind == ExportKind::Pdf), format(pdf ? "ＰＤＦ" : "ＣＳＶ") {}

    std::string title() const { return pdf ? "PDF形式保存" : "CSV形式保存"; }
    std::string noPages() const
    {
        return pdf ? "印刷出来るページが無いため、PDF形式で保存できません。"
                   : "印刷出来るページが無いため、CSV形式で保存できません。";
    }
    std::string saving() const { return format + "形式で保存中です。"; }
    std::string savingError() const { return format + "形式で保存中にエラーが発生しました"; }
    std::string done() const { return format + "形式保存は正常終了しました"; }

    bool pdf;
    std::string format;
};

// The upper bound is 1 for the count pass, when the number of pages is not yet known, and the page
// count for the output pass, where outputPages makes one step per page.
void setProgress(framework::ProgressSink* progress, const std::string& text, int upper)
{
    if (!progress)
        return;
    progress->setText("      " + text);
    progress->setRange(0, upper);
}

// Without a progress sink nobody can cancel, so null counts as not cancelled.
bool cancelled(framework::ProgressSink* progress)
{
    return progress && progress->isCancelled();
}

// The line the print and 名前を付けて保存 end with when the file's folder refuses: "\nフォルダー[…]に
// 書き込めません。", or nothing when the folder may be written (or is not there).
std::string folderRefusal(const std::filesystem::path& path)
{
    const std::filesystem::path folder = settings::ExistingFolderFor(path);
    // Callers append the result without testing it, so the empty string leaves their message
    // unchanged.
    if (folder.empty() || settings::CanWriteInFolder(folder))
        return {};
    return "\n" + settings::FolderNotWritableText(folder);
}

// The error is an errno value, not a libharu number; libharu numbers go to reportPdfError.
std::string fileCause(const std::filesystem::path& path, int error)
{
    return "ﾌｧｲﾙ[" + path.string() + "]\n" +
           settings::FileErrorCauseText(static_cast<int>(settings::FileErrorCauseFromErrno(error))) +
           folderRefusal(path);
}

// A message that ends the run: the progress window goes first, so that it does not stay behind the box.
void endWith(estdata::RecordsetHost& host, framework::ProgressSink* progress, const std::string& text,
             const std::string& caption, unsigned flags)
{
    if (progress)
        progress->finish();
    host.messageBox(text, caption, flags);
}

// A job that ended early: its text, unless it was cancelled or its message already shown.
void reportJobError(estdata::RecordsetHost& host, framework::ProgressSink* progress, const Texts& texts,
                    const print::JobError& error)
{
    // In these three cases endWith is not reached either, so the progress window is not finished
    // here.
    if (error.code == 0 || error.code == kCancelled || error.shown)
        return;
    endWith(host, progress, texts.savingError() + "\n" + error.text, "変換エラー", MB_OK | MB_ICONERROR);
}

// For failures known only by their libharu number. A failed save that left an errno is reported
// with fileCause instead, which can name the cause and the folder.
void reportPdfError(estdata::RecordsetHost& host, framework::ProgressSink* progress, const Texts& texts,
                    unsigned long error)
{
    endWith(host, progress, texts.savingError() + "\nエラーコード No." + std::to_string(error), "変換エラー",
            MB_OK | MB_ICONERROR);
}

// The CSV item group of the pass: "標準原価" for cost sheets only, else group 11, replaced by
// "標準見積" when a group has that name. False (after a message) when Cnvfrm.mdb cannot be had.
bool loadItemGroup(estdata::RecordsetHost& host, const print::JobInput& job, CsvItemGroup& group)
{
    const std::filesystem::path path = ItemGroupDatabasePath(host);
    // The database has to be in place before the record set below reads it, so a missing one is
    // made from the seed first.
    if (!estdata::EnsureSharedDatabase(host, path, kItemGroupDatabaseSeed))
        return false;
    CCnvgrpSet groups(host, path);
    groups.SetReadOnly(true);
    if (job.settings.Est.PrintParam.PrtType == 2) {
        groups.LoadGroupByName(kCostGroupName, group);
    } else {
        // The order matters: the numbered group is loaded first so that a group found by name can
        // replace it. Swapped, group 11 would win over the name.
        groups.LoadGroup(kEstimateGroupId, group);
        groups.LoadGroupByName(kEstimateGroupName, group);
    }
    return true;
}

std::string completionText(const Texts& texts, std::size_t unrepresentable)
{
    std::string text = texts.done();
    // A count of 3 adds a blank line and a sentence naming 3 characters; zero leaves the plain
    // message.
    if (unrepresentable > 0)
        text += "\n\nシフトJIS(CP932)で表せない文字 " + std::to_string(unrepresentable) +
                " 文字は「?」で保存しました。";
    return text;
}

// The output pass's page loop: pages into the sink until the job ends, a cancel, or the sink fails.
template <typename Failed>
int outputPages(print::PageComposer& composer, print::PageSink& sink, framework::ProgressSink* progress,
                Failed failed)
{
    int pages = 0;
    // A true result means the page has already gone to the sink, so it is counted before the
    // failure test, and a page on which the sink failed is in the count too.
    while (composer.NextPage(sink)) {
        ++pages;
        // Tested ahead of the progress sink, so that a failed page makes no step and a cancel at
        // the same moment does not hide the error.
        if (failed())
            break;
        if (progress) {
            progress->step();
            if (progress->isCancelled()) {
                // The callers learn of a cancel from the composer's error code alone. Leaving the
                // loop without this call would let them go on and save a partial file.
                composer.Cancel();
                break;
            }
        }
    }
    return pages;
}

ExportResult writeCsv(estdata::RecordsetHost& host, const ExportRequest& request, const print::JobInput& job,
                      const CsvItemGroup& group, const TaniList& substitutions,
                      framework::ProgressSink* progress)
{
    const Texts texts(ExportKind::Csv);
    // The status starts as Failed, so the early returns below that set no status report a failure.
    ExportResult result;
    print::PageComposer composer(host, job);
    CCSVFile file(substitutions, job.settings.Est.CSVStrCnv == 1);
    // Opened before the first page is composed, so that an unusable target ends the run at once.
    if (!file.Open(request.target)) {
        endWith(host, progress,
                "ﾌｧｲﾙ[" + request.target.string() + "]のｵｰﾌﾟﾝに失敗しました。" +
                    folderRefusal(request.target),
                "ｴﾗｰ", MB_OK | MB_ICONWARNING);
        return result;
    }
    CsvPageWriter writer(file, group, job.settings.Est.Caption);
    writer.WriteCsvHeader(composer.Job().m_Name);
    result.pages = outputPages(composer, writer, progress, [&] { return writer.failed(); });
    result.records = writer.records();
    // The writer is asked before the composer: outputPages leaves the loop on a failed write
    // without telling the composer, whose error code may then still be 0.
    if (writer.failed()) {
        // The message below reads file.error() after this call, so Discard must keep the stored
        // error.
        file.Discard();
        endWith(host, progress, texts.savingError() + "\n" + fileCause(request.target, file.error()),
                "変換エラー", MB_OK | MB_ICONERROR);
        return result;
    }
    if (composer.Error().code != 0) {
        file.Discard();
        reportJobError(host, progress, texts, composer.Error());
        result.status = composer.Error().code == kCancelled ? Status::Cancelled : Status::Failed;
        return result;
    }
    // Commit is the last step that can fail. The status turns to Written after it, when the lines
    // have all passed through the file and the count of replaced characters is final.
    if (!file.Commit()) {
        endWith(host, progress, texts.savingError() + "\n" + fileCause(request.target, file.error()),
                "変換エラー", MB_OK | MB_ICONERROR);
        return result;
    }
    result.unrepresentable = file.unrepresentable();
    result.status = Status::Written;
    endWith(host, progress, completionText(texts, result.unrepresentable), "終了",
            MB_OK | MB_ICONINFORMATION);
    return result;
}

ExportResult writePdf(estdata::RecordsetHost& host, const ExportRequest& request, const print::JobInput& job,
                      const PdfEncryption* encryption, const TaniList& substitutions,
                      framework::ProgressSink* progress)
{
    const Texts texts(ExportKind::Pdf);
    ExportResult result;
    PdfDocument doc;
    // The constructor cannot return an error, so the document is asked here, before any page is
    // composed for it.
    if (!doc.ok()) {
        result.pdfError = doc.error();
        reportPdfError(host, progress, texts, doc.error());
        return result;
    }
    print::PageComposer composer(host, job);
    // The canvas draws into doc and the sink into the canvas. Locals are destroyed in reverse
    // order, so this order of declaration keeps each one alive for its user.
    HaruCanvas canvas(doc);
    PdfPageSink sink(canvas, composer.Input().mode, substitutions, request.printer);
    result.pages = outputPages(composer, sink, progress, [&] { return canvas.failed(); });
    if (canvas.failed()) {
        result.pdfError = doc.error();
        reportPdfError(host, progress, texts, doc.error());
        return result;
    }
    if (composer.Error().code != 0) {
        reportJobError(host, progress, texts, composer.Error());
        result.status = composer.Error().code == kCancelled ? Status::Cancelled : Status::Failed;
        return result;
    }
    // Encryption is applied after the last page and before saving. If it fails, SaveTo is not
    // reached, so no unprotected file is left where a protected one was asked for.
    if (encryption && !doc.Encrypt(*encryption)) {
        result.pdfError = doc.error();
        reportPdfError(host, progress, texts, doc.error());
        return result;
    }
    if (!doc.SaveTo(request.target)) {
        result.pdfError = doc.error();
        // A nonzero saveError is an errno and can be explained with path and cause. With zero the
        // trouble came from libharu, and its number is shown.
        if (doc.saveError() != 0)
            endWith(host, progress, texts.savingError() + "\n" + fileCause(request.target, doc.saveError()),
                    "変換エラー", MB_OK | MB_ICONERROR);
        else
            reportPdfError(host, progress, texts, doc.error());
        return result;
    }
    result.unrepresentable = canvas.unrepresentable();
    result.status = Status::Written;
    endWith(host, progress, completionText(texts, result.unrepresentable), "終了",
            MB_OK | MB_ICONINFORMATION);
    return result;
}

// An existing list is left alone, as it may have been edited. A failure shows no message here; the
// caller goes on to load from the path either way.
void installDefaultList(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return;
    std::filesystem::create_directories(path.parent_path(), ec);
    ReplacingFile file;
    if (file.Open(path) && file.Write(res::embeddedFile(TaniList::kCsvFileName)))
        file.Commit();
}

} // namespace

TaniList LoadSubstitutions(estdata::RecordsetHost& host, ExportKind kind)
{
    const std::filesystem::path folder = host.dataFolder();
    const std::filesystem::path csv = folder / TaniList::kCsvFileName;
    installDefaultList(csv);
    std::filesystem::path path = csv;
    std::error_code ec;
    if (kind == ExportKind::Pdf && std::filesystem::exists(folder / TaniList::kPdfFileName, ec))
        path = folder / TaniList::kPdfFileName;
    TaniList list(path);
    HostPrompter prompter(host);
    list.Load(prompter);
    // The PDF list gets its own path even when it was read from the CSV list, so that later work
    // with the path does not touch TaniCode.dat.
    if (kind == ExportKind::Pdf)
        list.SetPath(folder / TaniList::kPdfFileName);
    return list;
}

ExportResult ExportEstimate(estdata::RecordsetHost& host, const ExportRequest& request,
                            framework::ProgressSink* progress)
{
    const Texts texts(request.kind);
    ExportResult result;
    try {
        std::optional<PdfEncryption> encryption;
        const settings::SysOptionData& option = request.job.settings.Option;
        if (texts.pdf && (option.PDFSecurityFlag & kSecurityOn)) {
            PdfEncryption e;
            const SecurityProblem problem = EncryptionOf(option, e);
            if (problem != SecurityProblem::None) {
                endWith(host, progress, SecurityProblemText(problem), texts.title(), MB_OK | MB_ICONWARNING);
                result.status = Status::NotProtected;
                return result;
            }
            // Filled after EncryptionOf has succeeded. An empty optional therefore means that no
            // protection was asked for, and writePdf gets a null pointer.
            encryption = std::move(e);
        }

        CsvItemGroup group;
        // The group comes before the run mode because UCHIWAKE_CNV is part of the CSV mode. The
        // test of pdf comes first, so a PDF run does not open the group database.
        if (!texts.pdf && !loadItemGroup(host, request.job, group))
            return result;
        // The request is const and the run mode belongs to the export, so a copy is changed and
        // used for both passes.
        print::JobInput job = request.job;
        job.mode = texts.pdf ? print::RunMode::Pdf() : print::RunMode::Csv(group.options.UCHIWAKE_CNV);
        const TaniList substitutions =
            request.substitutions ? *request.substitutions : LoadSubstitutions(host, request.kind);

        setProgress(progress, "データの確認中です", 1);
        {
            // The inner scope destroys the counting composer before the output pass creates its
            // own on the same host.
            print::PageComposer counter(host, job);
            print::CountSink count;
            print::RunJob(counter, count, progress, 1);
            // Tested before the page count: a job that stopped on its first page may have counted
            // none, and would otherwise be reported as having nothing to print.
            if (counter.Error().code != 0) {
                reportJobError(host, progress, texts, counter.Error());
                result.status = counter.Error().code == kCancelled ? Status::Cancelled : Status::Failed;
                return result;
            }
            result.pages = count.pages();
        }
        if (result.pages < 1) {
            endWith(host, progress, texts.noPages(), texts.title(), MB_OK);
            result.status = Status::NoPages;
            return result;
        }
        // A cancel made after the last counted page is not in the composer's error code, so it is
        // asked for once more before any output starts.
        if (cancelled(progress)) {
            result.status = Status::Cancelled;
            return result;
        }

        setProgress(progress, texts.saving(), result.pages);
        return texts.pdf ? writePdf(host, request, job, encryption ? &*encryption : nullptr, substitutions,
                                    progress)
                         : writeCsv(host, request, job, group, substitutions, progress);
    } catch (const std::exception& e) {
        endWith(host, progress, texts.format + "形式で変換中の不明なエラーです\n" + e.what(), "変換エラー",
                MB_OK | MB_ICONERROR);
        result.status = Status::Failed;
        return result;
    }
}

} // namespace estexport
