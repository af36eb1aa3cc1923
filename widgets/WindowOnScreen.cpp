// A window whole on the screen that shows it.
#include "widgets/WindowOnScreen.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void KeepWholeOnScreen(QWidget& window)
{
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's decoration (none before the window manager framed it) goes with the window.
    const QSize decoration = window.frameGeometry().size() - window.size();
    if (window.frameGeometry().width() > area.width() || window.frameGeometry().height() > area.height())
        window.resize(std::min(window.width(), area.width() - decoration.width()),
                      std::min(window.height(), area.height() - decoration.height()));
    const QRect frame = window.frameGeometry();
    const int dx = std::max(std::min(area.right() - frame.right(), 0), area.left() - frame.left());
    const int dy = std::max(std::min(area.bottom() - frame.bottom(), 0), area.top() - frame.top());
    if (dx != 0 || dy != 0)
        window.move(window.pos() + QPoint(dx, dy));
}

void KeepClearOfMenuBar(QWidget& window)
{
    KeepWholeOnScreen(window);
    const auto* main =
        qobject_cast<const QMainWindow*>(window.parentWidget() ? window.parentWidget()->window() : nullptr);
    const QWidget* bar = main ? main->menuWidget() : nullptr;
    if (!bar || !bar->isVisible())
        return;
    const QRect covered(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QRect frame = window.frameGeometry();
    if (!frame.intersects(covered))
        return;
    window.move(window.pos() + QPoint(0, covered.bottom() + 1 - frame.top()));
    KeepWholeOnScreen(window);
}

void PlaceWholeOnScreen(QWidget& window)
{
    if (!window.windowHandle() && !window.testAttribute(Qt::WA_Moved) && window.parentWidget()) {
        QRect placed = window.geometry();
        placed.moveCenter(window.parentWidget()->window()->frameGeometry().center());
        window.move(placed.topLeft());
    }
    KeepClearOfMenuBar(window);
}
