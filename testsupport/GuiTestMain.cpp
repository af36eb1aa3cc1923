// GoogleTest main for window tests: a QApplication on the offscreen platform. A key that two
// shortcuts share within one reach runs neither of them, and Qt only says so on standard error: that
// warning fails the test that typed the key.
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_qtHandler = nullptr;

void FailOnAmbiguousShortcut(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("Ambiguous shortcut overload")))
        ADD_FAILURE() << "a key bound twice in one window ran neither command: " << message.toStdString();
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestEnvironment env;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_qtHandler = qInstallMessageHandler(FailOnAmbiguousShortcut);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
