// Quick customisation of the toolbars: dragging a button with Alt held.
#include "app/ToolbarAltDrag.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace app {

ToolbarAltDrag::ToolbarAltDrag(std::function<std::vector<QToolBar*>()> bars, DropHandler onDrop,
                               QObject* parent)
    : QObject(parent), m_bars(std::move(bars)), m_onDrop(std::move(onDrop))
{
}

void ToolbarAltDrag::watch(QToolBar* bar)
{
    if (!bar || bar->property("qvxAltDrag").toBool())
        return;
    bar->setProperty("qvxAltDrag", true);
    bar->installEventFilter(this);
    for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        watchButton(button);
}

void ToolbarAltDrag::watchButton(QToolButton* button)
{
    // Every button of the bar is watched; one without a command (the bar's extension button ») is
    // never picked up (eventFilter).
    button->removeEventFilter(this);
    button->installEventFilter(this);
}

QToolBar* ToolbarAltDrag::barAt(const QPoint& global) const
{
    for (QToolBar* bar : m_bars())
        if (bar && bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(global)))
            return bar;
    return nullptr;
}

int ToolbarAltDrag::DropIndex(const QToolBar* bar, const QPoint& global)
{
    const QPoint at = bar->mapFromGlobal(global);
    const QList<QAction*> actions = bar->actions();
    const bool across = bar->orientation() == Qt::Horizontal;
    for (int i = 0; i < actions.size(); ++i) {
        const QWidget* widget = bar->widgetForAction(actions[i]);
        if (!widget || !widget->isVisible())
            continue;
        const QRect r = widget->geometry();
        if (across ? at.x() < r.center().x() : at.y() < r.center().y())
            return i;
    }
    return static_cast<int>(actions.size());
}

void ToolbarAltDrag::finish(const QPoint& global)
{
    const QPointer<QToolButton> button = m_button;
    m_button = nullptr;
    QGuiApplication::restoreOverrideCursor();
    if (!button || !m_moved)
        return;
    auto* from = qobject_cast<QToolBar*>(button->parentWidget());
    QAction* action = button->defaultAction();
    if (!from || !action)
        return;
    const int fromIndex = static_cast<int>(from->actions().indexOf(action));
    if (fromIndex < 0)
        return;
    QToolBar* to = barAt(global);
    const int toIndex = to ? DropIndex(to, global) : -1;
    // The owner refills the bars, which deletes their buttons: that waits until the button's own
    // mouse event is over.
    const QPointer<QToolBar> fromBar(from), toBar(to);
    QMetaObject::invokeMethod(
        this,
        [this, fromBar, fromIndex, toBar, toIndex, dropped = to != nullptr] {
            if (!fromBar || (dropped && !toBar) || !m_onDrop)
                return;
            m_onDrop(fromBar, fromIndex, toBar, toIndex);
        },
        Qt::QueuedConnection);
}

bool ToolbarAltDrag::eventFilter(QObject* watched, QEvent* event)
{
    // A bar's new buttons are watched once they are whole (a child announced as added is still being
    // made): they are polished before they are first shown.
    if (event->type() == QEvent::ChildPolished && qobject_cast<QToolBar*>(watched)) {
        if (auto* button = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(event)->child()))
            watchButton(button);
        return false;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_button || mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::AltModifier) ||
            !button->defaultAction())
            return false;
        // The button does not run its command: it is picked up.
        m_button = button;
        m_pressed = mouse->globalPosition().toPoint();
        m_moved = false;
        QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (button != m_button)
            return false;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if ((global - m_pressed).manhattanLength() >= QApplication::startDragDistance())
            m_moved = true;
        // Outside every toolbar the button would be removed.
        QGuiApplication::changeOverrideCursor(barAt(global) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (button != m_button)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if ((global - m_pressed).manhattanLength() >= QApplication::startDragDistance())
            m_moved = true;
        finish(global);
        return true;
    }
    default:
        return false;
    }
}

} // namespace app
