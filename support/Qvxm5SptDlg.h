// The support tool's one window, "Quovex サポート": install the standard masters and copy the sample
// estimates from the disc, install the external-character font, convert reduced-edition estimates.
#pragma once

#include "framework/core/Prompter.h"
#include "support/model/EudcInstall.h"
#include "support/model/InstallRun.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QPushButton;

namespace support {

class CProgressDlg;

// What the window works with; the program's are made in main.cpp, tests pass their own.
struct SupportEnvironment
{
    framework::Prompter& prompter;
    VolumeSource& volumes; // the removable volumes
    InstallFiles& files;
    FontTools& fontTools;
    std::filesystem::path masterFolder;    // where the masters go
    std::filesystem::path estimateFolder;  // where the sample estimates go
    std::filesystem::path fontFolder;      // UserFontFolder()
    std::filesystem::path fontConfigFile;  // FontConfigFile()
    std::filesystem::path documentsFolder; // where the file dialogs start
    // Folders that stand for the disc (named on the command line), looked in before the volumes.
    std::vector<std::filesystem::path> discFolders;
    // The file dialogs (the conversion's two, and the folder that stands for the disc when none is
    // found); an empty answer cancels. Empty: the usual dialogs.
    std::function<std::string(QWidget*)> chooseLiteFile;
    std::function<std::string(QWidget*, const std::string& suggestedName)> chooseTarget;
    std::function<std::string(QWidget*, const std::string& title)> chooseFolder;
};

class CQvxm5SptDlg : public QDialog, private InstallProgressHost
{
public:
    static constexpr const char* kCaption = "Quovex サポート";
    static constexpr const char* kAppTitle = "Qvxm5Spt";

    explicit CQvxm5SptDlg(SupportEnvironment env, QWidget* parent = nullptr);

    void OnInstallMasters();  // 1002
    void OnCopySamples();     // 1003
    void OnInstallEudcFont(); // 1000
    void OnRestartTest();     // 1001: only sets the restart flag
    void OnConvertLiteFile(); // 1006
    void ShowAbout();

    bool needRestart() const { return m_bNeedRestart; }
    // The progress window of the run under way (null between runs).
    CProgressDlg* progressWindow() const { return m_progress; }
    QAction* restartTestAction() const { return m_restartTest; }

protected:
    void accept() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<framework::ProgressSink> openProgress(const std::string& caption, int count) override;
    void runInstall(const InstallKind& kind, const std::filesystem::path& destination);
    std::filesystem::path chooseDiscFolder(const std::string& title);

    SupportEnvironment m_env;
    DiscFolders m_discs;
    bool m_bNeedRestart = false;
    CProgressDlg* m_progress = nullptr;
    QAction* m_restartTest;
};

} // namespace support
