// A dialog without a template that closes itself (with OK) the first time it loses activation.
#pragma once

#include <QDialog>

namespace app {

class CMsgDlg : public QDialog
{
public:
    explicit CMsgDlg(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_autoClose = 1;
};

} // namespace app
