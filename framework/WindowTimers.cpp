// Timers of one window by number, as a window's SetTimer/KillTimer/OnTimer work.
#include "framework/WindowTimers.h"

#include <QObject>
#include <QTimer>
#include <utility>

namespace framework {

WindowTimers::WindowTimers(QObject* owner, Handler onTimer)
    : m_owner(owner), m_onTimer(std::move(onTimer)), m_context(std::make_unique<QObject>())
{
    // The owner going first stops every timer (the context outlives it only as an empty shell).
    QObject::connect(owner, &QObject::destroyed, m_context.get(), [this] {
        for (auto& [id, timer] : m_timers)
            timer->stop();
    });
}

WindowTimers::~WindowTimers() = default;

void WindowTimers::setTimer(unsigned id, int periodMs)
{
    start(id, periodMs, false);
}

void WindowTimers::setSingleShot(unsigned id, int delayMs)
{
    start(id, delayMs, true);
}

bool WindowTimers::killTimer(unsigned id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end() || !it->second->isActive())
        return false;
    // Stopped, not deleted: the handler may be killing the very timer that called it.
    it->second->stop();
    return true;
}

bool WindowTimers::isActive(unsigned id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

void WindowTimers::start(unsigned id, int ms, bool singleShot)
{
    if (!m_owner)
        return;
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_context.get());
        QObject::connect(timer, &QTimer::timeout, m_context.get(), [this, id] {
            if (m_owner)
                m_onTimer(id);
        });
    }
    timer->setSingleShot(singleShot);
    timer->start(ms);
}

} // namespace framework
