// Entry point of the estimating program.
#include "app/AutomatedRun.h"
#include "app/CommandIds.h"
#include "app/GlobalHelpers.h"
#include "app/MainRoadWalk.h"
#include "app/Qvxm4WApp.h"
#include "res/icons/Icons.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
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
    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(arguments[i].toStdString());
    if (!app.InitInstance(args)) {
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
