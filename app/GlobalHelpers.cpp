// Global helpers of the windows.
#include "app/GlobalHelpers.h"

#include "data/PrinterCatalog.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/QtTranslations.h"
#include "framework/core/Prompter.h"
#include "launchers/ShellMessages.h"
#include "platform/db/DbException.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QMimeData>
#include <QProcess>
#include <QTranslator>
#include <QVariant>
#include <filesystem>

namespace app {

namespace {

// Gives the windows free helper functions for message boxes, checked file operations, starting a
// viewer, clipboard and dialog queries, and font work. What the user must see goes through the
// prompter the caller passes, and several outcomes come back as small integer codes. The only
// state kept here is the help id of the message box being shown, which MessageBoxWithHelp sets and
// clears. The dialog helpers find widgets by their controlId property.
int g_messageHelpContext = 0;

// Searches all depths and returns the first match. A widget without the property reads as 0, so 0
// is no usable id.
QWidget* childWithId(QWidget* dlg, unsigned id)
{
    for (QWidget* w : dlg->findChildren<QWidget*>())
        if (w->property("controlId").toUInt() == id)
            return w;
    return nullptr;
}

} // namespace

int GetModifierKeys()
{
    // Asks for the keys held at this moment, not at the last event handled. Shift with Ctrl gives
    // 1 | 2 = 3.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

void SetMessageHelpContext(int id)
{
    g_messageHelpContext = id;
}

int GetMessageHelpContext()
{
    return g_messageHelpContext;
}

int MessageBoxWithHelp(framework::Prompter& prompter, const std::string& text, const std::string& caption,
                       unsigned type, int helpId)
{
    SetMessageHelpContext(helpId);
    const int answer = prompter.MessageBox(text, caption, type);
    // The id goes back to 0, not to a value set before the call.
    SetMessageHelpContext(0);
    return answer;
}

void ReportDaoException(framework::Prompter& prompter, const platform::db::DbException& e)
{
    prompter.MessageBox(e.description(), {}, framework::MB_ICONWARNING);
}

void ShowFileExceptionMessage(framework::Prompter& prompter, const CFileException& e)
{
    prompter.MessageBox(platform::Format("原因ﾌｧｲﾙ[%s]\n%s", e.m_strFileName.c_str(),
                                         settings::FileErrorCauseText(e.m_cause).c_str()),
                        "Fileｴﾗｰ", framework::MB_ICONERROR);
}

int CopyFileChecked(framework::Prompter& prompter, const std::string& src, const std::string& dst,
                    bool failIfExists, int showErrors)
{
    const int result = static_cast<int>(platform::shell::copyFileChecked(src, dst, failIfExists));
    // Only the value 1 shows a message; the result code is returned either way.
    if (showErrors == 1 && result != 1) {
        std::string text;
        if (result == 0)
            text = platform::Format("ファイルのコピーに失敗しました(%s : %s)", src.c_str(), dst.c_str());
        else if (result == 2)
            text = platform::Format("ドライブ %s の残量不足のためファイルを開けませんでした",
                                    std::filesystem::path(dst).parent_path().c_str());
        else
            text = platform::Format("コピー元ファイルが見つかりませんでした(%s)", src.c_str());
        prompter.MessageBox(text, {}, framework::MB_ICONERROR);
    }
    return result;
}

bool DeleteFileToRecycleBin(framework::Prompter& prompter, const std::string& path, bool confirm)
{
    if (path.empty())
        return false;
    // Any answer but Yes leaves the file where it is.
    if (confirm &&
        prompter.MessageBox(platform::Format("%s\nをごみ箱に移動しますか?", path.c_str()), "削除テスト",
                            framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return false;
    return platform::shell::moveToTrash(path);
}

bool OpenWithDesktopViewer(framework::Prompter& prompter, const std::string& path, QObject* owner)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        prompter.MessageBox(platform::Format("ファイル[%s]が見つかりませんでした", path.c_str()), {},
                            framework::MB_ICONERROR);
        return false;
    }
    // xdg-open hands the file to the desktop's viewer and says by its exit status whether it could.
    // It may wait for the viewer (on a desktop it does not know), so it runs beside the program and
    // its end is looked at when it comes; it has no pipes to the program that a viewer could block on.
    auto* opener = new QProcess(owner);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QString::fromStdString(path)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers end here. deleteLater is needed because this runs inside a signal of the
    // object being freed; a code without a text ends silently.
    const auto tell = [&prompter, opener](int code) {
        opener->deleteLater();
        if (const char* text = launchers::ViewerMessage(code))
            prompter.MessageBox(text, {}, framework::MB_ICONWARNING);
    };
    QObject::connect(opener, &QProcess::finished, opener, [tell](int status, QProcess::ExitStatus how) {
        tell(how == QProcess::NormalExit ? launchers::XdgOpenStatusCode(status) : -1);
    });
    // No xdg-open at all: there is nothing on this desktop that opens the file.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [tell](QProcess::ProcessError error) {
        // Only a failed start is reported here, since finished does not follow it. A crash does
        // emit finished, and handling it here too would tell the user twice.
        if (error == QProcess::FailedToStart)
            tell(31);
    });
    opener->start();
    return true;
}

int ClipboardHasTableText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return -1;
    const QString text = data->text();
    // The whole chain of tests is the condition of the ?:, and a bare line feed counts as well:
    // "a\tb" gives 1, "ab" gives 0.
    return text.contains('\t') || text.contains(QStringLiteral("\r\n")) || text.contains('\n') ? 1 : 0;
}

int FindComboItemByData(const QComboBox* box, unsigned data)
{
    // A null box ends the loop at once and gives -1. An item without data reads as 0, so a search
    // for 0 can find it.
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemData(i).toUInt() == data)
            return i;
    return -1;
}

void EnableDlgItems(QWidget* dlg, const unsigned* ids, int count, int enable, int show)
{
    if (!dlg || !ids)
        return;
    // With a negative count the list must end in 0, since 1000 is only an upper bound. With count
    // 3, the ids 10, 0, 12 switch just 10.
    const int limit = count < 0 ? 1000 : count;
    for (int i = 0; i < limit && ids[i] != 0; ++i) {
        QWidget* w = childWithId(dlg, ids[i]);
        // An id the dialog lacks is skipped, so one list can serve dialogs that differ.
        if (!w)
            continue;
        if (enable != -1)
            w->setEnabled(enable != 0);
        if (show == 0)
            w->hide();
        else if (show != -1)
            w->show();
    }
}

void EnableDlgChildren(QDialog* dlg, bool enable)
{
    if (!dlg)
        return;
    // Direct children are enough, because Qt disables what lies inside a disabled widget. Children
    // without a control id read as 0 and are switched too.
    for (QWidget* w : dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("controlId").toUInt() != 2)
            w->setEnabled(enable);
}

int PrinterExists(const estdata::PrinterCatalog& catalog, const std::string& name)
{
    for (const std::string& printer : catalog.printerNames())
        if (printer == name)
            return 1;
    return 0;
}

QSize GetAppFontTextExtent(const QFont& appFont, const std::string& text)
{
    const QFontMetrics metrics(appFont);
    return metrics.size(Qt::TextSingleLine, QString::fromStdString(text));
}

void ApplyAppFont(QWidget* wnd, const QFont& appFont)
{
    if (!wnd)
        return;
    wnd->setFont(appFont);
    // Setting the font on each child replaces one of its own; deeper widgets get it only through
    // Qt's font inheritance.
    for (QWidget* w : wnd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setFont(appFont);
}

QSize CalcWindowSizeForText(const QWidget* ctrl, const std::string& text)
{
    if (!ctrl)
        return {};
    const QSize textSize = ctrl->fontMetrics().size(Qt::TextSingleLine, QString::fromStdString(text));
    // The two rectangles differ by the window frame, so the subtraction leaves its total width and
    // height.
    const QSize frame = ctrl->frameGeometry().size() - ctrl->geometry().size();
    return textSize + frame;
}

void PumpMessages()
{
    framework::ProgressService::PumpMessages();
}

std::unique_ptr<QTranslator> InstallQtTranslations()
{
    return framework::InstallQtTranslations();
}

} // namespace app
