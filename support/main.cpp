// Qvxm5Spt: the support tool.
#include "framework/QtPrompter.h"
#include "res/icons/Icons.h"
#include "support/Qvxm5SptDlg.h"
#include "support/model/InstallFolders.h"
#include "support/model/SystemVolumes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qvxm5Spt"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(support::CQvxm5SptDlg::kCaption));
    QApplication::setWindowIcon(icons::icon(icons::kSupport));

    framework::QtPrompter prompter({}, support::CQvxm5SptDlg::kCaption);
    support::SystemVolumes volumes;
    support::LocalFiles files;
    support::SystemFontTools fontTools;
    const support::InstallFolders folders = support::LoadInstallFolders(support::DocumentsFolder());
    support::SupportEnvironment env{prompter,
                                    volumes,
                                    files,
                                    fontTools,
                                    folders.masters,
                                    folders.estimates,
                                    QApplication::applicationDirPath().toStdString(),
                                    support::UserFontFolder(),
                                    support::FontConfigFile(),
                                    {},
                                    {}};
    support::CQvxm5SptDlg dialog(std::move(env));
    dialog.exec();
    return 0;
}
