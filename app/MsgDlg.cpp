// The self-closing dialog.
#include "app/MsgDlg.h"

#include <QEvent>

namespace app {

CMsgDlg::CMsgDlg(QWidget* parent) : QDialog(parent)
{
}

void CMsgDlg::showEvent(QShowEvent* event)
{
    // Each showing arms the close again, so the same dialog object can be reused.
    m_autoClose = 1;
    QDialog::showEvent(event);
}

void CMsgDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_autoClose == 1 && isVisible()) {
        // Disarmed before done(), because hiding the dialog may change the activation again and
        // re-enter here.
        m_autoClose = 0;
        done(QDialog::Accepted);
    }
}

} // namespace app
