// The estimate window's view: the tree control over the tree model built from the file, kept current
// by the engine's change notices; the whole-estimate undo; opening the window of a node (detail
// windows through the services' request queue, later, never inside the click); the divider between
// the name and the amount columns; the title; the expand state and print flags written back.
#pragma once

#include "data/EngineView.h"
#include "data/LineQuestions.h"
#include "data/TreeDisplay.h"
#include "framework/View.h"
#include "framework/WindowTimers.h"
#include "print/EstimatePrinting.h"
#include "services/EngineRoles.h"
#include "services/EstimateWindow.h"
#include "services/PaneHostedView.h"
#include "tree/model/EstTreeModel.h"
#include "tree/model/PaneRules.h"

#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEstItemSet;
namespace cover {
struct CoverClipText;
}
class CEstDoc;
class CEstLineEngine;
class CEstTreeCtrl;
class CEstTreeDoc;
class QMenu;
class QToolBar;
class TreePrintHost;

namespace ledgers {
struct EstSettingsTarget;
}

namespace print {
class PrintCommands;
}

namespace framework {
class ChildFrame;
}

namespace services {
struct WindowServices;
}

class CEstTreeView : public framework::View,
                     public services::PaneHostedView,
                     public services::EstimateWindow,
                     public print::EstimatePrinting,
                     public estdata::TreeDisplay,
                     public estdata::EngineView,
                     public estdata::LineQuestions
{
public:
    // Private messages of the view.
    static constexpr unsigned kOpenDetailMessage = 0x40A;  // WM_USER + 10: create the requested window
    static constexpr unsigned kOpenRequest = 0x40E;        // WM_USER + 14: wParam node id, lParam mode
    static constexpr unsigned kCompanyNameMissing = 0x410; // WM_USER + 16: payload the missing name
    static constexpr unsigned kSettingsChanged = 0x40C;    // WM_USER + 12: the file's settings changed
    // WM_USER + 13: open a cover; wParam the open flags (1, or 3 right after the cover was made),
    // lParam 0 an estimate's cover, 1 a cover master; the payload the file and the cover's name
    // (CoverToOpen) as m_strCoverPath/m_strCoverName were when it was posted.
    static constexpr unsigned kOpenCoverMessage = 0x40D;
    // Timers.
    enum Timer : unsigned {
        CreateDetailTimer = 1, // 10 ms: serve the next detail request
        ActivateTimer = 2,     // 10 ms: bring an open window forward
        FocusTimer = 3,        // 10 ms: the tree takes the focus back
        WindowLimitTimer = 4,  // 100 ms: the window-limit message
        ToolBarTimer = 5,      // 200 ms while the bar shows: its buttons follow the window's state
        AutoBackupTimer = 100, // "AutoBackupCnt" minutes; none when 0
    };
    // Commands the view answers.
    static constexpr int ID_LINE_UNDO = 32772;
    static constexpr int ID_OPEN_SELECTED = 32815;
    static constexpr int ID_UNDO_ALL = 33231;
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_DIVIDER_KEYS = 32945; // "表示比率変更"
    static constexpr int ID_TOGGLE_TOOLBAR = 32853;
    static constexpr int ID_TOOLBAR_HELP = 32854; // help on the window, where its menu was opened
    static constexpr int ID_FILE_CSV = 32846;
    static constexpr int ID_EST_FILE_PRINT = 32847;
    static constexpr int ID_EST_FILE_PRINT_PREVIEW = 32848;
    static constexpr int ID_FILE_PDF = 33273;
    static constexpr int ID_PDF_TEST = 33275; // the test page of the PDF output
    static constexpr int IDM_ESTTREESYSTEMSET = 32842;
    // The main window's window arrangement: the view only rules their enabling.
    static constexpr int ID_WINDOW_CASCADE = 57650;
    static constexpr int ID_WINDOW_TILE_HORZ = 57651;
    static constexpr int ID_WINDOW_TILE_VERT = 57652;
    // The cover commands.
    static constexpr int ID_EDIT_CLEAR = 57632;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_EDIT_PASTE = 57637;
    static constexpr int ID_COVER_DELETE = 32850;    // "削除" of the cover menu
    static constexpr int ID_COVER_PASTE = 33230;     // "貼り付け" of the cover menus
    static constexpr int ID_HYOSINEWMAKE = 32851;    // "新規表紙作成"
    static constexpr int ID_COVER_RENAME = 32852;    // "表紙名の変更"
    static constexpr int ID_COVER_MASTER_EDIT = 341; // "表紙ﾏｽﾀｰ編集"

    explicit CEstTreeView(services::WindowServices& services);
    ~CEstTreeView() override;

    void OnInitialUpdate() override;
    // Hint 0x10 rebuilds the tree, 1 repaints.
    void OnUpdate(framework::View* sender, std::intptr_t hint, framework::UpdateHint* hintObject) override;
    std::intptr_t onMessage(framework::Message& message) override;

    // PaneHostedView
    services::PaneHostedView::Kind paneViewKind() const override
    {
        return services::PaneHostedView::Kind::Tree;
    }
    void setInPane(bool inPane) override;
    std::string GetUndoText() const override;
    bool CanUndo() const override;
    // Asks kUndoLaterChangesQuestion when the file was changed after the pending step's edit.
    bool ConfirmUndo() override;
    void RestorePanePlacement() override;

    // TreeDisplay (the engine's calls, by file)
    void refreshTree(const std::string& filePath) override;
    void showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy) override;
    void setTreeItemAmounts(const std::string& filePath, long nodeListId, const platform::Currency& amount1,
                            const platform::Currency& amount2) override;
    // EngineView
    estdata::EngineView::Kind viewKind() const override { return estdata::EngineView::Kind::Tree; }
    std::uintptr_t frameId() const override;
    long shownNodeId() const override { return 0; }
    // LineQuestions: the tree erases no lines.
    int askEraseLowerLevels() override;
    // EstimateWindow (the file's other windows): OpenDetailWindow, RefreshTree and the print of one
    // work type through printCommands().
    bool openWorkTypeWindow(long listId, framework::WindowOpen mode) override
    {
        return OpenDetailWindow(listId, mode);
    }
    // The node of work type listId becomes the caret (its branch expanded); nothing opens.
    bool selectWorkType(long listId) override;
    // The tree comes forward (the pane, or the tree's own window) with the cover's node as the caret.
    bool showCover(const std::string& name) override;
    bool rebuildTree() override { return RefreshTree(); }
    bool printBusy() const override;
    void printWorkType(long listId, framework::View* from, int printCommand, bool preview) override;
    settings::EstSetData* estimateSettings() override;

    // A change notice of the file (message 0x40B through the frame): 0x1 rebuilds the tree, 0x10
    // renames the node of the notice's level, 0x20 shows the amounts of every level.
    void OnChangeNotice(const EstUpdateData& notice);
    // Rebuilds the tree from the file, keeping the caret on the same node when it still exists.
    bool RefreshTree();
    // The title: "【復元ファイル】" for a recovered work copy, "*" when read-only, "[code]:name".
    void UpdateTitle(bool setMain);
    // Writes the print flags back (only changed rows; the modified flag then rises).
    bool SaveTreeState();
    // Restores the newest undo step of the file and tells every window of it; the file is then
    // modified. A step whose undo would also take back later changes is undone only after a yes to
    // kUndoLaterChangesQuestion (ConfirmUndo).
    void UndoAll();
    static constexpr const char* kUndoLaterChangesQuestion =
        "[%s]を元に戻すと、その後に入力・変更した内容も元に戻ります。\n元に戻してよろしいですか？";
    static constexpr const char* kUndoCaption = "元に戻す";

    // --- Work types (EstTreeView_WorkTypes.cpp) ---
    // where: 0 above the caret, 1 below it, 2 inside it (its first line). Asks for the names.
    void CreateWorkType(int where);
    // The same with the names given; true when the work type was made (one undo step).
    bool CreateWorkTypeNamed(int where, const std::string& name1, const std::string& name2);
    // Asks, then deletes the caret's work type with everything below it (one undo step); on a cover,
    // the cover delete (DeleteCover).
    bool DeleteWorkType();
    // Copy: on a cover the cover (CopyCover); otherwise the marked work-type branches (or the
    // caret's) as a reference block; nothing in a read-only file or outside the top work type's branch.
    bool OnEditCopy();
    // The context menu for a right-click on hit (nullptr: empty space): nullptr when none opens. The
    // entries carry their command ids (QAction::data) and are enabled as the menu's rules say.
    QMenu* BuildContextMenu(tree::TreeNode* hit, QWidget* parent);
    int menuKind() const { return m_menuKind; }
    // The menu of a right-click on the window's toolbar: "ツールバー" (32853), ticked while it shows,
    // and "ヘルプ(&H)" (32854: the window's help, topic 603, at the point the menu opened at).
    QMenu* BuildToolBarMenu(QWidget* parent);
    // Opens that menu at the screen point (kept for its help).
    void ShowToolBarMenu(const QPoint& global);
    // The context-help commands 32849, 32913 (next to the caret; nothing without one) and 32914 (at the
    // last context menu's point): the topic by the kind of the last context menu, through the main
    // window's context help.
    void OnContextHelp(int command);
    // Opens the window of node id: mode 1 a new window, 0 reuse, -1 the file's setting. An open
    // window is brought forward (activated set). False when id names no node.
    bool OpenDetailWindow(long id, framework::WindowOpen mode, bool* activated = nullptr);
    // Command 32815 for the panes: opens the window of the caret's node (a work type of a master shown
    // for reference: its lines in the master ledger pane).
    bool OpenSelectedItem();
    // The node under a double-click: a work type opens with the new-window setting, inverted with Alt.
    bool OpenNode(const QModelIndex& index, bool altHeld);
    // "概要" edits the header (EditSummary); a cover opens its window (an open one comes forward);
    // "[表紙]" makes a new cover (CreateCover).
    bool OpenSpecialNode(tree::TreeNode* node);

    // --- Covers (EstTreeView_Covers.cpp) ---
    // Mode 1: SelectCoverMaster, always true. Mode 0 with a name: opens that cover of the file (flags
    // 1). Mode 0 without one: a new cover of a master the user picks and names, made standard for its
    // kind when the user agrees, then opened (flags 3); false when nothing was made.
    bool CreateCover(const std::string& name, int mode);
    // Picks a cover master of the form database and opens it in the cover editor.
    bool SelectCoverMaster();
    // Writes the new cover (row, items, the print row "表紙") as one undo step; false after a
    // database error, which is shown and leaves the file as it was.
    bool AddCoverRecords(const std::string& name, int kind, const std::string& masterForm);
    // Makes cover name the standard print cover of its kind (flags 0x40 and 0x80; the other covers of
    // the kind lose both). With ask, when another cover of the kind is standard the user is asked
    // first; No returns false and changes nothing.
    bool SetStandardPrintCover(const std::string& name, int kind, bool ask);
    // Deletes the cover (asked first unless noAsk; its own undo step unless noAsk); its open window
    // closes without saving. The standard print cover's kind then gets a new one chosen.
    bool DeleteCover(const std::string& name, bool noAsk);
    void ChooseStandardPrintCover(int kind);
    // Copy and cut: the cover into the copy buffer and its reference onto the clipboard ("表紙ﾃﾞｰﾀ").
    // Cut deletes the cover only once both are in place.
    bool CopyCover(const std::string& name);
    bool CutCover(const std::string& name);
    // Paste of the clipboard's cover reference, or of a dropped one: asks the new cover's name.
    bool PasteCoverFromClipboard();
    bool PasteCover(const cover::CoverClipText& source);
    // Renames the cover of node (the name asked); its print row and open window follow.
    bool RenameCover(const tree::TreeNode* node);
    // The detail window of the top work type shows the covers' figures when the file prints all in
    // one form (Set_AllPrint 1): it is repainted.
    void RefreshTopDetailWindow();
    const std::string& coverPath() const { return m_strCoverPath; }
    const std::string& coverName() const { return m_strCoverName; }

    // --- Header, settings and backups of the file (EstTreeView_Files.cpp) ---
    // The summary "概要": the header dialog on the file's code, name, date, place, outline and remarks;
    // OK writes them into the work copy and tells the file's other windows (message 0x40C).
    bool EditSummary();
    // Takes after as the file's settings (the per-estimate settings confirmed, before as they were
    // handed over): recalculates the whole estimate when a figure setting asks for it (an overflow puts
    // the old settings back and the figures as they were), repaints for new print forms, and updates the
    // other windows (cover windows too when a caption or the era changed).
    void ApplyEstSettings(const settings::EstSetData& before, const settings::EstSetData& after);
    // The window in the settings sheet's role, for command 32842 (IDM_ESTTREESYSTEMSET) that the
    // composition root binds (ledgers::AttachEstSettingsCommand): the sheet on this file's settings,
    // without pages for a master shown for reference; OK applies them to the file and saves them. No
    // role before the document exists.
    ledgers::EstSettingsTarget estSettingsTarget();
    // Shows or hides the window's toolbar by "CWindToolBar" (the toolbar settings changed it).
    void applyToolBarSetting();
    // Paints the tree in its colour group of the screen colours (tree::TreeColourGroup): at the
    // initial update and when the colours change (update hint 8).
    void applyColours();
    // One automatic backup (timer 100): the work copy into "<file>.Bak1" with the generations shifted,
    // a never-saved file under "[新規]<name>_…" in the default estimate folder. Skipped for read-only
    // views, files on read-only media and while the setting is off.
    void AutoBackup();
    // Starts timer 100 anew with minutes (the per-estimate settings changed "AutoBackupCnt").
    void RestartAutoBackup(int minutes);
    // Starts timer 100 anew with a period in milliseconds (a test cannot wait minutes for its ticks).
    void RestartAutoBackupMs(int periodMs);
    // The divider: the name column's width as the share of the view's width; storing it raises the
    // file's modified flag (the share is saved with the window). A divider shown while it moves may cut
    // the amounts; one stored never does: the names give way to the amounts, as RecalcLayout has it.
    void SetDivider(int position, bool store);
    int FittedDivider() const;
    void RecalcLayout();
    // RecalcLayout once the event loop comes back (the amounts in view changed).
    void scheduleRecalcLayout();
    // 表示比率変更 (the keyboard's divider): an estimate's, in a window of its own only.
    bool CanMoveDividerByKeys() const;

    CEstTreeDoc* estDoc() const;
    // A master shown for reference in the master ledger pane: opened for the pane, not for editing.
    bool referenceMode() const;
    const std::string& filePath() const { return m_filePath; }
    tree::EstTreeModel& model() { return m_model; }
    CEstTreeCtrl* treeCtrl() const { return m_tree; }
    QToolBar* toolBar() const { return m_toolBar; }
    CEstLineEngine* engine() const { return m_engine.get(); }
    // Print, preview, CSV and PDF of the file (a detail window prints through these too); as
    // EstimatePrinting, a cover window prints its sheet through them.
    print::PrintCommands& printCommands() override { return *m_print; }
    print::EstimateWindow& printWindow() override;
    int recalcRuns() const { return m_recalcRuns; }
    // The view's command map, for the commands the composition root binds over the window's roles:
    // the rate, rounding and recalculation commands (tools::AttachToolCommands over a TreeToolHost)
    // and the file's settings (ledgers::AttachEstSettingsCommand over estSettingsTarget()).
    framework::CommandMap& attachedCommandMap() { return commandMap(); }
    int backupTimerMs() const { return m_backupTimerMs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildCommands();
    // Lays the three columns out with the name column first pixels wide (kept between 2 pixels of
    // either edge) and each amount column what it needs and half of what is left over. amountsWhole:
    // the names give way first, down to the start of a name, so that every amount in view reads whole.
    // Returns the name column's width as laid out.
    int layOutColumns(int first, bool amountsWhole);
    // What the pane rules (tree/model/PaneRules.h) need of the view: the caret's kind and, for a
    // master shown for reference, whether the master ledger pane is shown.
    tree::PaneUseState paneUse() const;
    void buildWorkTypeCommands();
    // A window-free document on list listId of the file, on the tree's engine.
    std::unique_ptr<CEstDoc> openListDocument(long listId);
    // Every window of the file reads its lines again; the tree is rebuilt.
    void reloadFileWindows();
    void buildToolBar();
    // The bar's buttons enabled as the update handlers say now: when the bar shows, when the caret
    // moves, and while it shows, every moment as the main window keeps its own bars.
    void updateToolBarButtons();
    void onTimer(unsigned id);
    void serveDetailRequest();
    void onExpandChanged(const QModelIndex& index, bool expanded);
    void applyExpansion(const QModelIndex& parent);
    void runRecalcRequest();
    // When the file's company-data setting no longer exists, switches the file to the standard one,
    // saves its settings and posts the warning to this view.
    void checkCompanyName();
    void OnCompanyNameMissing(const std::string& missing);
    void showWindowLimit();
    void buildCoverCommands();
    // Message 0x40D, and posting it for m_strCoverPath/m_strCoverName.
    struct CoverToOpen
    {
        std::string file;
        std::string name;
    };
    void OnOpenCoverWindow(int flags, bool master, const CoverToOpen& cover);
    void postOpenCover(int flags, bool master);
    // The cover node of that name; null when there is none.
    tree::TreeNode* coverNode(const std::string& name) const;
    // The copy buffer made from the file and the cover's reference in the cover format; nullopt (the
    // user was told) when either fails. caption: of the messages.
    std::optional<std::vector<std::uint8_t>> copyCoverToBuffer(const std::string& name, const char* caption);
    // Puts the reference on the clipboard; false when the clipboard did not take it.
    bool putCoverOnClipboard(const std::vector<std::uint8_t>& bytes);
    bool writable() const;
    // Deletes the cover as one command (undo step undoKind, none for 0): its rows, its window, its
    // node; a new standard cover of its kind is chosen when it was the standard one.
    bool removeCover(const std::string& name, int undoKind, const char* progressText);

    services::WindowServices& m_services;
    services::EngineRoles m_roles;
    framework::WindowTimers m_timers;
    tree::EstTreeModel m_model;
    CEstTreeCtrl* m_tree = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::unique_ptr<CEstLineEngine> m_engine;
    std::unique_ptr<CEstItemSet> m_itemSet;
    std::unique_ptr<TreePrintHost> m_printHost;
    std::unique_ptr<print::PrintCommands> m_print;
    std::string m_filePath;
    int m_confirmedUndoStep = 0; // the step ConfirmUndo let go ahead, until UndoAll runs
    QPointer<framework::ChildFrame> m_toActivate;
    bool m_initialised = false;
    bool m_applyingLayout = false;
    bool m_relayoutPosted = false;
    bool m_building = false;
    int m_recalcRuns = 0;
    int m_menuKind = -1;
    QPoint m_menuPoint;
    QPoint m_toolBarMenuPoint; // where the toolbar's menu was last opened
    int m_backupTimerMs = 0;
    // The file whose backups its folder refused, told once: every tick fails alike until the folder
    // may be written again.
    std::string m_backupRefusedFor;
    std::string m_strCoverPath; // the file of the cover message 0x40D opens
    std::string m_strCoverName; // and the cover's name
};
