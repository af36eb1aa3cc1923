// Choosing in a popup menu as the user does, for window tests.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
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

// Presses Alt+first in widget (a window, or the field that has the keyboard), then each letter in the
// popup menu that is open by then (a submenu opened by a letter takes the next one), as a user types
// Alt+F, U, O in a menu bar, or Alt and a button's letter, then an entry's, for a button's menu.
inline void TypeMenuKeys(QWidget& widget, Qt::Key first, const std::vector<Qt::Key>& letters)
{
    std::size_t next = 0;
    QPointer<QWidget> last;
    QTimer typing;
    typing.setInterval(10);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || popup == last || next == letters.size())
            return;
        last = popup;
        QTest::keyClick(popup, letters[next++]);
    });
    typing.start();
    QTest::keyClick(&widget, first, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return next == letters.size() && !QApplication::activePopupWidget(); }))
        << next << " of the letters typed";
}

} // namespace testsupport
