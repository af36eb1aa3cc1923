// The splash window.
#include "app/dialogs/SplashDlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

// Shows the application icon and name in a frameless window that hides at the first key or mouse
// press.
CSplashDlg::CSplashDlg(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setModal(false);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(64, 64));
    picture->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QStringLiteral("Quovex"), this);
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPointSize(font.pointSize() * 2);
    name->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(picture);
    layout->addWidget(name);
    // Mouse presses on the labels are delivered to the labels first, so the filter watches them
    // there; event() covers the dialog itself.
    picture->installEventFilter(this);
    name->installEventFilter(this);
}

// Shared by eventFilter and event, so both react to the same events.
bool CSplashDlg::HidesSplash(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        return true;
    default:
        return false;
    }
}

// The window is only hidden, and the event still goes on to the base class instead of being
// swallowed.
bool CSplashDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (HidesSplash(event))
        hide();
    return QDialog::eventFilter(watched, event);
}

bool CSplashDlg::event(QEvent* event)
{
    if (HidesSplash(event))
        hide();
    return QDialog::event(event);
}

} // namespace app
