// GoogleTest main for window tests: a QApplication on the offscreen platform. A key that two
// shortcuts share within one reach runs neither of them: Qt sends one of them the shortcut event marked
// ambiguous, which an action answers with a warning on standard error alone and a QShortcut with its
// activatedAmbiguously signal alone. That event fails the test that typed the key.
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcutEvent>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Sees every shortcut event the application sends, so the ambiguous one reaching a QShortcut too.
class AmbiguousShortcutGuard : public QObject
{
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous())
            ADD_FAILURE() << "a key bound twice in one window ran neither command: "
                          << static_cast<QShortcutEvent*>(event)->key().toString().toStdString()
                          << " (reached " << receiver->metaObject()->className() << " \""
                          << receiver->objectName().toStdString() << "\")";
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestEnvironment env;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    AmbiguousShortcutGuard guard;
    app.installEventFilter(&guard);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
