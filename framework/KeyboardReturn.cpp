// Gives the keyboard back to the window a command ran from once the command's windows have gone.
#include "framework/KeyboardReturn.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <utility>

namespace framework {

KeyboardReturn::KeyboardReturn(QWidget* view, std::function<bool()> take)
    : m_view(view), m_focus(QApplication::focusWidget()), m_window(m_focus ? m_focus->window() : nullptr),
      m_take(std::move(take))
{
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

KeyboardReturn::~KeyboardReturn()
{
    if (QCoreApplication::closingDown())
        return;
    if (QWidget* opened = openedWindow()) {
        // The window the command opened (a preview) has the keyboard, or will once the window system
        // delivers its activation; the keyboard comes back here once it has gone.
        std::shared_ptr<KeyboardReturn> later(new KeyboardReturn(std::move(*this)));
        QObject::connect(opened, &QObject::destroyed, [later]() mutable {
            QMetaObject::invokeMethod(
                qApp, [later = std::move(later)]() mutable { later.reset(); }, Qt::QueuedConnection);
        });
        return;
    }
    if (QApplication::activeModalWidget() || (QApplication::activeWindow() && QApplication::focusWidget()))
        return;
    const bool wasInView = m_view && (!m_focus || m_view == m_focus || m_view->isAncestorOf(m_focus));
    if (wasInView && m_view->isVisible() && m_take) {
        m_view->activateWindow();
        if (m_take())
            return;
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
    }
}

} // namespace framework
