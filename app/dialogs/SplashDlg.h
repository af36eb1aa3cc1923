// CSplashDlg: the splash window of the first instance's start-up. Any key or mouse button over it
// hides it at once; the main frame destroys it later.
#pragma once

#include <QDialog>

namespace app {

class CSplashDlg : public QDialog
{
public:
    static constexpr int IDD = 608;

    explicit CSplashDlg(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    static bool HidesSplash(const QEvent* event);
};

} // namespace app
