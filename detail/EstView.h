// CEstView: the detail-line view: the lines of one work type as a grid of two sub-rows per line
// with frozen columns, one in-place editor on the cursor cell, keys moved by the key tables, and
// every typed value stored and carried up to the estimate's total when its cell is left.
// Life and layout: EstView.cpp; drawing: EstView_Draw.cpp; keys and the cursor: EstView_Keys.cpp;
// the editor and the commits: EstView_Edit.cpp; levels, title and totals: EstView_Levels.cpp.
#pragma once

#include "data/EditRunner.h"
#include "data/EngineView.h"
#include "data/EstDocView.h"
#include "data/EstItemData.h"
#include "data/EstUpdateData.h"
#include "data/LineQuestions.h"
#include "detail/GridHost.h"
#include "detail/model/CellCommit.h"
#include "detail/model/CellStyle.h"
#include "detail/model/ColumnModel.h"
#include "detail/model/CursorPosData.h"
#include "detail/model/GridGeometry.h"
#include "detail/model/GridPointer.h"
#include "detail/model/KeyMoveData.h"
#include "detail/model/LineSelection.h"
#include "detail/model/PageLines.h"
#include "detail/model/ViewTreeState.h"
#include "framework/View.h"
#include "framework/core/WindowOpen.h"
#include "services/InsertionTarget.h"
#include "services/LedgerLineView.h"
#include "services/PaneHostedView.h"

#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEstDoc;
class CEstFrame;
class CEstViewHeader;
class CEstViewHBarBtn;
class EditCtrl;
class QMenu;
class QMimeData;
class QPainter;
class QTimer;
class QScrollBar;
class QSplitter;
class QVBoxLayout;
class QSize;
namespace settings {
struct SysSetData;
}

namespace services {
class EstimateWindow;
struct WindowServices;
} // namespace services

namespace detail {
class DetailDocument;
class EstGridArea;
class EstSplitPane;
class LineOperations;
enum class MarkCommand;
struct DetailViewState;
class MarkIcons;
} // namespace detail

class CEstView : public framework::View,
                 public estdata::EstDocView,
                 public estdata::EngineView,
                 public estdata::LineQuestions,
                 public services::PaneHostedView,
                 public services::LedgerLineView,
                 public services::InsertionTarget,
                 public detail::CommitQuestions,
                 public detail::GridHost
{
public:
    // masterLedger: the view of the master-ledger pane (read-only, its frame never shown): the ledger
    // form. It moves itself into that pane, writes its title as the pane's caption, and shows one work
    // type after another of its master in place (LoadLineList).
    CEstView(services::WindowServices& services, bool masterLedger);
    // Saves the view state into the work type's TreeData row and leaves the window map.
    ~CEstView() override;

    // --- The document and the frame ---
    // Reads the key table of the view's kind from the program folder; false after the file-error
    // message (the caller ends the program).
    bool LoadKeyTable();
    // The frame's settings notice: the estimate's settings are read again and the title recomposed.
    void ReloadEstimateSettings();
    // The frame's notices: the work type's new name, reload the cell, save the cursor state, reset
    // the editor.
    void RefreshWorkTypeName(long listId);
    void ReloadEditText() override { LoadEditText(true); }
    // What the user typed into the cell and has not yet stored goes into the line now, and the editor
    // shows the figure the line then holds: a command is about to read or change the lines.
    void StorePendingEdit();
    void SaveCursorState();
    void ResetEditor();
    CEstFrame* frame() const;
    detail::DetailDocument* detailDocument() const;
    CEstDoc* estDoc() const;
    const settings::SysSetData* settings() const;
    // The view's command map, for the tool commands bound from outside (EstView_Tools.h).
    framework::CommandMap& toolCommandMap() { return commandMap(); }

    // --- What the view shows ---
    int FindColumn(int id) const { return m_columns.FindColumn(id); }
    const detail::ColumnModel& columns() const override { return m_columns; }
    const detail::GridGeometry& geometry() const override { return m_geo; }
    const detail::CursorPosData& cursor() const override { return m_cursor; }
    long lineCount() const { return m_lineCount; }
    long shownListId() const override { return m_listId; }
    bool isMasterLedger() const { return m_masterLedger; }
    int GetLevel() const { return m_level; }
    bool IsReadOnly() const;
    int selectionMode() const { return m_sel.mode(); }
    long selectionFirst() const { return m_sel.first(); }
    long selectionLast() const { return m_sel.last(); }
    bool isMoving() const override { return m_moving; }
    // The line before which the drop marker stands (a drag over the grid, a line move); -1: none.
    long dropMarkerLine() const { return m_dropLine; }
    bool isEditorShown() const { return m_editorShown; }
    // The cursor cell's editor; where it is down (the cell not on screen), the grid, whose keys bring
    // the cell back.
    QWidget* keyboardTarget() override;
    EditCtrl* editor() const override { return m_editor; }
    detail::EstGridArea* gridArea() const override { return m_area; }
    CEstViewHeader* scrollingHeader() const override { return m_header; }

    // --- The field the unit and word ledgers insert into (services::InsertionTarget) ---
    // A target while the editor stands, writable, over a left-aligned text cell (No, 名称, 摘要, 単位,
    // 備考) whose text it holds (detail::CellTakesInsertion); never in the master ledger's view or a
    // read-only file. The inserted text reaches the line with the cell's commit (leaving it, Enter).
    bool canInsert() const override;
    bool insertText(const std::string& text) override;
    void focusEditor() override;

    // --- The cursor ---
    void MoveCursor(int column, long line, int sub, bool noCheck) override;
    bool ShowEditor(bool show, bool transfer) override;
    // Scrolls so that the whole cell (column index, line) is shown; 1.
    int EnsureCellVisible(int column, long line);

    // --- The split window ---
    // The window's splitter: the grid and a second pane of the same list above it, shut (size 0) until
    // its handle, the split box above the grid, is dragged down. The grid is the pane with the cursor.
    QSplitter* splitter() const { return m_splitter; }
    detail::EstSplitPane* splitPane() const { return m_splitPane; }
    bool isSplit() const;
    // The upper pane's share of the two (whichever of them is the grid), 0 while the window is not
    // split; what the window stores with its placement.
    double SplitRatio() const;
    // Splits at ratio (0 or 1 and beyond: not split), the upper pane showing the grid's place.
    void SetSplitRatio(double ratio);
    void setInPane(bool inPane) override;

    // Print (33320) or preview (33319) of the shown work type through the estimate's print path.
    static constexpr int ID_EST_FILE_PRINT_K = 33320;
    static constexpr int ID_EST_FILE_PRINT_PREVIEW_K = 33319;

    // How long a line command runs before its progress window shows (0: at once).
    static constexpr int kProgressDelayMs = 300;
    void setProgressDelay(int ms) { m_progressDelay = ms; }

    // --- Line drags ---
    // Drags the selected lines: 1 done, 0 nothing dropped, -1 refused or cancelled. Lines moved to
    // another list are deleted here afterwards, found again by their ListID.
    int StartLineDrag(int button);
    // The drag loop; tests put their own in place of QDrag's.
    using DragRunner = std::function<Qt::DropAction(QMimeData* data, Qt::DropActions allowed)>;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // 0 drag entered, 1 dropped, 2 nothing done (cancelled, refused), 3 moved within the list.
    int dropOutcome() const { return m_dropOutcome; }
    // The popup index of the last context menu.
    int contextPopup() const { return m_contextPopup; }

    bool onCommand(int id) override;
    bool onUpdateCommand(framework::CommandUi& ui) override;
    bool hasCommandHandler(int id) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- Life (framework::View) ---
    void OnInitialUpdate() override;
    // Hints: 0x10 reread the lines and switch to the document's list again; 1 the totals of the
    // level; 2 reread the lines; 4 reload the cursor cell; 0x20 the estimate's settings changed: they
    // are read again from the file with the lines, the totals shown and the columns rebuilt.
    void OnUpdate(framework::View* sender, std::intptr_t hint, framework::UpdateHint* hintObject) override;
    void OnActivateView(bool activate, framework::View* activateView, framework::View* deactiveView) override;

    void RebuildView();

public:
    // Shows the lines of work type listId (the shown one: read again). The ledger form switches this
    // same view and document (window map entry, columns, key table, display state); nothing typed is
    // stored. An ordinary detail window opens (or brings forward) the window of another work type.
    void LoadLineList(long listId) override;

private:
    // --- Columns and geometry ---
    long shownLineCount() const { return m_shownLines; }
    int GetLinesPerPage() const { return m_geo.linesPerPage(); }
    void GetVisibleLines(long* first, long* last, bool partial) const
    {
        m_geo.visibleLines(first, last, partial);
    }
    // Raises the vertical range to lines (n <= 0: keeps it) and sets both scroll bars.
    void UpdateScrollBars(long lines);
    // Repaints lines first..last (last < 0: first only), narrowed to column id col when col >= 0.
    int InvalidateLines(long first, long last, int col);
    void RecalcLayout() override;
    void OnHeaderWidthsChanged() override;
    void SetFrozenCount(int count) override;
    int MeasuredWidth(int column) const override;

    // --- Cursor and keys (EstView_Keys.cpp) ---
    int HandleKey(unsigned key, unsigned modifiers) override;
    void PageMove(bool down, int modifier);
    void PlaceEditor(int column, int x, int y, bool show, bool focus);

    // --- Editor and commits (EstView_Edit.cpp) ---
    void StoreEditText();
    void LoadEditText(bool reload);
    // The lines were read again after a change (a run, a recalculation): the editor on the cursor cell
    // shows the figure the cell holds now, unless the user has typed into it.
    void RefreshEditorFigure();
    // The editor holds text the user typed over the cell's own (a discount line's figure held positive
    // and typed again included), which leaving the cell stores.
    bool editorHoldsTyping() const;
    bool PlaceEditorForTyping() override;
    void RepositionEditor(bool focus);

    // --- Levels, title and totals (EstView_Levels.cpp) ---
    const EstUpdateData& levelRecord() const { return m_levelRecord; }
    void GetLevelInfo();
    int ShowListTotals();
    void UpdateTitle();
    void GoUpperLevel();
    void GoLowerLevel();
    // The tree command (32834) of a list shown in the main window's tree pane: the pane shows the
    // estimate's tree again with this list's work type selected. Elsewhere the command is the main
    // window's (showing or hiding the pane), so the view only takes it while it is in the pane.
    void ShowTreeInPane();
    bool takesTreeCommand(int id) const;
    // "下層明細": opens the lower level of the cursor line, creating it (after asking) when the line
    // has none. mode 2 creates without asking. The level opens in a window as open says.
    void OpenLowerLevel(int mode, framework::WindowOpen open = framework::WindowOpen::AsSetting);
    // The command 下層明細 (32836): OpenLowerLevel in a new window when exactly one of the settings'
    // new-window choice and Alt holds, else in the window the level would reuse.
    void OpenNewLowerList();
    void StoreViewState();
    void SaveTreeState();
    void LoadTreeState();
    // The work type's print settings read again from its row (工種別設定 changed them).
    void ReloadWorkTypeSettings();

    // --- Selection (the keyboard's part) ---
    void ClearSelection();

    // --- Line commands (EstView_Lines.cpp) ---
    // The state the command rules read.
    detail::DetailViewState viewState() const;
    // The selected lines (selection made) or the cursor line.
    void selectedRange(long* first, long* last) const;
    void InsertLines();
    bool DeleteLines();
    void ClearLines();
    void DeleteUnneededLines();
    void RecalcList();
    void OnSelectAll();
    // 行移動: the selection (or the cursor's line) waits to be dropped; the drop marker
    // (dropMarkerLine) shows before which line, following the cursor's line and the pointer. Enter
    // drops the lines there, a click at the pointer, Escape cancels.
    void StartLineMove();
    void CancelLineMove();
    // Drops the moving lines before line target (< 0: nowhere; the move ends).
    void MoveLinesTo(long target);
    // While lines are moved, the pointer (no button held) at (x, y) of the grid takes the cursor and
    // the marker along.
    void FollowPointerInLineMove(int x, int y);
    // A special-line mark or page break on the selected lines (or the cursor line).
    bool ApplyMark(detail::MarkCommand command);
    // Places the editor on the cursor cell again and ends the selection (not while moving).
    void EndLineOperation();

    // --- Line clipboard (EstView_Clipboard.cpp) ---
    void CopyLines();
    // True when the lines were cut (or there was nothing to cut); false when they stay.
    bool CutLines();
    // Pastes the clipboard's lines (a block of either format, else tab-separated text) at the first
    // selected line or the cursor line; flags 0x20 insert.
    bool PasteLines(int flags);
    // [行]拡張貼り付け: the options of the extended paste dialog, then the paste with them; false when
    // cancelled or failed.
    bool PasteLinesEx();
    // 貼り付け[回数指定] of the clipboard text: posts the text to the view (kPasteRepeatedMessage),
    // whose handler asks the count and pastes.
    void RequestRepeatPaste();
    void PostRepeatPaste(const std::string& text) override;
    // The handler: asks the count, direction and new lines (the standard values; new lines on for
    // this run when the cursor is at or past the end of the list) and pastes the text into the
    // cursor's column; true when it was pasted.
    bool OnPasteRepeated(const std::string& text);
    bool clipboardHasLines() const;
    bool clipboardHasTableText() const;

    // --- Drawing (EstView_Draw.cpp) ---
    void DrawLines(QPainter& painter, const QRect& update) override;
    // The lines as geo places them on a surface of that size; the drop marker only on the grid.
    void DrawLinesWith(QPainter& painter, const QRect& update, const detail::GridGeometry& geo,
                       const QSize& size, bool grid);

    // --- The split window (EstView_Split.cpp) ---
    void DrawSplitPane(QPainter& painter, const QRect& update, long topLine, const QSize& size) override;
    long SplitPaneMaxTop(int height) const override;
    int SplitPaneLinesPerPage(int height) const override;
    void ActivateSplitPane() override;
    void buildSplitter(QVBoxLayout* layout);
    // The pane dragged open shows the grid's place; dragged shut it goes back above the grid, where
    // its handle is the window's split box.
    void onSplitterMoved();
    // The split is offered in a window of its own only (never in the tree pane or the ledger form).
    void applySplitAvailable();
    // The window resized: the two panes keep their shares.
    void keepSplitShare();

    CEstViewHeader* frozenHeader() const { return m_frozenHeader; }
    CEstViewHBarBtn* splitButton() const { return m_splitButton; }
    void OnPrintWorkType(bool preview);

    // Called by the grid area.
    void OnGridResized() override;
    void OnGridScrolled() override;
    void OnGridClicked(int x, int y);
    void OnGridKey(unsigned key, unsigned modifiers) override;

    // --- Mouse, selection, line drags and drops (EstView_Mouse.cpp) ---
    void OnGridPress(int x, int y, unsigned keyFlags, bool right) override;
    void OnGridRelease(int x, int y, unsigned keyFlags, bool right) override;
    void OnGridMouseMove(int x, int y, unsigned keyFlags) override;
    void OnGridDoubleClick(int x, int y) override;
    void OnGridContextMenu(const QPoint& pos, const QPoint& global, bool fromMouse) override;
    // The click action of a press (or of a release into a made selection).
    void OnGridButtonDown(unsigned keyFlags, int x, int y);
    detail::PointerHit pointerHitAt(int x, int y) const;
    // Does what the pointer's outcome of an event at (x, y) says.
    void runPointerOutcome(const detail::PointerOutcome& out, int x, int y, unsigned keyFlags);
    void startSelectionScroll(int step);
    void stopSelectionScroll();
    // The line move ended: its marker goes, the pointer is no longer followed.
    void endMoveMarker();
    void ExtendSelection(unsigned keyFlags, long line);
    // The drag data of the selected lines (or the cursor line): the reference block naming this file,
    // the lines as text and the drag-source entry (button 1 left, 2 right); nullptr when there is no
    // line to drag.
    QMimeData* BuildDragData(int button);
    // The end of a drag that reported action: a move deletes the dragged lines still found here.
    int FinishLineDrag(Qt::DropAction action, long firstListId, long lastListId);
    bool AcceptsDrag(const QMimeData* data) const override;
    void OnDragOver(const QPoint& pos, const QMimeData* data) override;
    void OnDragLeave() override;
    Qt::DropAction DropLines(const QMimeData* data, const QPoint& pos, const QPoint& global,
                             Qt::KeyboardModifiers modifiers) override;
    std::string CellTipAt(const QPoint& pos) const override;
    // The context menu of a popup index, built for showing.
    QMenu* BuildContextMenu(int popup);
    // The menu of the split button and the box around it: 標準位置として保存 and 標準位置に設定.
    void ShowSplitPositionMenu(const QPoint& global);
    int ContextMenuKind(const QPoint& pos, bool* atCell);

    // framework::MessageReceiver: the view's private messages.
    std::intptr_t onMessage(framework::Message& message) override;

    // estdata::EstDocView
    CEstItemData& lineBuffer() override { return m_lineBuffer; }
    int nodeLevel() const override { return m_level; }
    void setTreeFrameState(int) override {}
    void updateScrollBars(long count) override;
    void invalidateLines(long first, long last) override { InvalidateLines(first, last, -1); }
    void visibleLines(long* first, long* last) const override { GetVisibleLines(first, last, true); }
    void showAmountTotals(const platform::Currency& rootEstimate, const platform::Currency& rootCost,
                          const platform::Currency& nodeEstimate,
                          const platform::Currency& nodeCost) override;
    void selectTreeNode(long) override {}
    void requeryTreeLineSet() override {}
    bool hideOnClose() const override { return false; }
    void hideFrame() override;
    // estdata::EngineView
    estdata::EngineView::Kind viewKind() const override { return estdata::EngineView::Kind::Detail; }
    std::uintptr_t frameId() const override;
    long shownNodeId() const override { return m_listId; }
    // estdata::LineQuestions: the "消去確認" question.
    int askEraseLowerLevels() override;
    // services::PaneHostedView
    PaneHostedView::Kind paneViewKind() const override { return PaneHostedView::Kind::Detail; }
    // detail::CommitQuestions: "単価を算出しますか？".
    bool askUnitPriceFromAmount() override;
    bool isPriceQuestionOpen() const { return m_priceQuestionOpen; }

    void buildCommandMap();
    void buildLedgerCommands();
    void buildLineCommands();
    void buildClipboardCommands();
    void buildPrintCommands();
    // The paste's target: a selection being dragged is made, no selection takes the cursor line.
    void takePasteSelection();
    // Pastes the clipboard's block (or spreadsheet text) at the first selected line with flags.
    bool pasteClipboard(int flags);
    // The estimate window of the view's file, or null.
    services::EstimateWindow* estimateWindow() const;
    // The tree view of the estimate the list belongs to (it prints the whole estimate); null without one.
    framework::View* estimateTreeView() const;
    // The master form of the block: a master shown as reference.
    bool masterForm() const;
    // The program's progress window while a line command runs: it shows with the command's text
    // once the command has taken longer than a moment, the bar hidden; its Cancel (where the command
    // has one) ends the command, which is rolled back. Closed when it goes, unless a window was up
    // before it.
    class LineProgress
    {
    public:
        LineProgress(CEstView& view, const std::string& text, long range, bool cancellable = true);
        ~LineProgress();
        LineProgress(const LineProgress&) = delete;
        LineProgress& operator=(const LineProgress&) = delete;

    private:
        CEstView& m_view;
        bool m_created;
    };
    int m_progressDelay = kProgressDelayMs;
    // Runs one line operation with the editor's text stored first, its progress window (text, range)
    // while it runs, and the view, tree and totals brought up to date after; true when it was done.
    bool runLineOperation(const std::string& progressText, long range,
                          const std::function<estdata::EditRunner::Result(detail::LineOperations&)>& op);
    void afterLineChange(bool changed);
    void BindSettings();
    void BuildColumns();
    void RebuildHeaderItems();
    void setScrollPositions(int h, long v);
    void updateCursorStatus();
    void scheduleCursorCheck();
    int measureColumn(const detail::EstColumnData& column) const;
    void openNodeWindow(long listId, framework::WindowOpen open = framework::WindowOpen::AsSetting);
    // Shows work type listId: the ledger switches this view, a detail window opens the work type's.
    void showWorkType(long listId, framework::WindowOpen open = framework::WindowOpen::AsSetting);
    void registerWindow(long listId);
    void applyLevelTotals();

    services::WindowServices& m_services;
    bool m_masterLedger;

    detail::EstGridArea* m_area = nullptr;
    QSplitter* m_splitter = nullptr;             // the grid and the second pane of a split window
    detail::EstSplitPane* m_splitPane = nullptr; // collapsed (size 0) while the window is not split
    double m_splitWanted = 0;                    // a stored ratio waiting for the splitter's height
    bool m_splitShut = true;                     // the pane is shut (not dragged open since)
    double m_splitShare = 0;                     // the upper pane's share, kept when the window resizes
    EditCtrl* m_editor = nullptr;
    QWidget* m_headerClip = nullptr;
    CEstViewHeader* m_header = nullptr;
    CEstViewHeader* m_frozenHeader = nullptr;
    QWidget* m_barLeft = nullptr; // left of the horizontal bar: grey box under the frozen columns
    CEstViewHBarBtn* m_splitButton = nullptr;
    std::unique_ptr<detail::MarkIcons> m_icons;

    detail::ColumnModel m_columns;
    std::vector<int> m_measured;
    detail::GridGeometry m_geo;
    detail::CursorPosData m_cursor;
    detail::KeyMoveData m_keys;
    detail::DetailColors m_colors;
    detail::PageLines m_pages;
    detail::ViewTreeState m_state;
    CEstItemData m_lineBuffer;
    EstUpdateData m_levelRecord;
    std::string m_name1;
    std::string m_name2;

    long m_listId = 0;
    std::string m_registeredPath;
    long m_registeredId = 0;
    int m_level = 0;
    long m_lineCount = 0;
    long m_shownLines = 0;
    int m_frozenWanted = 3; // frozen columns asked for (the geometry keeps it within the columns)
    int m_colorSet = 2;
    int m_textInsetX = 2;
    int m_textInsetY = 1;

    detail::LineSelection m_sel;
    bool m_moving = false;

    // Mouse: presses, the long press, the scrolling of a dragged selection, drags and drops.
    QTimer* m_longPress = nullptr;
    QTimer* m_scrollUp = nullptr;   // a dragged selection above the shown lines
    QTimer* m_scrollDown = nullptr; // ... below them
    QTimer* m_dragScroll = nullptr; // a drag over the top or bottom edge
    int m_dragScrollStep = 0;
    QTimer* m_dragScrollX = nullptr; // a drag over the left or right edge
    int m_dragScrollXStep = 0;
    detail::GridPointer m_pointer; // the buttons held, the press point, a pending drag
    bool m_lineDrag = false;
    int m_dropOutcome = 0;
    long m_dropLine = -1; // the drop marker: before this line
    int m_contextPopup = -1;
    QPoint m_contextPoint;
    DragRunner m_dragRunner;

    bool m_initialized = false;
    bool m_cursorPlaced = false;
    bool m_editorShown = false;
    bool m_busy = false;
    bool m_keepCursorVisible = true;
    bool m_priceQuestionOpen = false;
    // The cell whose text the editor was loaded with (and the user perhaps typed over): only while the
    // cursor stands on that very cell is there anything of the user's to store. None before the first
    // load of a list, after the lines were read again, and while the editor is being placed.
    struct EditorCell
    {
        int col = -1;
        long line = -1;
        int sub = -1;
        bool operator==(const EditorCell&) const = default;
    };
    std::optional<EditorCell> m_editorCell;
    // The editor's text as it was loaded from the cell (or last stored): a text the user left as it is
    // is nothing typed, and leaving the cell stores and asks nothing.
    std::string m_editorLoadedText;
    int m_editorColumn = -1; // the column the editor's input rules were last set up for
    bool editorHoldsCursorCell() const
    {
        return m_editorCell && *m_editorCell == EditorCell{m_cursor.col, m_cursor.line, m_cursor.sub};
    }
    bool m_storing = false; // a commit runs (it may ask a question): no second one inside it
    bool m_cursorCheckPending = false;
    // Whether the editor a cursor move places takes the keyboard focus: not in a cursor check that
    // comes once the focus has left the list (its window laid out anew behind the one the user went to).
    bool m_editorTakesFocus = true;
    bool m_layingOut = false;

    // Above 0 while a key or a click of the user moves the cursor: only such a move into a quantity,
    // unit-price or amount cell opens the formula calculator by itself (the "TaniDlgSet" bits 4, 8
    // and 0x10, set on the settings sheet's "*計算式電卓設定"); the view's own moves (after a line
    // command, a level change, a restore) never do.
    int m_userMove = 0;
    struct UserMove
    {
        explicit UserMove(CEstView& view) : m_view(view) { ++m_view.m_userMove; }
        ~UserMove() { --m_view.m_userMove; }
        UserMove(const UserMove&) = delete;
        UserMove& operator=(const UserMove&) = delete;
        CEstView& m_view;
    };
    // After the event that moved the cursor onto a figure cell whose bit is set: the calculator
    // opens on the cell, when the cursor is still there and its cell takes input.
    void openCalculatorOnEntry();
    // After such a move into a unit cell, with the option set: the unit ledger pane shows its unit.
    void showUnitLedgerOnEntry();
};
