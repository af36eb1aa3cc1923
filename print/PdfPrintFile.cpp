// The file the PDF printer writes a print into.
#include "print/PdfPrintFile.h"

#include "data/PrinterSettings.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/FileDialogColumns.h"

#include <QFileDialog>

namespace print {

std::filesystem::path ExportFolder(const services::WindowServices& services)
{
    std::filesystem::path folder = services.settings.Globals().CsvCnvFolder;
    if (folder.empty())
        folder = services.settings.Sys().DefaultPath;
    return folder;
}

std::optional<std::filesystem::path> AskPdfPrintFile(services::WindowServices& services, QWidget* parent,
                                                     const std::string& name,
                                                     const CEstCsvDlg::SaveAsker& askPath)
{
    const std::string title = estdata::kPdfPrinterName;
    const std::filesystem::path proposed = ExportFolder(services) / (name + ".pdf");
    std::optional<std::filesystem::path> chosen;
    if (askPath) {
        chosen = askPath(title, proposed, "pdf");
    } else {
        QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(proposed.string()),
                           QStringLiteral("pdfﾌｧｲﾙ (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDefaultSuffix(QStringLiteral("PDF"));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }
    if (chosen)
        services.settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
            g.CsvCnvFolder = chosen->parent_path().string();
        });
    return chosen;
}

} // namespace print
