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

} // namespace testsupport
