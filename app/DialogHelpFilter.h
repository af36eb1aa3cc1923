// DialogHelpFilter: a right click in a dialog first offers the main window's control-help menu for the
// control under the cursor (CMainFrame::ShowControlHelpMenu); when that shows nothing, the click goes
// on to the dialog's ordinary context menu. One application-wide filter serves every dialog, so no
// dialog needs code of its own for it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace app {

class CMainFrame;

class DialogHelpFilter : public QObject
{
public:
    // offer: the control-help menu for dialog; non-zero when it showed a menu (the click is then done).
    explicit DialogHelpFilter(std::function<int(QWidget* dialog)> offer, QObject* parent = nullptr);

    // Installs the filter on the application for frame's control-help menu; it lives as long as frame.
    static DialogHelpFilter* Install(CMainFrame& frame);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<int(QWidget* dialog)> m_offer;
    // The widget the last offered click was aimed at and its point: a widget that ignores the click
    // hands it on to its parent, which must not be offered it again.
    QPointer<QWidget> m_last;
    QPoint m_lastPos;
};

} // namespace app
