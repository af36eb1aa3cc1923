// Window timers by number: one-shot, repeating, restart and kill.
#include "framework/WindowTimers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace framework;

namespace {

void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(WindowTimers, oneShotFiresOnceAndRepeatingFiresUntilKilled)
{
    QObject window;
    std::map<unsigned, int> fired;
    WindowTimers* self = nullptr;
    WindowTimers timers(&window, [&](unsigned id) {
        ++fired[id];
        if (id == 4 && fired[id] == 3)
            self->killTimer(4); // a handler may kill its own timer
    });
    self = &timers;
    timers.setSingleShot(201, 1);
    timers.setTimer(4, 1);
    timers.setTimer(2, 60000);
    timers.setTimer(2, 1); // the same id again restarts it with the new period
    runFor(100);
    EXPECT_EQ(fired[201], 1);
    EXPECT_EQ(fired[4], 3);
    EXPECT_FALSE(timers.isActive(4));
    EXPECT_GT(fired[2], 1);
    EXPECT_TRUE(timers.killTimer(2));
    EXPECT_FALSE(timers.killTimer(2));
    EXPECT_FALSE(timers.killTimer(99));
}
