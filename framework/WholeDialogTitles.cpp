// Dialog titles a window manager shows whole.
#include "framework/WholeDialogTitles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace framework {

QString ShownWindowTitle(const QWidget& window)
{
    QString title = window.windowTitle();
    title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
    // Without a display name of its own the application's display name is its name, which Qt adds to no
    // title.
    const QString displayName = QGuiApplication::applicationDisplayName();
    if (displayName.isEmpty() || displayName == QCoreApplication::applicationName() ||
        title.endsWith(displayName))
        return title;
    return title.isEmpty() ? displayName : title + QStringLiteral(" \u2014 ") + displayName;
}

int TitleBarWidth(const QWidget& window)
{
    const QString title = ShownWindowTitle(window);
    if (title.isEmpty())
        return 0;
    QFont font = window.font();
    font.setBold(true);
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 6 / 5);
    else
        font.setPointSizeF(font.pointSizeF() * 1.2);
    const QFontMetrics metrics(font);
    const int bar = metrics.height() + 12;
    int needed = metrics.horizontalAdvance(title) + 4 * bar + 16;
    if (const QScreen* screen = window.screen())
        needed = std::min(needed, screen->availableGeometry().width() * 9 / 10);
    return needed;
}

namespace {

void widenForTitle(QDialog& dialog)
{
    const int needed = TitleBarWidth(dialog);
    if (dialog.width() >= needed)
        return;
    if (dialog.maximumWidth() < needed)
        dialog.setMaximumWidth(needed);
    // Wrapped texts take fewer lines at the new width.
    int height = dialog.height();
    if (dialog.hasHeightForWidth())
        height = std::max(dialog.heightForWidth(needed), dialog.minimumHeight());
    dialog.resize(needed, height);
}

} // namespace

WholeDialogTitles::WholeDialogTitles()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

WholeDialogTitles::~WholeDialogTitles()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool WholeDialogTitles::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowTitleChange)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Before a dialog first shows its size is Qt's to choose (a resize now would keep it from fitting
    // the dialog to its contents); the Show event comes after that, before the window is mapped and
    // before the dialog centres itself over its parent.
    if (dialog && dialog->isWindow() && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog))
        widenForTitle(*dialog);
    return false;
}

} // namespace framework
