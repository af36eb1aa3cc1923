// The support tool as its program runs it: its name after its windows' titles (each window as wide as
// its title needs), Qt's own texts in Japanese, the window over the system's discs, files and font
// tools, and the folders named on the command line standing for the disc.
#pragma once

#include "framework/QtPrompter.h"
#include "framework/WholeDialogTitles.h"
#include "support/Qvxm5SptDlg.h"
#include "support/model/EudcInstall.h"
#include "support/model/SystemVolumes.h"

#include <QStringList>
#include <memory>

class QTranslator;

namespace support {

class SupportTool
{
public:
    static constexpr const char* kNoSuchFolderText = "フォルダー[%s]が見つかりませんでした。";

    // arguments: the command line without the program's name; each a folder that stands for the
    // disc (relative to the current folder). One that is no folder is told when the window shows.
    explicit SupportTool(const QStringList& arguments);
    ~SupportTool();
    SupportTool(const SupportTool&) = delete;
    SupportTool& operator=(const SupportTool&) = delete;

    CQvxm5SptDlg& dialog() { return *m_dialog; }
    // Shows the window until it closes.
    int exec();

private:
    std::unique_ptr<QTranslator> m_texts;
    framework::WholeDialogTitles m_wholeTitles; // the windows' titles whole after " — Quovex サポート"
    framework::QtPrompter m_prompter;
    SystemVolumes m_volumes;
    LocalFiles m_files;
    SystemFontTools m_fontTools;
    std::vector<std::string> m_missing; // arguments that name no folder
    std::unique_ptr<CQvxm5SptDlg> m_dialog;
};

} // namespace support
