// Where the PDF printer, which stands in on a desktop without printers, writes a print: the file the
// user names in a save dialog, in the folder the exports use.
#pragma once

#include "print/EstCsvDlg.h"

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace services {
struct WindowServices;
}

namespace print {

// The folder the file dialogs of the exports and of the PDF printer open in: the last one a CSV or
// PDF file was written in, by this instance of the program or another (read from the profile as the
// dialog opens), while it is there; else, until a file was written (the settings' default for the
// folder is none), the folder of estimateFile (the user's estimate, empty when it has none) while that
// is there; else the default estimate folder of the settings, made for the dialog. Never a folder that
// is not there (the dialog would open in the program's start folder).
std::filesystem::path ExportFolder(const services::WindowServices& services,
                                   const std::filesystem::path& estimateFile = {});

// After a CSV or PDF file was written (written: its path): its folder becomes the one ExportFolder
// gives, here and in the other instances, at once. Nothing when there is no such file (a folder the
// output was refused in, or one it failed in, is never remembered).
void RememberExportFolder(services::WindowServices& services, const std::filesystem::path& written);

// The name (without extension) the file dialogs of the exports and of the PDF printer propose: the
// user's file's (userPath, empty for a file not saved yet), else the estimate's name, else "見積書".
std::string ExportFileName(const std::filesystem::path& userPath, const std::string& estimateName);

// What the PDF printer says of a folder the user may not write (the printer's name), followed by
// settings::FolderNotWritableText on its second line.
inline constexpr const char* kPdfFolderRefusedText = "プリンター(%s)で印刷を開始できませんでした。";

// Asks for the file the PDF printer writes: askPath when set (tests), else the save dialog titled
// "PDFファイルに印刷" over parent, proposing name (".pdf" added) in ExportFolder (of estimateFile, the
// user's estimate being printed, empty when none). The caller remembers the folder once the print
// wrote the file there (RememberExportFolder). nullopt when the user cancelled, or chose a folder the
// user may not write (kPdfFolderRefusedText was shown, caption "印刷").
std::optional<std::filesystem::path> AskPdfPrintFile(services::WindowServices& services, QWidget* parent,
                                                     const std::string& name,
                                                     const std::filesystem::path& estimateFile = {},
                                                     const CEstCsvDlg::SaveAsker& askPath = {});

} // namespace print
