// Typing into an input field as the user does, for window tests.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The field's window is made active and the field takes the keyboard focus, as the user's click in
// the field does. An input field that gains the focus shows its plain text selected; one that lost it
// shows its number formatted ("1.00"), so a window that took the focus for a moment on a busy machine
// changes what the field shows and where keys sent to it land.
// A window closed just before (a dialog, a ledger's window) hands the activation back to its parent
// later than it went, on a busy machine after the next window came: the window is activated again
// while it waits, as a click in it would.
inline void FocusField(QWidget* field)
{
    QWidget* window = field->window();
    EXPECT_TRUE(QTest::qWaitFor(
        [window, field] {
            if (!window->isActiveWindow())
                window->activateWindow();
            else if (QApplication::focusWidget() != field)
                field->setFocus(Qt::OtherFocusReason);
            return window->isActiveWindow() && QApplication::focusWidget() == field;
        },
        5000));
}

// Types text into a field as the user does: focused first (above), then the keys.
inline void TypeInto(QWidget* field, const QString& text)
{
    FocusField(field);
    QTest::keyClicks(field, text);
}

// Types text the way an input method hands it over (Japanese, once converted): focused first, then
// one committed string.
inline void CommitInto(QWidget* field, const QString& text)
{
    FocusField(field);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

} // namespace testsupport
