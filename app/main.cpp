// Entry point of the estimating program.
#include "app/AutomatedRun.h"
#include "app/CommandIds.h"
#include "app/GlobalHelpers.h"
#include "app/MainRoadWalk.h"
#include "app/Qvxm4WApp.h"
#include "app/core/StartupCommandLine.h"
#include "res/icons/Icons.h"

#include <QApplication>
#include <QTranslator>
#include <algorithm>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Qt takes its own options out of argv; the names after "--" are kept as given.
    const std::vector<std::string> original(argv + std::min(argc, 1), argv + argc);
    QApplication qt(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("Qvx5L"));
    QApplication::setWindowIcon(icons::icon(icons::kApplication));
    const std::unique_ptr<QTranslator> qtTexts = app::InstallQtTranslations();

    // Unattended runs (the start-up smoke test) answer the boxes and quit by themselves.
    const std::unique_ptr<app::AutomatedRun> automated = app::AutomatedRun::FromEnvironment();

    app::CQvxm4WApp::Environment env;
    env.executable = QCoreApplication::applicationFilePath().toStdString();
    app::CQvxm4WApp app(std::move(env));
    std::vector<std::string> leftByQt;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        leftByQt.push_back(arguments[i].toStdString());
    if (!app.InitInstance(app::StartupCommandLine::ProgramArguments(original, leftByQt))) {
        app.ExitInstance();
        return app.StartupExitCode();
    }
    if (automated)
        automated->StartupFinished([&app] { app.router().execute(app::ID_APP_EXIT); });
    // The unattended walk of the main road (scripts/check-program).
    const std::unique_ptr<app::MainRoadWalk> walk = app::MainRoadWalk::FromEnvironment(app);
    if (walk)
        walk->Start();
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
