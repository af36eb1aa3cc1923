// The export run: an estimate written as a CSV or PDF file from the same page composition as its
// printout. The output dialog gathers the request and calls ExportEstimate; everything else (the page
// count, the item group, the substitution list, progress and cancel, the messages) happens here.
#pragma once

#include "data/RecordsetHost.h"
#include "export/model/TaniList.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace framework {
class ProgressSink;
}

namespace estexport {

enum class ExportKind { Csv, Pdf };

struct ExportRequest
{
    ExportKind kind = ExportKind::Csv;
    // The file to write (the output dialog's path). It is replaced only by a complete file.
    std::filesystem::path target;
    // The job as for printing: the open estimate's work copy, FormMst.mdb, the file's kind, the
    // settings of the estimate window (the print parameters as the output dialog left them, "CSVStrCnv",
    // the PDF security), the selection of the output dialog (for CSV: PrintSelection::Options
    // skipCovers) and the firm edition's flag. The run mode is set by the export.
    print::JobInput job;
    // The substitution list the output dialog loaded (and its editor may have changed). When not given
    // the run loads it from the data folder: TaniCode.dat for CSV, TaniCodeApf.dat for PDF (TaniCode.dat
    // when the PDF list does not exist).
    std::optional<TaniList> substitutions;
    // The printer's page, whose margins the printable area of page-relative cells takes in a PDF.
    std::optional<print::PageMetrics> printer;
};

struct ExportResult
{
    enum class Status {
        Written,      // the file is complete and in place
        NoPages,      // nothing printable: nothing written
        Cancelled,    // the user cancelled: nothing written, the target as it was
        Failed,       // an error (shown): nothing written, the target as it was
        NotProtected, // security is on but cannot be applied (shown): nothing written
    };
    Status status = Status::Failed;
    int pages = 0;                   // pages counted (and, when written, output)
    int records = 0;                 // CSV records written
    std::size_t unrepresentable = 0; // characters without a code page 932 form, written as "?"
    unsigned long pdfError = 0;      // the libharu error number of a failed PDF
};

// Runs one CSV or PDF export: a count pass with the run mode of the output, then the output pass.
//   - no printable page: "印刷出来るページが無いため、CSV形式で保存できません。" (PDF likewise);
//   - progress: "データの確認中です", then "ＣＳＶ形式で保存中です。"/"ＰＤＦ形式で保存中です。" with a step
//   per
//     page; a cancel ends the run with nothing written;
//   - CSV: code page 932, CR LF, the item group "標準原価" for cost sheets only (PrtType 2), else group 11
//     or "標準見積" (Cnvfrm.mdb in the data folder, made from its seed when missing);
//   - PDF: the passwords and permissions of the settings when PDFSecurityFlag bit 0 is set; when they
//     cannot be applied (a stored password unreadable, no owner password) the run stops before
//     composing with "セキュリティの設定に失敗しました…" and writes nothing;
//   - errors: "ﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。", "%s形式で保存中にエラーが発生しました…" (with the libharu
//     error number for a PDF), the job's own error text; the target is left as it was; a file's
//     message ends with "フォルダー[%s]に書き込めません。" when the user may not write its folder;
//   - success: "ＣＳＶ形式保存は正常終了しました" (PDF likewise), noting characters written as "?".
// The message that ends the run comes after progress->finish(), so that no progress window stays behind it.
// Every message goes through host.messageBox. Never throws.
ExportResult ExportEstimate(estdata::RecordsetHost& host, const ExportRequest& request,
                            framework::ProgressSink* progress = nullptr);

// The substitution list of an output kind from the data folder (see ExportRequest::substitutions); a
// missing TaniCode.dat is made from the shipped default first.
TaniList LoadSubstitutions(estdata::RecordsetHost& host, ExportKind kind);

} // namespace estexport
