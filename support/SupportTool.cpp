// The support tool's program.
#include "support/SupportTool.h"

#include "framework/QtTranslations.h"
#include "platform/text/Format.h"
#include "support/model/InstallFolders.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

namespace support {

namespace fs = std::filesystem;

// Puts the support tool together from its command line. The constructor installs Qt's translations
// first, sorts the arguments into usable folders and m_missing, and builds the dialog over the
// prompter, volumes, files and font tools that this object owns. The dialog holds references to
// these, so m_dialog is declared last and destroyed first. exec then runs the window.
SupportTool::SupportTool(const QStringList& arguments)
    : m_texts(framework::InstallQtTranslations()), m_prompter({}, CQvxm5SptDlg::kCaption)
{
    // The name the window manager shows after every title but the window's own.
    QApplication::setApplicationDisplayName(QString::fromUtf8(CQvxm5SptDlg::kCaption));
    std::vector<fs::path> discFolders;
    for (const QString& argument : arguments) {
        std::error_code ec;
        const fs::path folder = fs::absolute(argument.toStdString(), ec);
        // A plain file fails this test too. The error code form reports a failure as false instead
        // of throwing. The path kept is tidied by its text alone: /a/./b/../c becomes /a/c.
        if (!ec && fs::is_directory(folder, ec))
            discFolders.push_back(folder.lexically_normal());
        else
            m_missing.push_back(argument.toStdString());
    }
    const fs::path documents = DocumentsFolder();
    const InstallFolders folders = LoadInstallFolders(documents);
    // The values follow the field order of SupportEnvironment; neighbouring paths share a type, so
    // a swap would still compile. The three empty functions at the end select the usual file
    // dialogs.
    m_dialog = std::make_unique<CQvxm5SptDlg>(SupportEnvironment{m_prompter,
                                                                 m_volumes,
                                                                 m_files,
                                                                 m_fontTools,
                                                                 folders.masters,
                                                                 folders.estimates,
                                                                 UserFontFolder(),
                                                                 FontConfigFile(),
                                                                 documents,
                                                                 std::move(discFolders),
                                                                 {},
                                                                 {},
                                                                 {}});
    // Told over the window, once it shows.
    if (!m_missing.empty())
        QTimer::singleShot(0, m_dialog.get(), [this] {
            for (const std::string& name : m_missing)
                m_prompter.MessageBox(platform::Format(kNoSuchFolderText, name.c_str()),
                                      CQvxm5SptDlg::kCaption, framework::MB_ICONEXCLAMATION);
        });
}

// Defined here because the header only forward-declares QTranslator, and its unique_ptr needs the
// full type to delete it.
SupportTool::~SupportTool() = default;

int SupportTool::exec()
{
    m_dialog->exec();
    // The exit code is 0 however the window was closed.
    return 0;
}

} // namespace support
