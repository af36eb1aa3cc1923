// The message window of optimise and repair.
#include "files/Modeless_MsgDlg.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

// Builds a single-label window and, in ShowNow, pushes it onto the screen without waiting for the
// caller to return to the event loop.
CModeless_MsgDlg::CModeless_MsgDlg(const std::string& caption, const std::string& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("modelessMessage"));
    setWindowTitle(QString::fromStdString(caption));
    setModal(false);
    m_text = new QLabel(QString::fromStdString(text), this);
    m_text->setObjectName(QStringLiteral("text"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
}

void CModeless_MsgDlg::ShowNow()
{
    // The size must be settled before centring: a 200 by 100 window has its centre at (99, 49),
    // which is subtracted from the owner's centre.
    adjustSize();
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    repaint();
    // User input stays queued, so no click or key starts another command from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string CModeless_MsgDlg::text() const
{
    return m_text->text().toStdString();
}
