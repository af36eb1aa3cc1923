// The main window's command shortcuts before its menu bar's access keys.
#include "app/AcceleratorPrecedence.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>

namespace app {

AcceleratorPrecedence::AcceleratorPrecedence(QMainWindow& window) : QObject(&window), m_window(window)
{
}

QAction* AcceleratorPrecedence::CommandOf(const QKeyEvent& event) const
{
    // Access keys of a menu bar are Alt with a letter or digit; nothing else needs a look.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier || event.key() < Qt::Key_0 || event.key() > Qt::Key_Z)
        return nullptr;
    auto* bar = qobject_cast<QMenuBar*>(m_window.menuWidget());
    if (!bar)
        return nullptr; // the ribbon has no access keys of its own here
    const QKeySequence typed(event.keyCombination());
    bool menuKey = false;
    for (const QAction* menu : bar->actions())
        if (menu->isVisible() && QKeySequence::mnemonic(menu->text()) == typed)
            menuKey = true;
    if (!menuKey)
        return nullptr;
    for (QAction* action : m_window.findChildren<QAction*>())
        if (action->isEnabled() && action->shortcut() == typed && !action->menu())
            return action;
    return nullptr;
}

bool AcceleratorPrecedence::typedInWindow(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QWidget* window = widget->window();
    // A floating pane and a tool window of the main window (the ledgers' own windows) belong to the
    // main window, as its shortcuts do: Qt keeps them working there.
    if (window->windowType() == Qt::Tool && window->parentWidget())
        window = window->parentWidget()->window();
    return window == &m_window;
}

bool AcceleratorPrecedence::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!typedInWindow(watched))
        return false;
    QAction* command = CommandOf(*key);
    if (!command)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key by the widget: neither the menu bar nor the shortcut map sees it.
        event->accept();
        return true;
    }
    command->trigger();
    return true;
}

} // namespace app
