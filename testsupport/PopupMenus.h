// Choosing in a popup menu as the user does, for window tests.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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

} // namespace testsupport
