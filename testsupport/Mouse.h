// Mouse gestures as the user makes them, for window tests.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace testsupport {

// A double click at pos as it ends on a desktop: QTest's double click of a widget sends the
// double-click event alone; the user's second click also comes up again.
inline void DoubleClick(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers = {},
                        Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(widget, button, modifiers, pos);
    QTest::mouseRelease(widget, button, modifiers, pos);
}

} // namespace testsupport
