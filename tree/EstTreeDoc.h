// The document of an open estimate or master file: it opens the work copy as a database (adding the
// root row to an empty line table), asks before it shows a read-only file, checks that the file's
// settings can be read, takes over the entries the open road made for it (the table of open
// estimates, the crash-recovery list), saves the work copy back over the user's file, and asks
// whether to save before its window closes.
#pragma once

#include "files/EstimateDocument.h"
#include "framework/Document.h"
#include "settings/SysSetData.h"
#include "tree/model/TreeLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform::db {
class Database;
class DbException;
} // namespace platform::db

namespace services {
struct WindowServices;
}

class CEstTreeDoc : public framework::Document, public files::EstimateDocument
{
public:
    explicit CEstTreeDoc(services::WindowServices& services);
    // Takes the work copy out of the crash-recovery list.
    ~CEstTreeDoc() override;

    // workPath is the work copy of openContext().shownPath, or the file itself when the context is
    // direct. A recovered copy opens marked modified. A user's file that may not be written is shown
    // only after the user agreed (read-only then: saving goes through Save As). Fails, after telling
    // the user why, when the file is no estimate database or its settings cannot be read. Once open,
    // the document holds the file's entry in the table of open estimates (opened for editing) and its
    // work copy's in the crash-recovery list (an ordinary open), which the open road made: it takes
    // the first out when it closes and the second when it goes.
    bool OnOpenDocument(const std::string& workPath) override;
    // Saving to the work path copies the work copy over the user's file (atomically); another path
    // gets a copy. The user's file is untouched when the copy fails. (The program saves through its
    // Save command, which uses WriteCopy and Saved.)
    bool OnSaveDocument(const std::string& path) override;
    // Leaves the table of open estimates, then closes.
    void OnCloseDocument() override;
    // The title is the user's file name, not the work copy's.
    void SetPathName(const std::string& path) override;
    // A window in the tree pane only hides. Otherwise, when the file changed and is not read-only,
    // asks "保存の確認" (Yes saves, No drops the changes, Cancel stays); then the file's other windows
    // close. False keeps the window.
    bool CanCloseFrame(framework::ChildFrame* frame) override;
    // The same question as closing the window.
    bool SaveModified() override;
    // Saving from the close question: the program's Save command when one was given (it asks for a
    // name when the file has none), else the work copy over the user's file.
    bool DoFileSave() override;
    void setSaveCommand(std::function<bool(CEstTreeDoc&)> save) { m_saveCommand = std::move(save); }

    // files::EstimateDocument
    std::string savedPath() const override { return m_direct ? std::string() : m_shownPath; }
    std::string estimateName() const override { return m_settings.Name; }
    bool canOverwrite() const override { return m_settings.CanOverwrite != 0; }
    bool PrepareSave(const platform::WindowPlacement& mainWindow) override;
    files::SaveOutcome WriteCopy(const std::string& target) override;
    void Saved(const std::string& target) override;

    // The automatic backup of a file with no place of its own wrote generations of shownPath (a name in
    // the default estimate folder): they are deleted once the file is saved under a name of its own or
    // the document goes (closed, saved or not). An instance that ends without closing leaves them.
    void NoteNewFileBackup(const std::string& shownPath) { m_newFileBackups.insert(shownPath); }

    // Whether the file changed: the document's flag or the file's own modified flag.
    bool IsFileModified() const override;
    void ClearFileModified();
    // The read-only state (the title's "*", the close question, every editing command).
    void SetReadOnly(bool readOnly) override;
    bool IsReadOnly() const override { return m_readOnly; }
    // 0 estimate, 1 master (by extension, without regard to case), -1 other.
    framework::FileKind fileKind() const override { return m_fileKind; }
    // The file's settings over the live ones, read while opening.
    const settings::EstSetData& settings() const { return m_settings; }
    settings::EstSetData& settings() { return m_settings; }
    // The name the windows show: the estimate's name, else the file name.
    std::string DisplayName() const;
    // The share of the view's width the name column takes, in percent.
    double treeWidthPercent() const { return m_treeWidthPercent; }
    void setTreeWidthPercent(double percent) { m_treeWidthPercent = percent; }
    // Set while a print preview of the window runs (none yet): closing then refuses with a message.
    void setPreviewRunning(bool running) { m_previewRunning = running; }

    // The file the windows edit: the work copy, or the file itself when opened directly.
    const std::string& workPath() const override { return m_workPath; }
    // The user's file as the user spelled it; for a direct open the opened file itself (see savedPath
    // for what Save writes).
    const std::string& shownPath() const { return m_shownPath; }
    bool openedDirectly() const { return m_direct; }
    std::shared_ptr<platform::db::Database> database() const { return m_db; }
    // The tree the open read (its walk found no rows in a circle), for the first view that builds its
    // tree; nothing once taken, or when the file changed through its connection since.
    std::optional<tree::TreeSnapshot> takeOpenedTree();
    bool holdsUserFileLock() const { return m_lockFd >= 0; }

    // The second line of the open-failure message: why workPath (a file of kind, as the open took
    // it) could not be opened: an empty file, a damaged database, a file that is no estimate (or
    // master), or the database error as "<description> No.<number>".
    static std::string OpenFailureCause(const std::string& workPath, framework::FileKind kind,
                                        const platform::db::DbException& error);

    static constexpr const char* kReadOnlyQuestion = "\"%s\" "
                                                     "は\n読み取り専用ファイルのため、上書保存できません\n("
                                                     "開いた後に、[名前を付けて保存]すると保存できます)";
    static constexpr const char* kReadOnlyCaption = "読み取り専用ファイル確認";
    // The opened file went away before its database could be read (its own message, no second line).
    static constexpr const char* kFileGoneText =
        "ﾌｧｲﾙ[%s]は既に削除されているか、別の場所に移動されてるため開くことができませんでした。";

private:
    bool closeQuestion(framework::ChildFrame* frame, bool hostedHides);
    // shownPath: the file as the messages name it.
    bool askReadOnly(const std::string& shownPath);
    bool loadSettings(const std::string& shownPath);
    void unregister();
    // An advisory read lock on the user's file while it is open for editing: another program that
    // asks for a write lock is refused. Taken again after a save replaced the file.
    void lockUserFile();
    void unlockUserFile();
    void closeOtherWindows();
    void removeNewFileBackups();

    services::WindowServices& m_services;
    std::shared_ptr<platform::db::Database> m_db;
    std::string m_workPath;
    std::string m_shownPath;
    settings::EstSetData m_settings;
    framework::FileKind m_fileKind = framework::FileKind::Estimate;
    double m_treeWidthPercent = 70.0;
    bool m_direct = false;
    bool m_readOnly = false;
    bool m_previewRunning = false;
    bool m_registered = false;
    bool m_inCrashList = false;
    int m_lockFd = -1;
    std::function<bool(CEstTreeDoc&)> m_saveCommand;
    std::set<std::string> m_newFileBackups;
    std::optional<tree::TreeSnapshot> m_openedTree;
    std::uint64_t m_openedTreeAt = 0; // the connection's change counter when the open read the tree
};
