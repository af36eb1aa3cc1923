// Gives the keyboard back to the window a command ran from once the command's windows have gone.
#include "framework/KeyboardReturn.h"

#include <QApplication>
#include <QWidget>
#include <utility>

namespace framework {

KeyboardReturn::KeyboardReturn(QWidget* view, std::function<bool()> take)
    : m_view(view), m_focus(QApplication::focusWidget()), m_window(m_focus ? m_focus->window() : nullptr),
      m_take(std::move(take))
{
}

KeyboardReturn::~KeyboardReturn()
{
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
