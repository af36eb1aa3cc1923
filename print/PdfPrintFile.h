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

// What the PDF printer says of a folder the user may not write (the printer's name, the folder).
inline constexpr const char* kPdfFolderRefusedText =
    "プリンター(%s)で印刷を開始できませんでした。\nフォルダー[%s]に書き込めません。";

// Asks for the file the PDF printer writes: askPath when set (tests), else the save dialog titled
// "PDFファイルに印刷" over parent, proposing name (".pdf" added) in ExportFolder. The folder of a chosen
// file becomes the exports' folder. nullopt when the user cancelled, or chose a folder the user may
// not write (kPdfFolderRefusedText was shown, caption "印刷").
std::optional<std::filesystem::path> AskPdfPrintFile(services::WindowServices& services, QWidget* parent,
                                                     const std::string& name,
                                                     const CEstCsvDlg::SaveAsker& askPath = {});

} // namespace print
