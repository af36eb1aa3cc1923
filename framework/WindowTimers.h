// Timers of one window by number, as a window's SetTimer/KillTimer/OnTimer work.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QObject;
class QTimer;

namespace framework {

// Each timer calls onTimer(id) on the UI thread. setTimer with an id already running restarts it
// with the new period. Timers stop when this object or the owner window goes, whichever is first.
class WindowTimers
{
public:
    using Handler = std::function<void(unsigned id)>;

    WindowTimers(QObject* owner, Handler onTimer);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // A repeating timer: fires every periodMs until killed.
    void setTimer(unsigned id, int periodMs);
    // Fires once after delayMs.
    void setSingleShot(unsigned id, int delayMs);
    // Stops the timer; false when it was not running.
    bool killTimer(unsigned id);
    bool isActive(unsigned id) const;

private:
    void start(unsigned id, int ms, bool singleShot);

    QPointer<QObject> m_owner;
    Handler m_onTimer;
    std::unique_ptr<QObject> m_context; // parent of the timers and receiver of their signals
    std::map<unsigned, QTimer*> m_timers;
};

} // namespace framework
