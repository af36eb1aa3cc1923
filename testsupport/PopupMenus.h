// Choosing in a popup menu as the user does, for window tests.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

// Chooses the entry with this text of the popup menu that opens next (a context menu runs its own
// loop, so the choice is made from inside it). The entry must be there and enabled.
inline void ChooseInNextPopup(const QString& text)
{
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                EXPECT_TRUE(a->isEnabled()) << text.toStdString();
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
        menu->close();
    });
}

// Runs look on the popup menu that opens next, from inside its own loop, then closes it as Esc does.
// Nothing runs when no menu opens.
inline void WithNextPopup(std::function<void(QMenu&)> look)
{
    QTimer::singleShot(0, [look = std::move(look)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        look(*menu);
        menu->close();
    });
}

// A right click at a point of widget: the button pressed and released, then the menu request, as the
// platform sends them.
inline void RightClick(QWidget* widget, const QPoint& at)
{
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    if (!QApplication::activePopupWidget()) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &request);
    }
}

// Types each letter into the menu open by then, as menus open one after another (a submenu opened by a
// letter takes the next one): open() opens the first (Alt with a letter in a window, a right click). A
// dialog the chosen command shows runs inside; the call returns once every letter was typed and no menu
// is open.
inline void TypeInMenus(const std::function<void()>& open, const std::vector<Qt::Key>& letters)
{
    std::size_t next = 0;
    QPointer<QWidget> last;
    int idle = 0;
    std::string left; // the entries of a menu a letter did not leave, closed so that the test goes on
    QTimer typing;
    typing.setInterval(10);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        if (popup != last && next < letters.size()) {
            last = popup;
            idle = 0;
            QTest::keyClick(popup, letters[next++]);
        } else if (++idle > 200) { // 2 s: the letter typed last left this menu open
            if (auto* menu = qobject_cast<QMenu*>(popup))
                for (const QAction* action : menu->actions())
                    left += " \"" + action->text().toStdString() + "\"";
            idle = 0;
            popup->close();
        }
    });
    typing.start();
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return next == letters.size() && !QApplication::activePopupWidget(); }))
        << next << " of the letters typed";
    EXPECT_TRUE(left.empty()) << "a letter left the menu open:" << left;
}

// Alt+first in window (a window, or the field that has the keyboard), then the letters, as a user types
// Alt+F, U, O.
inline void TypeMenuKeys(QWidget& window, Qt::Key first, const std::vector<Qt::Key>& letters)
{
    TypeInMenus([&] { QTest::keyClick(&window, first, Qt::AltModifier); }, letters);
}

} // namespace testsupport
