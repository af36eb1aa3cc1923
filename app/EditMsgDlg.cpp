// The "please wait" window of roll-backs.
#include "app/EditMsgDlg.h"

#include "widgets/DialogX.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace app {

CEditMsgDlg::CEditMsgDlg(QWidget* parent) : m_parent(parent)
{
}

CEditMsgDlg::~CEditMsgDlg()
{
    delete m_window.data();
}

void CEditMsgDlg::ShowMessage(bool show, const std::string& text)
{
    if (!show) {
        delete m_window.data();
        return;
    }
    if (m_window)
        return;
    m_text = text;
    auto* dlg = new QDialog(m_parent);
    dlg->setWindowTitle(QStringLiteral("元に戻す"));
    dlg->setModal(false);
    auto* layout = new QHBoxLayout(dlg);
    auto* icon = new QLabel(dlg);
    icon->setPixmap(dlg->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* label = new QLabel(QString::fromStdString(text), dlg);
    label->setProperty("controlId", 1142);
    layout->addWidget(icon);
    layout->addWidget(label);
    QApplication::beep();
    dlg->adjustSize();
    if (m_parent)
        dlg->move(m_parent->geometry().center() - dlg->rect().center());
    dlg->show();
    // The caller goes on working without returning to the event loop: the window is drawn now.
    QCoreApplication::sendPostedEvents(dlg);
    dlg->repaint();
    m_window = dlg;
}

} // namespace app
