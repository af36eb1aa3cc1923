// The keyboard after a ledger's own window closes in front.
#include "ledgers/LedgerFront.h"

#include "ledgers/StrDlg.h"
#include "ledgers/TaniDlg.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace ledgers {

namespace {

bool IsLedgerWindow(const QWidget& window)
{
    return window.isWindow() &&
           (dynamic_cast<const CTaniDlg*>(&window) || dynamic_cast<const CStrDlg*>(&window));
}

} // namespace

void PassFrontToOtherLedger(QWidget& closing)
{
    QWidget* owner = closing.parentWidget();
    if (!owner || QApplication::activeWindow() != &closing)
        return;
    // Run after the close itself: the window goes from the screen only as the close ends.
    QMetaObject::invokeMethod(
        owner,
        [owner, closed = QPointer<QWidget>(&closing)] {
            if (!closed || closed->isVisible())
                return;
            for (QWidget* other : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != closed && other->isVisible() && IsLedgerWindow(*other)) {
                    other->raise();
                    other->activateWindow();
                    return;
                }
        },
        Qt::QueuedConnection);
}

} // namespace ledgers
