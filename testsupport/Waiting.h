// Waiting for a state in window tests: never for a fixed delay or a fixed number of event-loop turns,
// which a slow or loaded machine outruns.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <memory>

namespace testsupport {

// Lets every event posted so far be delivered (the updates a resize, a scroll or a click posted for
// later): a marker posted behind them arrives only after them. True when it arrived within timeoutMs.
inline bool DeliverPostedEvents(int timeoutMs = 5000)
{
    const auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [arrived] { *arrived = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&arrived] { return *arrived; }, timeoutMs);
}

// Lets the events run until done() holds, 5 s at the most, for the check that follows it: that check
// then says what came instead (WaitUntil([&] { return shown() == "1,200"; }); EXPECT_EQ(shown(),
// "1,200");). True when it held in time. Where nothing follows, ASSERT_TRUE(QTest::qWaitFor(...)).
template <class Done> bool WaitUntil(Done done, int timeoutMs = 5000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

} // namespace testsupport
