// The main window's file commands: File Open with its kind choice, the open dialogs of estimates and
// masters with their dispatch by extension (backups and reduced-edition files are converted by a copy
// first), the open funnels every opener uses, File New with the wizard, Save and Save As.
#pragma once

#include "files/EstimateDocument.h"
#include "files/model/FileNameRules.h"
#include "files/model/NewMakeParam.h"
#include "framework/core/FileKind.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace framework {
class CommandUi;
}

namespace services {
struct WindowServices;
}

namespace files {

class FileCommands
{
public:
    struct Host
    {
        // The estimate or master this instance shows, or null.
        std::function<EstimateDocument*()> activeEstimate;
        // The main window (parent of the dialogs, its placement is saved with the file).
        std::function<QWidget*()> mainWindow;
        // The master the master ledger shows ("" when none) and closing it; unset while the program
        // has no master ledger.
        std::function<std::string()> ledgerMaster;
        std::function<bool()> closeLedgerMaster;
        // Whether the master ledger's pane is shown; unset counts as shown.
        std::function<bool()> ledgerVisible;
    };

    FileCommands(services::WindowServices& services, Host host);

    // ID_FILE_OPEN: the kind choice, then the open dialog of that kind.
    void OnFileOpen();
    // ID_ESTEDIT, ID_ESTMSTEDIT.
    void OnEstEdit();
    void OnEstMstEdit();
    void PromptOpenFile(framework::FileKind kind);

    // The opening every opener of this window funnels into before the open road
    // (files/model/OpenRoad.h). path empty: a new file of kind in the work folder (made through the
    // wizard); otherwise the file is dispatched by its extension. False when nothing opened.
    bool NewOrOpenFile(framework::FileKind kind, bool existing, const std::string& path, bool readOnly);
    // Opens an estimate or master (kind). existing false: the file is made first (the wizard) and
    // opened where it was made.
    bool OpenDocument(const std::string& shownPath, framework::FileKind kind, bool existing, bool readOnly);
    // What to do with a master the master ledger's pane shows: ask to close that copy, or keep it.
    enum class LedgerCopy { Keep = 0, AskToClose = 1 };
    // 1 lets an open go on; 0 when the master is shown elsewhere and stays there (its window was
    // brought forward, or the ledger's copy is kept). The ledger's copy is closed without a question
    // while its pane is hidden.
    int ConfirmMasterNotInUse(const std::string& shownPath, LedgerCopy ledgerCopy);
    // Opens a master for reference in the master ledger's pane. shownNow is the master the pane shows
    // ("" none). given false: the user chooses the master in the master open dialog; given true:
    // shownNow itself is opened without a dialog. The master the pane shows already (the same path,
    // letters compared without case) opens nothing. Otherwise the pane's master is closed (when
    // chosen), the choice becomes the last master ("EstMstDefName") and opens through the open road
    // for reference. True when a master was opened.
    bool OpenMasterFile(const std::string& shownNow, bool given);
    bool CheckFileExists(const std::string& shownPath);
    // Estimates and masters dropped on the main window: each opens as if chosen in the open dialog of
    // its kind, through the same checks (the window limit, a file that is gone, a master this
    // instance already shows). The limit's message ends the drop.
    void OpenDroppedFiles(const std::vector<std::string>& shownPaths);

    // ID_FILE_NEW: the kind choice, then a new file of that kind (in a new instance when this one
    // already shows an estimate). ID_FILE_NEW_EST, ID_FILE_NEW_MST: without the choice or the limit.
    void OnFileNew();
    void OnFileNewEst();
    void OnFileNewMst();
    bool CreateEstimateFile(const std::string& target);
    bool CreateMasterFile(const std::string& target);
    // Runs the wizard on param; Accepted copies its record back.
    int RunNewMakeWizard(NewMakeParam& param);

    // ID_FILE_SAVE, ID_FILE_SAVE_AS on the shown estimate, and for a given document (its close prompt).
    bool Save();
    bool SaveAs();
    bool Save(EstimateDocument& doc);
    bool SaveAs(EstimateDocument& doc);
    void OnUpdateFileSave(framework::CommandUi& ui);
    void OnUpdateFileSaveAs(framework::CommandUi& ui);

    // ID_OPTIMIZE_EST/MST (repair false), ID_REPAIR_EST/MST (repair true): the file the user chooses
    // is compacted through a checked copy (FileCompactor). Files any instance holds are refused; a
    // master the master ledger shows is closed there first.
    void CompactDataFile(framework::FileKind kind, bool repair);

    // A backup, reduced-edition or old-version file converted into a new file of the kind at a place
    // the user names, then opened.
    bool ConvertFile(const std::string& source, const std::string& suggestedName, framework::FileKind kind,
                     OpenAction action);

    static constexpr const char* kSaveFailedText = "上書き保存に失敗しました";
    static constexpr const char* kSaveAsFailedText =
        "名前を付けて保存に失敗しました\n上書き先のファイルが現在開かれている可能性があります。";
    // A target the user may not write: the first line, then why (ReadOnlyTargetText).
    static constexpr const char* kSaveAsReadOnlyText = "名前を付けて保存に失敗しました\n%s";
    // A folder the user may not write: the first line, then settings::FolderNotWritableText.
    static constexpr const char* kSaveAsFolderRefusedText = "名前を付けて保存に失敗しました";
    static constexpr const char* kFileOperationCaption = "ファイル操作";
    static constexpr const char* kCompactInUseText =
        "%s [%s] は現在開かれているため処理できません。\nファイルを閉じてから実行してください。";

private:
    bool convertOldVersion(const std::string& source, const std::string& target, framework::FileKind kind,
                           OpenAction action);
    bool belowWindowLimit(int limit);
    void newFile(framework::FileKind kind);
    bool createFile(const std::string& target, framework::FileKind kind);
    bool RunCreate(NewMakeParam& param, const std::string& target);
    std::string lastFolder(framework::FileKind kind) const;
    void rememberFolder(framework::FileKind kind, const std::string& path);
    bool targetHeldElsewhere(const std::string& target, const std::string& ownPath) const;
    platform::WindowPlacement mainPlacement() const;
    QWidget* parent() const;

    services::WindowServices& m_services;
    Host m_host;
};

} // namespace files
