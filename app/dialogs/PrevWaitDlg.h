// CPrevWaitDlg: the small modeless window shown over the main window while the windows of the last
// session are being reopened (a running busy bar stands in for an animation).
#pragma once

#include <QDialog>

namespace app {

class CPrevWaitDlg : public QDialog
{
public:
    static constexpr int IDD = 472;

    explicit CPrevWaitDlg(QWidget* parent = nullptr);

    // Shows the window centred on its parent, in front, and lets it paint.
    void showOver();
};

} // namespace app
