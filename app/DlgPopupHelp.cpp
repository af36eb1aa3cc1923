// The popup help window.
#include "app/DlgPopupHelp.h"

#include <QEvent>
#include <QKeyEvent>

namespace app {

CDlgPopupHelp::CDlgPopupHelp(QWidget* parent) : QWidget(parent)
{
}

bool CDlgPopupHelp::event(QEvent* e)
{
    if (e->type() == QEvent::WhatsThis || e->type() == QEvent::QueryWhatsThis)
        return true;
    // The true result leaves the key event accepted, so F1 ends here and Qt does not hand it on to
    // the parent widget.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
        return true;
    return QWidget::event(e);
}

} // namespace app
