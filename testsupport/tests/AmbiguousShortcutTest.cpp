// The window tests' main fails a test whose key reaches two shortcuts of one window: Qt runs neither
// then, whether the two are actions, QShortcuts or one of each.
#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum class Binding { Action, Shortcut };

// One of the two bindings on Ctrl+K in `window`, counting what it ran.
void bind(QWidget& window, Binding binding, int& ran)
{
    const QKeySequence key(Qt::CTRL | Qt::Key_K);
    if (binding == Binding::Action) {
        auto* action = new QAction(&window);
        action->setShortcut(key);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&ran] { ++ran; });
    } else {
        auto* shortcut = new QShortcut(key, &window);
        QObject::connect(shortcut, &QShortcut::activated, [&ran] { ++ran; });
    }
}

TEST(AmbiguousShortcut, AKeyBoundTwiceInOneWindowFailsTheTestThatPressesIt)
{
    const struct
    {
        const char* what;
        Binding first;
        Binding second;
    } cases[] = {
        {"two actions", Binding::Action, Binding::Action},
        {"two QShortcuts", Binding::Shortcut, Binding::Shortcut},
        {"an action and a QShortcut", Binding::Action, Binding::Shortcut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        int ran = 0;
        bind(window, c.first, ran);
        bind(window, c.second, ran);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_NONFATAL_FAILURE(QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier),
                                "a key bound twice in one window ran neither command: Ctrl+K");
        EXPECT_EQ(ran, 0);
    }
}

TEST(AmbiguousShortcut, AKeyBoundOnceRunsItsCommandWithoutAFailure)
{
    for (const Binding binding : {Binding::Action, Binding::Shortcut}) {
        QWidget window;
        int ran = 0;
        bind(window, binding, ran);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(ran, 1);
    }
}

} // namespace
