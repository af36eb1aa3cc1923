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

// The folder the exports and the PDF printer write into: the last one chosen, else the data folder of
// the settings.
std::filesystem::path ExportFolder(const services::WindowServices& services);

// Asks for the file the PDF printer writes: askPath when set (tests), else the save dialog titled
// "PDFファイルに印刷" over parent, proposing name (".pdf" added) in ExportFolder. The folder of a chosen
// file becomes the exports' folder. nullopt when the user cancelled.
std::optional<std::filesystem::path> AskPdfPrintFile(services::WindowServices& services, QWidget* parent,
                                                     const std::string& name,
                                                     const CEstCsvDlg::SaveAsker& askPath = {});

} // namespace print
