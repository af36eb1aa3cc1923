// The dialog base.
#include "widgets/DialogX.h"

#include <QPalette>

// Colours a dialog's background in OnInitDialog, called by a derived class or else by showEvent
// before the dialog appears.
CDialogX::CDialogX(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
}

bool CDialogX::OnInitDialog()
{
    m_initialised = true;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(p);
    setAutoFillBackground(true);
    update();
    return true;
}

void CDialogX::showEvent(QShowEvent* event)
{
    // An override that does not call the base version leaves this flag false and runs again at the
    // next show.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
