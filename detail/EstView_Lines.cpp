// CEstView: the line commands (insert, delete, clear, move, unneeded lines, list check, select all)
// and the enabling of the view's commands through the window-free rules.
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/LineMarks.h"
#include "detail/model/LineOperations.h"
#include "framework/CommandMap.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "platform/db/DbException.h"
#include "services/PaneHost.h"
#include "services/WindowServices.h"
#include "settings/SysSetData.h"
#include "tools/ToolCommands.h"

#include <algorithm>
#include <climits>

using namespace detail;

// Ties the view's line commands to the list and decides when each can be used. The update handlers
// take a fresh viewState() snapshot and ask DetailCommandRule, so the rules work on plain values
// and not on the view. Edits follow one path: read the selected range, hide the editor, run the
// operation under a progress window, then afterLineChange() re-reads the line count and
// EndLineOperation() settles selection, cursor and editor. Moving lines takes two steps around
// m_moving: StartLineMove() sets it and shows a marker, and MoveLinesTo() or CancelLineMove() must
// clear it before the closing steps, which keep the selection while it is set.
DetailViewState CEstView::viewState() const
{
    DetailViewState s;
    s.moving = m_moving;
    s.ledger = m_masterLedger;
    // The ledger's reference commands work while its pane is shown.
    s.ledgerVisible = !m_masterLedger || m_services.panes.IsMasterPaneVisible();
    s.findDone = tools::ToolCommands::FindState().searched == 1;
    s.readOnly = IsReadOnly();
    s.selMode = m_sel.mode();
    s.selFirst = m_sel.first();
    s.selLast = m_sel.last();
    s.editorShown = m_editorShown;
    s.editorHasSelection = m_editor && m_editor->hasSelectedText();
    s.level = m_level;
    s.levelBaseUpper = m_level > 0;
    const long cursorLine = m_sel.mode() == LineSelection::kMade ? m_sel.low() : m_cursor.line;
    s.cursorLineExists = cursorLine >= 0 && cursorLine < m_lineCount;
    if (CEstDoc* doc = estDoc()) {
        CEstItemData line;
        // These facts come from the cursor's own line, also when a selection is made. If the line
        // is past the end or cannot be fetched, the fields keep the defaults of DetailViewState.
        if (m_cursor.line < m_lineCount && doc->FetchLine(&line, m_cursor.line, true)) {
            s.cursorLineFlag1 = line.m_LineFlag1;
            s.cursorLineFlag3 = line.m_LineFlag3;
            s.levelBaseLower = line.m_LowerCode == "Yes";
        }
        if (m_sel.mode() == LineSelection::kMade) {
            CEstItemData last;
            const long lastLine = m_sel.high();
            if (lastLine < m_lineCount && doc->FetchLine(&last, lastLine, true))
                s.lastSelectedLineFlag3 = last.m_LineFlag3;
        }
    }
    if (const settings::SysSetData* set = settings())
        s.allPrint = set->Est.AllPrint == 1;
    // A single bit is tested, so other bits do not matter: a printFlag of 6 gives true, 3 gives
    // false.
    s.printNeededLinesOnly = (m_state.printFlag & 4) != 0;
    s.masterFile = m_colorSet != 2; // the colour sets of masters: 5 and 7
    return s;
}

void CEstView::buildLedgerCommands()
{
    // The ledger form only shows, moves about, finds and copies: no editing, print, settings or tool
    // command has a handler here (find is bound with the tools, AttachToolCommands).
    framework::CommandMap& map = commandMap();
    // This list only governs enabling. The entries without a map.on() below, such as the window
    // and find commands, get no handler from this method.
    const int ruled[] = {cmd::UpperWindow, cmd::LowerWindow, cmd::LowerDetail, cmd::ShowTreeWindow,
                         cmd::SelectAll,   cmd::LineCopy,    cmd::EditCopy,    cmd::Find,
                         cmd::FindNext,    cmd::FindPrev};
    for (const int id : ruled)
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            const auto rule = DetailCommandRule(id, viewState());
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
        });
    map.on(cmd::ShowTreeWindow, [this] { m_services.panes.ShowMasterPaneTree(m_listId); });
    map.on(cmd::SelectAll, [this] { OnSelectAll(); });
    map.on(cmd::LineCopy, [this] { CopyLines(); });
    // m_editorShown guards the pointer: without a shown editor the command does nothing.
    map.on(cmd::EditCopy, [this] {
        if (m_editorShown)
            m_editor->copy();
    });
    map.on(cmd::FileClose, [this] { m_services.panes.HideMasterPane(); });
}

void CEstView::buildLineCommands()
{
    framework::CommandMap& map = commandMap();
    const int ruled[] = {cmd::UpperWindow,    cmd::LowerWindow, cmd::LineInsert,  cmd::LineDelete,
                         cmd::LineClear,      cmd::LineMove,    cmd::SelectAll,   cmd::ListCheck,
                         cmd::DeleteUnneeded, cmd::LowerDetail, cmd::NewLowerList};
    for (const int id : ruled)
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            const auto rule = DetailCommandRule(id, viewState());
            // A command without a rule is disabled, and so is any command while no document is
            // there. The id is captured by value because the loop variable is gone when the
            // handler runs.
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
            if (rule && rule->check)
                ui.setCheck(*rule->check);
        });
    map.on(cmd::LineInsert, [this] { InsertLines(); });
    map.on(cmd::LineDelete, [this] { DeleteLines(); });
    map.on(cmd::LineClear, [this] { ClearLines(); });
    // One command serves as a toggle: a second call while lines are being moved gives the move up.
    map.on(cmd::LineMove, [this] {
        if (m_moving)
            CancelLineMove();
        else
            StartLineMove();
    });
    map.on(cmd::SelectAll, [this] { OnSelectAll(); });
    map.on(cmd::ListCheck, [this] { RecalcList(); });
    map.on(cmd::NewLowerList, [this] { OpenNewLowerList(); });
    map.on(cmd::DeleteUnneeded, [this] { DeleteUnneededLines(); });
    buildClipboardCommands();

    struct MarkEntry
    {
        int id;
        MarkCommand command;
    };
    const MarkEntry marks[] = {
        {cmd::FreeLine, MarkCommand::Note},
        {cmd::CalcStart, MarkCommand::SubtotalStart},
        {cmd::CalcEnd, MarkCommand::SubtotalEnd},
        {cmd::CalcSet, MarkCommand::SubtotalRange},
        {cmd::TankaStart, MarkCommand::UnitPriceStart},
        {cmd::TankaEnd, MarkCommand::UnitPriceEnd},
        {cmd::TankaSet, MarkCommand::UnitPriceRange},
        {cmd::DiscountLine, MarkCommand::Discount},
        {cmd::Flag1Del, MarkCommand::ClearMarks},
        {cmd::PageBreak, MarkCommand::PageBreak},
        {cmd::PageBreakClear, MarkCommand::ClearPageBreak},
    };
    for (const MarkEntry& m : marks) {
        const int id = m.id;
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            const auto rule = DetailCommandRule(id, viewState());
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
        });
        // Copied out of the table entry, because marks is local to this method and no longer
        // exists when the handler is called.
        const MarkCommand command = m.command;
        map.on(id, [this, command] { ApplyMark(command); });
    }
}

namespace {

// The progress text of a mark command.
const char* MarkProgressText(MarkCommand command)
{
    switch (command) {
    case MarkCommand::Note:
        return "注釈行ﾌﾗｸﾞを設定中です。";
    case MarkCommand::SubtotalStart:
    case MarkCommand::SubtotalEnd:
    case MarkCommand::SubtotalRange:
        return "小小計ﾌﾗｸﾞを設定中です。";
    case MarkCommand::UnitPriceStart:
    case MarkCommand::UnitPriceEnd:
    case MarkCommand::UnitPriceRange:
        return "単価ﾌﾗｸﾞを設定中です。";
    case MarkCommand::Discount:
        return "値引行ﾌﾗｸﾞを設定中です。";
    case MarkCommand::ClearMarks:
        return "設定ﾌﾗｸﾞを取消し中です。";
    case MarkCommand::PageBreak:
        return "改ﾍﾟｰｼﾞﾌﾗｸﾞを設定中です。";
    case MarkCommand::ClearPageBreak:
        return "中央の設定ﾌﾗｸﾞを取り消し中です。";
    }
    return "";
}

} // namespace

void CEstView::selectedRange(long* first, long* last) const
{
    // Both ends are inclusive: callers take last - first + 1 as the number of lines, so 3 to 5
    // means three lines.
    m_sel.Range(m_cursor.line, first, last);
}

CEstView::LineProgress::LineProgress(CEstView& view, const std::string& text, long range, bool cancellable)
    : m_view(view), m_created(view.m_services.progress.ShowProgressWindow(
                                  text, static_cast<int>(std::clamp(range, 0L, static_cast<long>(INT_MAX))),
                                  false, cancellable, view.m_progressDelay) == 1)
{
}

CEstView::LineProgress::~LineProgress()
{
    // Only a window that this object opened is closed. When ShowProgressWindow() returned
    // something other than 1, closing here could take down a window that is not ours.
    if (m_created)
        m_view.m_services.progress.CloseProgressWindow();
}

bool CEstView::runLineOperation(const std::string& progressText, long range,
                                const std::function<estdata::EditRunner::Result(LineOperations&)>& op)
{
    // Returns false without running op when there is no document or the view is busy. Otherwise op
    // runs before this method returns, which is why callers can hand in lambdas that capture their
    // locals by reference.
    CEstDoc* doc = estDoc();
    if (!doc || m_busy)
        return false;
    ShowEditor(false, true);
    try {
        StoreViewState();
    } catch (const platform::db::DbException&) {
        // The view state is a convenience; the edit goes ahead without it.
    }
    LineOperations ops(*doc);
    estdata::EditRunner::Result result;
    {
        // The inner block ends the progress window's life before the view is refreshed and the
        // editor comes back.
        const LineProgress progress(*this, progressText, range);
        result = op(ops);
    }
    // Two results are kept apart: committed decides whether other windows are told of a change,
    // ok() is what the caller gets.
    afterLineChange(result.committed);
    EndLineOperation();
    return result.ok();
}

void CEstView::afterLineChange(bool changed)
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return;
    const long before = m_lineCount;
    m_lineCount = doc->CountItems();
    m_shownLines = m_lineCount;
    // The cursor's line went from under it (a delete or cut to the list's end): it comes to the empty
    // line below the lines that stay, not to a place far below them and out of view.
    if (m_cursor.line < before && m_cursor.line > m_lineCount)
        m_cursor.line = m_lineCount;
    UpdateScrollBars(m_lineCount);
    GetLevelInfo();
    applyLevelTotals();
    if (changed) {
        // The tree, the other windows of the file and the totals bars follow.
        auto notice = std::make_unique<EstUpdateData>(m_levelRecord);
        notice->m_filePath = doc->GetPath();
        notice->m_flags = EstUpdateData::TotalsChanged | EstUpdateData::NodeChanged;
        doc->GetEngine().Services().notices.postUpdateData(std::move(notice));
    }
    m_area->viewport()->update();
}

void CEstView::EndLineOperation()
{
    // During a line move the selection is the range to be moved, so it must outlive this call.
    // Whoever ends a move clears m_moving first.
    if (!m_moving)
        ClearSelection();
    int column = m_cursor.col;
    // A fixed column takes no input, so the cursor goes to the last column it remembers, else to
    // the name column, else to column 0 when FindColumn() gives a negative index.
    if (column >= 0 && m_columns.at(column).inputKind == kInputFixed)
        column = m_cursor.lastCol >= 0 ? m_cursor.lastCol : std::max(FindColumn(kColName), 0);
    MoveCursor(column, m_cursor.line, m_cursor.sub, false);
    ShowEditor(true, false);
    LoadEditText(true);
}

bool CEstView::ApplyMark(MarkCommand command)
{
    // Follows the same steps as runLineOperation(), but works through LineMarks, which gets the
    // prompter, and does not store the view state first.
    CEstDoc* doc = estDoc();
    if (!doc || m_busy)
        return false;
    ShowEditor(false, true);
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    estdata::EditRunner::Result result;
    {
        const LineProgress progress(*this, MarkProgressText(command), last - first + 1);
        // The last argument tells a made selection from the cursor's line alone, which first and
        // last cannot show when both are the same line.
        result = LineMarks(*doc, m_services.prompter)
                     .Apply(command, first, last, m_sel.mode() == LineSelection::kMade);
    }
    afterLineChange(result.committed);
    EndLineOperation();
    return result.ok();
}

void CEstView::InsertLines()
{
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    runLineOperation("行挿入中です。", 0,
                     [&](LineOperations& ops) { return ops.Insert(first, last - first + 1); });
}

bool CEstView::DeleteLines()
{
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    return runLineOperation("行削除中です。", last - first + 1,
                            [&](LineOperations& ops) { return ops.Delete(first, last); });
}

void CEstView::ClearLines()
{
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    runLineOperation("行消去中です", last - first + 1,
                     [&](LineOperations& ops) { return ops.Erase(first, last); });
}

void CEstView::DeleteUnneededLines()
{
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    // Without a made selection, first and last only describe the cursor's line, so the flag is
    // handed over with them.
    const bool ranged = m_sel.mode() == LineSelection::kMade;
    runLineOperation("不用行削除中です。", 1,
                     [&](LineOperations& ops) { return ops.DeleteUnneeded(ranged, first, last); });
}

void CEstView::RecalcList()
{
    runLineOperation("確認中です", 1, [](LineOperations& ops) { return ops.RecalcList(); });
}

void CEstView::OnSelectAll()
{
    if (m_lineCount <= 0)
        return;
    m_sel.SelectAll(m_lineCount);
    MoveCursor(std::max(FindColumn(kColClick), 0), m_cursor.line, 0, true);
    m_area->viewport()->update();
}

void CEstView::StartLineMove()
{
    // A move needs a range that stays put while the cursor follows the pointer, so with nothing
    // selected the cursor's line becomes the selection.
    if (m_sel.mode() != LineSelection::kMade)
        m_sel.SelectOne(m_cursor.line);
    m_moving = true;
    // The marker shows where the lines would go: above the first of them to begin with; then it
    // follows the cursor's line (keys) and the pointer (mouse, without a button held).
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    m_dropLine = first;
    // Qt reports pointer moves without a button held only while tracking is on. endMoveMarker()
    // turns it off again.
    m_area->viewport()->setMouseTracking(true);
    m_area->viewport()->update();
}

void CEstView::endMoveMarker()
{
    // -1 stands for no marker. m_moving is left to the callers.
    m_dropLine = -1;
    m_area->viewport()->setMouseTracking(false);
    m_area->viewport()->update();
}

void CEstView::FollowPointerInLineMove(int x, int y)
{
    int column = -1;
    long line = -1;
    int sub = 0;
    if (!m_geo.cellAt(x, y, &column, &line, &sub) || line < 0)
        return;
    // The cursor goes to the pointer's line where the line is wholly in view (no scrolling); the lines
    // would go before that line, or after it over its lower row, as a click there drops them.
    const int click = std::max(FindColumn(kColClick), 0);
    if (line != m_cursor.line && m_geo.countVisibleCorners(click, line, 1) == 2)
        MoveCursor(click, line, 0, true);
    const long target = LineMoveTarget(line, sub);
    if (target != m_dropLine) {
        m_dropLine = target;
        m_area->viewport()->update();
    }
}

void CEstView::CancelLineMove()
{
    if (!m_moving)
        return;
    // Cleared before EndLineOperation(), which would otherwise keep the selection.
    m_moving = false;
    endMoveMarker();
    EndLineOperation();
    m_area->viewport()->update();
}

void CEstView::MoveLinesTo(long target)
{
    if (!m_moving)
        return;
    long first = 0;
    long last = 0;
    // The range is read while the selection still stands. A negative target ends the move like a
    // cancel, with the list unchanged.
    selectedRange(&first, &last);
    m_moving = false;
    endMoveMarker();
    if (target < 0) {
        EndLineOperation();
        return;
    }
    runLineOperation("行移動中です。", 1, [&](LineOperations& ops) { return ops.Move(first, last, target); });
}
