// Titles a window manager shows whole: the title as it shows it, the width its title bar needs, and the
// watch that keeps every dialog of the application that wide.
#pragma once

#include <QObject>

class QString;
class QWidget;

namespace framework {

// The title as a window manager shows it: Qt follows a window's title with " — " and the application's
// display name when the application has one (the support tool: " — Quovex サポート") and the title does
// not end with it already.
QString ShownWindowTitle(const QWidget& window);

// The width in pixels a window manager's title bar needs to show the window's shown title whole: the title
// in a bold face a fifth larger than the window's font, beside the window's icon and three buttons, each
// as wide as the bar is high. Never more than nine tenths of the width of the window's screen.
int TitleBarWidth(const QWidget& window);

// Installed on the application: every dialog is made at least as wide as its title bar needs as it
// shows, and again when its title changes while it is shown, so that the window manager never cuts its
// title ("表紙印刷ﾌﾟﾚ… 本社改修工事"). A dialog fixed narrower is let grow to that width. Message boxes
// size themselves whenever they lay out; the program's boxes keep their titles whole on their own
// (QtPrompter).
class WholeDialogTitles : public QObject
{
public:
    WholeDialogTitles();
    ~WholeDialogTitles() override;
    WholeDialogTitles(const WholeDialogTitles&) = delete;
    WholeDialogTitles& operator=(const WholeDialogTitles&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace framework
