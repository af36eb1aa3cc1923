// qvx5's own start-up to its first painted main window (FirstPaint.h), as app/main.cpp starts it; the
// message boxes of a start-up (the first run's note, a missing default printer) take their first
// button, and the quit after the paint answers the exit question with yes (the window state not
// saved, so every later start finds what the first one left), so that no run waits for a hand.
#include "app/Qvxm4WApp.h"
#include "app/bench/FirstPaint.h"
#include "framework/core/Prompter.h"

#include <QApplication>

namespace {

class FirstButton : public framework::Prompter
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned flags) override
    {
        return framework::prompterButtons(flags).ids[0];
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("Qvx5L"));
    FirstPaint probe;
    qt.installEventFilter(&probe);

    FirstButton answers;
    app::CQvxm4WApp::Environment env;
    env.executable = QCoreApplication::applicationFilePath().toStdString();
    env.prompter = &answers;
    env.confirmExit = [](bool& saveState) {
        saveState = false;
        return true;
    };
    app::CQvxm4WApp app(std::move(env));
    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(arguments[i].toStdString());
    if (!app.InitInstance(args))
        return app.ExitInstance();
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
