// A window whole on the screen that shows it.
#include "widgets/WindowOnScreen.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// Calculates and applies corrections to a top-level window's place. WholeOnScreen does the
// arithmetic on the frame rectangle and returns client geometry; KeepWholeOnScreen applies it,
// KeepClearOfMenuBar runs that before and after its own shift, and PlaceWholeOnScreen centres
// first and then calls KeepClearOfMenuBar.
QRect WholeOnScreen(const QWidget& window, const QRect& geometry)
{
    // The frame's decoration (none before the window manager framed it) goes with the window.
    const QRect decorated = window.frameGeometry();
    const QMargins decoration(
        window.geometry().left() - decorated.left(), window.geometry().top() - decorated.top(),
        decorated.right() - window.geometry().right(), decorated.bottom() - window.geometry().bottom());
    QRect frame = geometry.marginsAdded(decoration);
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return geometry;
    const QRect area = screen->availableGeometry();
    frame.setSize(frame.size().boundedTo(area.size()));
    // The left edge wins over the right. With an area from 0 to 1919, a frame from 1500 to 2019
    // gives max(-100, -1500) = -100; one from -50 to 500 gives max(0, 50) = 50.
    const int dx = std::max(std::min(area.right() - frame.right(), 0), area.left() - frame.left());
    const int dy = std::max(std::min(area.bottom() - frame.bottom(), 0), area.top() - frame.top());
    return frame.translated(dx, dy).marginsRemoved(decoration);
}

void KeepWholeOnScreen(QWidget& window)
{
    const QRect whole = WholeOnScreen(window, window.geometry());
    if (whole.size() != window.size())
        window.resize(whole.size());
    if (const QPoint shift = whole.topLeft() - window.geometry().topLeft(); !shift.isNull())
        window.move(window.pos() + shift);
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
    // QRect::bottom() is the last row inside, hence the + 1: a bar over rows 0 to 99 and a frame
    // top at 40 give a shift of 60.
    window.move(window.pos() + QPoint(0, covered.bottom() + 1 - frame.top()));
    KeepWholeOnScreen(window);
}

void PlaceWholeOnScreen(QWidget& window)
{
    // Without a native window it has not been shown yet, and without WA_Moved nobody has called
    // move() on it.
    if (!window.windowHandle() && !window.testAttribute(Qt::WA_Moved) && window.parentWidget()) {
        QRect placed = window.geometry();
        placed.moveCenter(window.parentWidget()->window()->frameGeometry().center());
        window.move(placed.topLeft());
    }
    KeepClearOfMenuBar(window);
}
