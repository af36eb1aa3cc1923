// The file the PDF printer writes a print into.
#include "print/PdfPrintFile.h"

#include "data/PrinterSettings.h"
#include "framework/core/Prompter.h"
#include "platform/text/Format.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"
#include "settings/WriteAccess.h"
#include "widgets/FileDialogColumns.h"

#include <QFileDialog>

namespace print {

// Tries the remembered folder, then the estimate's, then the default one. The checks use the
// error_code overload, so a folder that cannot be examined counts as absent instead of throwing.
std::filesystem::path ExportFolder(const services::WindowServices& services,
                                   const std::filesystem::path& estimateFile)
{
    std::error_code ec;
    const std::filesystem::path remembered = services.settings.RememberedExportFolder(services.profile);
    if (!remembered.empty() && std::filesystem::is_directory(remembered, ec))
        return remembered;
    // A bare file name has an empty parent path and falls through to the default folder.
    if (!estimateFile.empty() && estimateFile.has_parent_path() &&
        std::filesystem::is_directory(estimateFile.parent_path(), ec))
        return estimateFile.parent_path();
    const std::filesystem::path folder = services.settings.Sys().DefaultPath;
    settings::AppPaths::MakeFolderForDialog(folder);
    return folder;
}

void RememberExportFolder(services::WindowServices& services, const std::filesystem::path& written)
{
    std::error_code ec;
    // Only a regular file found at the path counts as written; for "/out/a.pdf" the folder stored
    // is "/out".
    if (written.has_parent_path() && std::filesystem::is_regular_file(written, ec))
        services.settings.StoreExportFolder(services.profile, written.parent_path().string());
}

std::string ExportFileName(const std::filesystem::path& userPath, const std::string& estimateName)
{
    // stem drops the last extension only: "house.v2.est" gives "house.v2".
    const std::string name = userPath.empty() ? estimateName : userPath.stem().string();
    return name.empty() ? "見積書" : name;
}

std::optional<std::filesystem::path> AskPdfPrintFile(services::WindowServices& services, QWidget* parent,
                                                     const std::string& name,
                                                     const std::filesystem::path& estimateFile,
                                                     const CEstCsvDlg::SaveAsker& askPath)
{
    const std::string title = estdata::kPdfPrinterName;
    // The extension is appended as text, not replaced, so a name with a dot keeps all its parts:
    // "house.v2" becomes "house.v2.pdf".
    const std::filesystem::path proposed = ExportFolder(services, estimateFile) / (name + ".pdf");
    std::optional<std::filesystem::path> chosen;
    // The callback replaces only the dialog; its answer goes through the same folder check below.
    if (askPath) {
        chosen = askPath(title, proposed, "pdf");
    } else {
        QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(proposed.string()),
                           QStringLiteral("pdfﾌｧｲﾙ (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Applies when the user types a name without an extension.
        dialog.setDefaultSuffix(QStringLiteral("PDF"));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }
    if (!chosen)
        return chosen;
    // Qt's PDF output cannot start there, and would only say the printer failed.
    const std::filesystem::path folder = chosen->has_parent_path() ? chosen->parent_path() : ".";
    // A path without a folder is tested as ".", the current folder. The check comes before the
    // path is returned, so the user learns the reason before printing starts.
    if (!settings::CanWriteInFolder(folder)) {
        services.prompter.MessageBox(platform::Format(kPdfFolderRefusedText, estdata::kPdfPrinterName) +
                                         "\n" + settings::FolderNotWritableText(folder),
                                     "印刷", framework::MB_OK | framework::MB_ICONWARNING);
        // The caller gets the same empty result as for a cancel, so it need not show a message of
        // its own.
        return std::nullopt;
    }
    return chosen;
}

} // namespace print
