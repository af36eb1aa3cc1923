// Keys that are both a command's shortcut of the main window and the access key of one of its menu
// bar's menus: Alt+S (単語台帳) and 特殊(&S), Alt+T (単位台帳) and ツール(&T). Qt would find the two
// ambiguous and run neither; the command wins, as a window's accelerator wins over a menu's access key.
#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QMainWindow;

namespace app {

// Installed on the application; acts only on keys typed in window or in one of its tool windows (a
// floating pane, a ledger's own window), where Qt keeps the window's shortcuts working.
class AcceleratorPrecedence : public QObject
{
public:
    explicit AcceleratorPrecedence(QMainWindow& window);

    // The enabled command of window whose shortcut is the key of event and is also the access key of
    // a menu of its menu bar; null for any other key (the menu, or the ordinary shortcut, takes it).
    QAction* CommandOf(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typedInWindow(QObject* watched) const;

    QMainWindow& m_window;
};

} // namespace app
