// The file dialog of estimates and masters (open, the wizard's source, the target of a conversion or
// of Save As): Qt's own (non-native) dialog, so that the program checks the chosen name when the user
// confirms it. It forces the kind's extension on a name of the current format, keeps backups, reduced-
// edition and old-version files as chosen, and in open mode checks that the file exists, whether
// another instance or program holds it, and reads its header.
#pragma once

#include "framework/core/FileKind.h"

#include <QFileDialog>
#include <filesystem>
#include <string>

class QCheckBox;

namespace framework {
class Prompter;
}

namespace files {
class OpenFileRegistry;
}

class CEstFileDlg : public QFileDialog
{
public:
    // m_nMode: what a confirmation checks.
    static constexpr int kModeOpen = 1;     // existence, in-use test, header read
    static constexpr int kModeOptimize = 3; // existence
    static constexpr int kModeSave = 4;     // nothing (a conversion target, Save As)

    // kind: estimates or masters. The filter and start folder are the caller's (setNameFilter,
    // setDirectory); a save dialog asks before it replaces a file.
    CEstFileDlg(framework::Prompter& prompter, files::OpenFileRegistry& openFiles, int mode,
                framework::FileKind kind, QWidget* parent = nullptr);

    CEstFileDlg& SetMode(int mode);
    // Adds the check box "読み取り専用で開く" (File Open).
    void ShowReadOnlyBox();
    bool readOnlyChecked() const;

    // Runs the checks of a confirmed name (path as the dialog composed it). True accepts it.
    bool OnFileNameOK(const std::string& path);

    // Reads the header of path into m_strCode, m_strName, m_strDate (an estimate or master of the
    // dialog's kind, or the first record of an old-version file); other files leave them as they are.
    void ReadFileHeader(const std::string& path);
    bool CheckFileFound(const std::string& path);

    // A file another instance or program holds is refused (the wizard's source) instead of noted.
    bool m_bRefuseInUse = false;
    // Where the header of a file left with a killed writer's journal is read from its committed copy
    // (files::ReadEstimateHeader); empty: such a file's header is not read.
    std::filesystem::path m_workFolder;
    int m_nMode = kModeOpen;
    framework::FileKind m_nKind = framework::FileKind::Estimate;
    int m_nFileKind = 0; // files::ChosenKind of the last confirmed name
    std::string m_strPath;
    std::string m_strCode;
    std::string m_strName;
    std::string m_strDate;

    static constexpr const char* kInUseText = "この見積書は現在開かれているため開くことができません";
    static constexpr const char* kAlreadyOpenText = "この見積書は既に開かれています。";

protected:
    void accept() override;

private:
    framework::Prompter& m_prompter;
    files::OpenFileRegistry& m_openFiles;
    QCheckBox* m_readOnly = nullptr;
};
