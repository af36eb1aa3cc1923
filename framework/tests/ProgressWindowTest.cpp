// The progress window: stepping and percentages, cancel through the button, no cancel where none is
// offered, and nothing else running while an operation pumps.
#include "framework/ProgressWindow.h"

#include "framework/MessageEvent.h"
#include "framework/MessageReceiver.h"
#include "framework/ProgressService.h"
#include "framework/core/ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace framework;

namespace {

class ProgressFixture : public ::testing::Test
{
protected:
    ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
};

void pressEscape(QWidget* widget)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &escape);
}

} // namespace

TEST_F(ProgressFixture, stepsFillTheBarAndStopAtTheUpperBound)
{
    ProgressService service(prompter);
    EXPECT_TRUE(service.StepProgress()); // no window: nothing happens
    EXPECT_EQ(service.ShowProgressWindow("再計算中", 50, true), 1);
    ProgressWindow* window = service.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->messageText(), QStringLiteral("再計算中"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(service.StepProgress(1));
    EXPECT_EQ(window->position(), 50);
    EXPECT_EQ(window->percentText(), QStringLiteral("100%"));
    EXPECT_EQ(window->stepIt(), 0); // the 51st step changes nothing
    EXPECT_EQ(window->position(), 50);

    // Shown again without closing: same window, new text and range, position 0.
    EXPECT_EQ(service.ShowProgressWindow("貼り付け中", 10, false), 0);
    EXPECT_EQ(service.window(), window);
    EXPECT_EQ(window->position(), 0);
    EXPECT_EQ(window->upper(), 10);
    service.AddProgressRange(5);
    EXPECT_EQ(window->upper(), 15);

    // Equal bounds read as done.
    service.UpdateProgressWindow("x", 3, 3, 3);
    EXPECT_EQ(window->percentText(), QStringLiteral("100%"));

    service.CloseProgressWindow();
    EXPECT_EQ(service.window(), nullptr);
}

TEST_F(ProgressFixture, cancelButtonRequestsACancelThatTheUserConfirms)
{
    ProgressWindow window(prompter);
    window.start("処理中", 0, 100, 1);
    ProgressSink& sink = window;
    ASSERT_TRUE(window.cancelButton()->isVisible());
    EXPECT_TRUE(sink.stepProgress()); // nothing requested: no question

    window.cancelButton()->click();
    prompter.answer(IDNO); // work goes on
    EXPECT_TRUE(sink.stepProgress());
    EXPECT_TRUE(sink.stepProgress()); // asked once per request

    pressEscape(&window); // Escape requests as well; the window stays
    EXPECT_TRUE(window.isVisible());
    prompter.answer(IDYES);
    EXPECT_FALSE(sink.stepProgress());
    EXPECT_TRUE(sink.isCancelled()); // stays cancelled for the rest of the operation
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].text, "ｷｬﾝｾﾙしますか?");
    EXPECT_EQ(prompter.shown()[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(window.isVisible()); // never hides itself while work goes on
    window.finish();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressFixture, operationThatCannotBeCancelledOffersNoCancel)
{
    ProgressWindow window(prompter);
    window.start("印刷中", 0, 10, 1, 0, false);
    EXPECT_FALSE(window.cancelButton()->isVisible());
    pressEscape(&window);
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isCancelled()); // no question was asked (the prompter would fail)
    EXPECT_TRUE(window.isVisible());
    window.finish();
}

TEST_F(ProgressFixture, pumpingRunsNoOtherTimersAndHoldsPostedMessagesBack)
{
    struct Receiver : MessageWindow<QWidget>
    {
        int received = 0;
        std::intptr_t onMessage(Message&) override { return ++received; }
    } receiver;
    int otherTimerFired = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&otherTimerFired] { ++otherTimerFired; });
    other.start(0);

    ProgressWindow window(prompter);
    window.start("処理中", 0, 100, 1);
    postMessage(&receiver, WM_USER + 11);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50) {
        window.step();
        QThread::msleep(1);
    }
    EXPECT_EQ(receiver.received, 0);
    EXPECT_EQ(otherTimerFired, 0);
    window.finish();

    // Back in the event loop, the held message arrives once and the timer runs again.
    QElapsedTimer wait;
    wait.start();
    while ((receiver.received == 0 || otherTimerFired == 0) && wait.elapsed() < 2000)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.received, 1);
    EXPECT_GT(otherTimerFired, 0);
}

TEST_F(ProgressFixture, delayedWindowStaysHiddenForAQuickOperation)
{
    ProgressWindow window(prompter);
    window.start("処理中", 0, 10, 1, 60000);
    for (int i = 0; i < 10; ++i)
        window.step();
    EXPECT_FALSE(window.isVisible());
    window.finish();
}
