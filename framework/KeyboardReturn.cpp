// Gives the keyboard back to the window a command ran from once the command's windows have gone.
#include "framework/KeyboardReturn.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <utility>

namespace framework {
namespace {

// How many returns are alive one inside another, and whether an inner one placed the keyboard already:
// that one knew the window best, and the return around it leaves the keyboard where it went.
int g_depth = 0;
bool g_placed = false;

} // namespace

KeyboardReturn::KeyboardReturn(QWidget* view, std::function<bool()> take)
    : m_view(view), m_focus(QApplication::focusWidget()), m_window(m_focus ? m_focus->window() : nullptr),
      m_take(std::move(take)), m_nested(true)
{
    if (g_depth++ == 0)
        g_placed = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            m_shown.append(window);
}

QWidget* KeyboardReturn::openedWindow() const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || m_shown.contains(window))
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Window || type == Qt::Dialog)
            return window;
    }
    return nullptr;
}

KeyboardReturn::KeyboardReturn(KeyboardReturn&& other) noexcept
    : m_view(std::move(other.m_view)), m_focus(std::move(other.m_focus)), m_window(std::move(other.m_window)),
      m_shown(std::move(other.m_shown)), m_take(std::move(other.m_take)), m_nested(false)
{
}

KeyboardReturn::~KeyboardReturn()
{
    if (m_nested) {
        --g_depth;
        if (g_placed)
            return;
    }
    if (QCoreApplication::closingDown())
        return;
    if (giveBack() && m_nested)
        g_placed = true;
}

bool KeyboardReturn::giveBack()
{
    if (QWidget* opened = openedWindow()) {
        // The window the command opened (a preview) has the keyboard, or will once the window system
        // delivers its activation; the keyboard comes back here once it has gone.
        std::shared_ptr<KeyboardReturn> later(new KeyboardReturn(std::move(*this)));
        QObject::connect(opened, &QObject::destroyed, [later]() mutable {
            QMetaObject::invokeMethod(
                qApp, [later = std::move(later)]() mutable { later.reset(); }, Qt::QueuedConnection);
        });
        return true;
    }
    if (QApplication::activeModalWidget() || (QApplication::activeWindow() && QApplication::focusWidget()))
        return false;
    const bool wasInView = m_view && (!m_focus || m_view == m_focus || m_view->isAncestorOf(m_focus));
    if (wasInView && m_view->isVisible() && m_take) {
        m_view->activateWindow();
        if (m_take())
            return true;
    }
    // A command that moved the keyboard on within the window (to the window it showed, to the cell it
    // found) put it where the window gets it back on its activation.
    QWidget* moved = m_window ? m_window->focusWidget() : nullptr;
    if (moved && moved != m_focus && moved->isVisible() && moved->isEnabled()) {
        m_window->activateWindow();
        moved->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled()) {
        m_focus->activateWindow();
        m_focus->setFocus(Qt::OtherFocusReason);
    } else if (m_view && m_view->isVisible()) {
        m_view->activateWindow();
        if (m_take)
            m_take();
    } else if (m_window && m_window->isVisible()) {
        m_window->activateWindow();
    } else {
        return false;
    }
    return true;
}

} // namespace framework
