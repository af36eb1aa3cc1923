// The helpers every window calls: modifier keys, message boxes for file and database errors, checked
// copies and deletion into the trash, clipboard tests, dialog-item switching, text extents with the
// application font, the desktop's viewer. They reach no application object: a window passes the
// prompter and the application font from its services::WindowServices.
// (Window-free helpers are in settings/HelperFunctions.h.)
#pragma once

#include "settings/FileErrorCause.h"

class QTranslator;

namespace estdata {
class PrinterCatalog;
}

#include <QSize>
#include <memory>
#include <string>

class QComboBox;
class QDialog;
class QFont;
class QObject;
class QWidget;

namespace framework {
class Prompter;
}

namespace platform::db {
class DbException;
}

namespace app {

// A failed file operation: its cause and the file concerned.
struct CFileException
{
    int m_cause = static_cast<int>(settings::FileErrorCause::None);
    std::string m_strFileName;
};

// Bit 0 Shift, bit 1 Ctrl, bit 2 Alt, each while held.
int GetModifierKeys();
void SetMessageHelpContext(int id);
int GetMessageHelpContext();
// A message box with a help id: the context is set while the box shows and reset afterwards.
int MessageBoxWithHelp(framework::Prompter& prompter, const std::string& text, const std::string& caption,
                       unsigned type, int helpId);

// The database error's description (warning icon).
void ReportDaoException(framework::Prompter& prompter, const platform::db::DbException& e);
// "原因ﾌｧｲﾙ[<file>]\n<cause text>", caption "Fileｴﾗｰ", error icon.
void ShowFileExceptionMessage(framework::Prompter& prompter, const CFileException& e);

// 1 copied, 0 failed, 2 too little space, 3 source missing; with showErrors 1 a failure is shown.
int CopyFileChecked(framework::Prompter& prompter, const std::string& src, const std::string& dst,
                    bool failIfExists, int showErrors);
// Moves path into the desktop's trash; confirm asks first ("削除テスト" as caption). False when
// path is empty, the user declined, or the move failed.
bool DeleteFileToRecycleBin(framework::Prompter& prompter, const std::string& path, bool confirm);
// Hands path to the desktop's default viewer (xdg-open); a missing file gives a message at once, and
// a file no viewer took (none for its kind, or no xdg-open) the launchers' message when the opener
// ends, while owner lives. False when the file is missing.
bool OpenWithDesktopViewer(framework::Prompter& prompter, const std::string& path, QObject* owner);

// -1 the clipboard holds no text; 1 its text holds a TAB or CR LF; 0 otherwise.
int ClipboardHasTableText();
// Index of the first item whose data equals data; -1 when none.
int FindComboItemByData(const QComboBox* box, unsigned data);
// For each id of the list (ending after count ids, at an id 0, or with count -1 after 1000 ids):
// enables (enable -1: unchanged) and shows (show 0 hides, -1 unchanged, else shows) the dialog's
// widget of that control number (the widget's "controlId" property).
void EnableDlgItems(QWidget* dlg, const unsigned* ids, int count, int enable, int show);
// Enables or disables every direct child widget of dlg except the Cancel button (control id 2).
void EnableDlgChildren(QDialog* dlg, bool enable);

// 1 when the system has a printer of exactly this name (case-sensitive), else 0.
int PrinterExists(const estdata::PrinterCatalog& catalog, const std::string& name);

// Extent of text with the application font appFont.
QSize GetAppFontTextExtent(const QFont& appFont, const std::string& text);
// Sets the application font appFont on wnd and on its direct children.
void ApplyAppFont(QWidget* wnd, const QFont& appFont);
// Extent of text in ctrl's font plus ctrl's frame.
QSize CalcWindowSizeForText(const QWidget* ctrl, const std::string& text);
// Installs Qt's own Japanese texts (file dialogs, standard buttons, context menus of text fields),
// whatever the locale: the program is Japanese. Null when the translation files are not installed
// (Debian: qt6-translations-l10n); the texts then stay English. Keep the result while Qt runs.
std::unique_ptr<QTranslator> InstallQtTranslations();
// Dispatches every waiting event of the UI thread.
void PumpMessages();

} // namespace app
