// Typing into an input field as the user does, for window tests.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The field's window is made active and the field takes the keyboard focus before the keys go to it,
// as the user's click in the field does. An input field that gains the focus shows its plain text
// selected; keys sent to one without the focus would land after its formatted text ("1.00" + "3"),
// which is what a window that took the focus for a moment on a busy machine left behind.
inline void TypeInto(QWidget* field, const QString& text)
{
    QWidget* window = field->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }, 5000));
    QTest::keyClicks(field, text);
}

} // namespace testsupport
