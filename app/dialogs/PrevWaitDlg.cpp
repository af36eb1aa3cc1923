// The wait window of the session restore.
#include "app/dialogs/PrevWaitDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace app {

// Shows a small title-bar window with a busy bar, without taking the focus, while the caller goes
// on working.
CPrevWaitDlg::CPrevWaitDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Quovex 起動"));
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* text = new QLabel(QStringLiteral("前回の状態を復元しています…"), this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0); // busy: no known length
    bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar);
}

void CPrevWaitDlg::showOver()
{
    // The final size is needed first, since centring uses rect().
    adjustSize();
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    raise();
    // Gives the window a chance to paint before the caller's work blocks the event loop; user
    // input stays queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace app
