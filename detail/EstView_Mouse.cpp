// CEstView: the mouse: line selection dragged in the click column or made by a long press, the drag
// of selected lines and the drop of lines and work-type branches, and the view's context menu.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "detail/DetailCommands.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/CellText.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/DropDecision.h"
#include "detail/model/LineClipboard.h"
#include "detail/model/LineDrop.h"
#include "framework/CommandRouter.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "services/EditBuffers.h"
#include "services/WindowServices.h"
#include "settings/SysSetData.h"
#include "settings/SystemSettings.h"
#include "tools/LinePasteExDlg.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace detail;

namespace {

// Turns mouse and drag events on the grid into selections, cursor moves, line drags, drops and
// context menus. Presses, moves, releases and the long-press timer go to m_pointer, which returns
// an outcome that runPointerOutcome() carries out. A drag blocks inside StartLineDrag() until it
// ends, and DropLines() of the same view may run meanwhile; m_dropOutcome carries its result to
// FinishLineDrag(), which removes the source lines only after a move into another list. Key flags
// pass unchanged between the grid and the pointer model, so the assertion holds their two sets of
// constants equal.
static_assert(GridHost::MK_LBUTTON == pointer_keys::kLeft && GridHost::MK_RBUTTON == pointer_keys::kRight &&
              GridHost::MK_SHIFT == pointer_keys::kShift && GridHost::MK_CONTROL == pointer_keys::kCtrl);

constexpr int kSelectionScrollMs = 100;
constexpr int kDragScrollEdge = 4; // pixels at the left and right edges that scroll a drag sideways

struct Hit
{
    int column = -1; // column index
    long line = -1;
    int sub = 0;
    int id = -1; // column id
};

QString BlockType(const QMimeData* data, bool* master)
{
    *master = false;
    // Null data gives an empty type. When both formats are present the master type wins, so a
    // block is treated as one kind or the other.
    if (!data)
        return {};
    const QString masterType = QString::fromLatin1(estdata::CopyReference::kMasterMimeType);
    const QString estimateType = QString::fromLatin1(estdata::CopyReference::kEstimateMimeType);
    if (data->hasFormat(masterType)) {
        *master = true;
        return masterType;
    }
    return data->hasFormat(estimateType) ? estimateType : QString();
}

struct PopupEntry
{
    int id; // 0: separator
    const char* text;
};

} // namespace

// ---- Selection ----

void CEstView::ExtendSelection(unsigned keyFlags, long line)
{
    // Read before MoveCursor() changes it: Click() needs the line the cursor came from as well as
    // the one clicked.
    const long before = m_cursor.line;
    m_sel.Begin(line);
    MoveCursor(std::max(FindColumn(kColClick), 0), line, 0, true);
    m_sel.Click(keyFlags, line, before);
    m_area->viewport()->update();
}

PointerHit CEstView::pointerHitAt(int x, int y) const
{
    PointerHit hit;
    hit.onCell = m_geo.cellAt(x, y, &hit.column, &hit.line, &hit.sub);
    // m_columns is asked only after a hit. Off the cells the column index may not be valid, and
    // columnId keeps its default.
    if (hit.onCell)
        hit.columnId = m_columns.at(hit.column).id;
    return hit;
}

void CEstView::OnGridButtonDown(unsigned keyFlags, int x, int y)
{
    const PointerHit hit = pointerHitAt(x, y);
    const ClickOutcome out = m_pointer.Click(keyFlags, hit, m_sel, m_moving);
    switch (out.step) {
    case ClickOutcome::kNone:
    case ClickOutcome::kPendDrag:
        // Nothing is to be done yet for a pending drag: whether it becomes a drag or a plain click
        // shows in later moves or the release.
        return;
    case ClickOutcome::kMoveLinesTo:
        MoveLinesTo(out.line);
        return;
    case ClickOutcome::kSelect:
        ExtendSelection(keyFlags, out.line);
        return;
    case ClickOutcome::kCursorTo:
        if (out.clearSelection)
            ClearSelection();
        if (out.userMove) {
            // A scope object: it marks the move as the user's for as long as MoveCursor() runs and
            // ends with the block.
            const UserMove user(*this);
            MoveCursor(hit.column, out.line, out.sub, true);
        } else {
            MoveCursor(hit.column, out.line, out.sub, true);
        }
        break;
    }
    // Reached only after a cursor move. A visible editor keeps the keyboard, otherwise the grid
    // takes it.
    if (!m_editor->isVisible())
        m_area->setFocus();
}

void CEstView::runPointerOutcome(const PointerOutcome& out, int x, int y, unsigned keyFlags)
{
    // One pixel inside the click column. Together with the real y this makes a press elsewhere in
    // the row count as a click on that line's click column.
    const int clickX = m_geo.columnX(std::max(FindColumn(kColClick), 0)) + 1;
    switch (out.step) {
    case PointerOutcome::kNone:
        break;
    case PointerOutcome::kClick:
        OnGridButtonDown(keyFlags, x, y);
        break;
    case PointerOutcome::kClearAndClickInClickColumn:
        ClearSelection();
        [[fallthrough]];
    case PointerOutcome::kClickInClickColumn:
        // Key flags are passed as 0, so a held Shift or Ctrl does not change what this click does.
        OnGridButtonDown(0, clickX, y);
        break;
    case PointerOutcome::kCancelMove:
        CancelLineMove();
        ClearSelection();
        break;
    case PointerOutcome::kSelectLineAlone:
        ClearSelection();
        ExtendSelection(keyFlags, out.line);
        // ExtendSelection() has moved the cursor and applied the key flags, which may select a
        // range. SelectOne() then cuts the selection down to this line.
        m_sel.SelectOne(out.line);
        m_area->viewport()->update();
        break;
    case PointerOutcome::kClearAndCursorTo:
        ClearSelection();
        MoveCursor(pointerHitAt(x, y).column, out.line, out.sub, true);
        break;
    case PointerOutcome::kStartDrag:
        // The drag runs its own event loop, in which a timer still pending could fire and start a
        // second action.
        if (m_longPress)
            m_longPress->stop();
        StartLineDrag(out.dragButton);
        break;
    case PointerOutcome::kContextMenu:
        OnGridContextMenu(QPoint(x, y), m_area->viewport()->mapToGlobal(QPoint(x, y)), true);
        break;
    case PointerOutcome::kClearSelection:
        ClearSelection();
        break;
    case PointerOutcome::kFinishSelection:
        // The scroll timers stop first, since a later tick would drag the finished selection
        // further.
        stopSelectionScroll();
        m_sel.Finish(m_cursor.line);
        m_area->viewport()->update();
        break;
    case PointerOutcome::kSelectionScrollUp:
    case PointerOutcome::kSelectionScrollDown:
        stopSelectionScroll();
        // Both timers were stopped just before, so the selection scrolls one way at a time.
        startSelectionScroll(out.step == PointerOutcome::kSelectionScrollUp ? -1 : 1);
        break;
    case PointerOutcome::kSelectionHold:
        stopSelectionScroll();
        break;
    case PointerOutcome::kSelectionFollow:
        stopSelectionScroll();
        m_sel.DragTo(out.line);
        MoveCursor(std::max(FindColumn(kColClick), 0), out.line, 0, true);
        m_area->viewport()->update();
        break;
    }
}

void CEstView::OnGridPress(int x, int y, unsigned keyFlags, bool right)
{
    // Made on the first press and then reused; the view is its parent and deletes it.
    if (!m_longPress) {
        m_longPress = new QTimer(this);
        m_longPress->setSingleShot(true);
        connect(m_longPress, &QTimer::timeout, this, [this] {
            // The position is read when the timer fires, so a pointer that has moved a little
            // since the press is judged where it is now.
            const int x = m_pointer.lastX();
            const int y = m_pointer.lastY();
            // The button must still be down: the grid may have missed its release.
            const bool held = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
            runPointerOutcome(m_pointer.LongPress(pointerHitAt(x, y), m_sel, held), x, y, 0);
        });
    }
    m_longPress->stop();
    const settings::SysSetData* s = settings();
    // The setting is raised to at least 1 because a longPressMs of 0 means that no timer is
    // wanted. Without settings the delay is 800 ms.
    const int delay = s ? std::max(1, s->Option.LineSelectCnt) : 800;
    const PointerOutcome out = m_pointer.Press(x, y, right, pointerHitAt(x, y), m_sel, m_moving, delay);
    // Started before the outcome is carried out, so that an outcome which starts a drag can stop
    // it again.
    if (out.longPressMs > 0)
        m_longPress->start(out.longPressMs);
    runPointerOutcome(out, x, y, keyFlags);
}

void CEstView::OnGridRelease(int x, int y, unsigned keyFlags, bool right)
{
    // Stopped before the release is judged, so that a short click cannot turn into a long press
    // afterwards.
    if (m_longPress)
        m_longPress->stop();
    runPointerOutcome(m_pointer.Release(keyFlags, right, pointerHitAt(x, y), m_sel), x, y, keyFlags);
}

void CEstView::OnGridMouseMove(int x, int y, unsigned keyFlags)
{
    // Lines being moved follow the pointer only while neither button is down. With a button held
    // the pointer model decides as usual.
    if (m_moving && (keyFlags & (MK_LBUTTON | MK_RBUTTON)) == 0) {
        FollowPointerInLineMove(x, y);
        return;
    }
    // A pointer dragged out past the left edge has a negative x. The hit test uses 0 instead, so
    // the row is still found, while the model gets the real x.
    const PointerOutcome out =
        m_pointer.Move(x, y, keyFlags, QApplication::startDragDistance(), m_geo.rowHeight(),
                       m_geo.gridHeight(), pointerHitAt(std::max(x, 0), y), m_cursor.line, m_sel);
    runPointerOutcome(out, x, y, keyFlags);
}

void CEstView::stopSelectionScroll()
{
    if (m_scrollUp)
        m_scrollUp->stop();
    if (m_scrollDown)
        m_scrollDown->stop();
}

void CEstView::startSelectionScroll(int step)
{
    // One timer for each direction, because each lambda keeps the step it was created with.
    QTimer*& timer = step < 0 ? m_scrollUp : m_scrollDown;
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, step] {
            long first = 0;
            long last = 0;
            m_geo.visibleLines(&first, &last, false);
            const long line = step < 0 ? first - 1 : last + 1;
            // At the top of the list the ticks do nothing; the timer itself runs until
            // stopSelectionScroll().
            if (line < 0)
                return;
            m_sel.DragTo(line);
            MoveCursor(std::max(FindColumn(kColClick), 0), line, 0, false);
            m_area->viewport()->update();
        });
    }
    timer->start(kSelectionScrollMs);
}

void CEstView::OnGridDoubleClick(int x, int y)
{
    int column = -1;
    long line = -1;
    int sub = 0;
    // Only the click column opens the level below. A double click elsewhere is left alone.
    if (!m_geo.cellAt(x, y, &column, &line, &sub) || m_columns.at(column).id != kColClick)
        return;
    // Level 8 is the deepest from which this refuses to go down: level 7 still opens a lower one.
    if (m_level >= 8 && !m_masterLedger) {
        // The ledger opens existing levels only: it never asks to make one.
        m_services.prompter.MessageBox("これ以上下に階層を作る事は出来ません。", "新規階層作成",
                                       framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // The tree's state is saved before the level changes, and the cursor is put on the clicked
    // line before the lower level is opened.
    SaveTreeState();
    MoveCursor(column, line, 0, true);
    OpenLowerLevel(0);
}

// ---- Line drags ----

QMimeData* CEstView::BuildDragData(int button)
{
    CEstDoc* doc = estDoc();
    const settings::SysSetData* s = settings();
    if (!doc || !s)
        return nullptr;
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    const long count = doc->CountItems();
    // The empty row below the list cannot be dragged. A null result makes StartLineDrag() give up
    // before any drag begins.
    if (first < 0 || first >= count)
        return nullptr;
    // The selection may reach past the last line: in a list of 10 lines, 8 to 12 becomes 8 to 9.
    last = std::min(last, count - 1);
    CEstItemData a;
    CEstItemData b;
    doc->FetchLine(&a, first, true);
    doc->FetchLine(&b, last, true);
    // Dragged lines name the file itself; the drop side freezes what it reads.
    const auto block =
        estdata::CopyReference::ForRange(doc->GetPath(), a.m_ListID, b.m_ListID, doc->GetListID());
    const std::vector<std::uint8_t> bytes = block.Serialize();
    auto* mime = new QMimeData;
    // Lines from a master form or a read-only list travel under the master type, which makes the
    // drop side offer no move from its menu.
    const bool master = masterForm() || IsReadOnly();
    mime->setData(
        QString::fromLatin1(master ? estdata::CopyReference::kMasterMimeType
                                   : estdata::CopyReference::kEstimateMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // The lines also go along as plain text, for targets that do not know the block format.
    const std::string text =
        LineClipboard(*doc, s->Est)
            .LinesText(first, last, CopyItemsOf(m_services.settings.Globals().CopyColumns));
    if (!text.empty())
        mime->setText(QString::fromUtf8(text.c_str()));
    // The drop side cannot see which button began the drag, so it is sent along. Anything but 2
    // counts as the left button.
    DragSourceEntry entry;
    entry.button = button == 2 ? 2 : 1;
    entry.processId = ::getpid();
    mime->setData(QString::fromLatin1(DragSourceEntry::kMimeType),
                  QByteArray::fromStdString(entry.Serialize()));
    return mime;
}

int CEstView::StartLineDrag(int button)
{
    CEstDoc* doc = estDoc();
    // Returns 1 when no drag could be started. Otherwise the result is that of FinishLineDrag().
    if (!doc || m_busy)
        return 1;
    ShowEditor(false, true);
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    QMimeData* mime = BuildDragData(button);
    if (!mime)
        return 1;
    CEstItemData a;
    CEstItemData b;
    doc->FetchLine(&a, first, true);
    doc->FetchLine(&b, std::min(last, static_cast<long>(doc->CountItems()) - 1), true);
    // The ListIDs are noted before the drag, because a drop may insert lines and shift positions
    // while the IDs still name the same lines.
    const long firstId = a.m_ListID;
    const long lastId = b.m_ListID;
    // A read-only list offers copying alone, so a target cannot ask it to give up its lines.
    const Qt::DropActions allowed = IsReadOnly() ? Qt::CopyAction : (Qt::CopyAction | Qt::MoveAction);
    // Set back before each drag. OnDragLeave() and a refused drop leave 2, a drop that was carried
    // out leaves 1, and a move inside this list chosen from the right-button menu leaves 3.
    m_dropOutcome = 0;
    m_lineDrag = true;
    Qt::DropAction action = Qt::IgnoreAction;
    if (m_dragRunner) {
        // A runner set in m_dragRunner stands in for the QDrag. No QDrag then owns the data, so it
        // is deleted here; in the other branch Qt takes it over.
        action = m_dragRunner(mime, allowed);
        delete mime;
    } else {
        auto* drag = new QDrag(m_area);
        drag->setMimeData(mime);
        // Blocks until the drag ends. Copy is the default action, so dragged lines stay where they
        // are unless something else is asked for.
        action = drag->exec(allowed, Qt::CopyAction);
    }
    m_lineDrag = false;
    return FinishLineDrag(action, firstId, lastId);
}

int CEstView::FinishLineDrag(Qt::DropAction action, long firstListId, long lastListId)
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return 0;
    // After a copy the source only tidies up its selection and editor.
    if (action == Qt::CopyAction) {
        ClearSelection();
        EndLineOperation();
        return 1;
    }
    // A move inside the same list arrives here too, as DropLines() reports it as ignored once it
    // has done the work itself. Deleting anything now would remove lines that were just moved.
    if (action != Qt::MoveAction) {
        m_area->setFocus();
        EndLineOperation();
        return m_dropOutcome == 2 ? -1 : m_dropOutcome == 3 ? 1 : 0;
    }
    // Moved to another list: the lines leave this one. They are found again by ListID, since the drop
    // may have shifted their positions; lines that are gone are never replaced by others.
    CEstItemSet* set = doc->GetFileItemSet();
    // Order1 is looked up for both ends by parent and ListID. A query that fails or finds no row
    // leaves its entry at -1, and then nothing is deleted.
    long orders[2] = {-1, -1};
    try {
        for (int i = 0; i < 2; ++i) {
            const auto v = set->database()->queryValue(
                "SELECT Order1 FROM " + platform::db::quotedName(set->m_strTableName) +
                    " WHERE UpperID = ?1 AND ListID = ?2",
                {platform::db::Value(static_cast<std::int64_t>(doc->GetListID())),
                 platform::db::Value(static_cast<std::int64_t>(i == 0 ? firstListId : lastListId))});
            if (v && !v->isNull())
                orders[i] = static_cast<long>(v->toInt64());
        }
        doc->RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    if (orders[0] < 0 || orders[1] < 0) {
        ClearSelection();
        afterLineChange(false);
        EndLineOperation();
        return 1;
    }
    // DeleteLines() works on the selection, so the range found again is set as a made one, and the
    // line count is brought up to date first.
    m_sel.SetMade(orders[0], orders[1]);
    m_lineCount = doc->CountItems();
    DeleteLines();
    return 1;
}

// ---- Drops ----

bool CEstView::AcceptsDrag(const QMimeData* data) const
{
    bool master = false;
    // The ledger and read-only lists refuse drops of lines. The master flag is needed only as
    // BlockType()'s output and does not matter here.
    return !m_masterLedger && !IsReadOnly() && estDoc() && !BlockType(data, &master).isEmpty();
}

void CEstView::OnDragOver(const QPoint& pos, const QMimeData* data)
{
    // Both drag timers are made once and read their step members at each tick, so the direction
    // can change while a timer is running.
    if (!m_dragScroll) {
        m_dragScroll = new QTimer(this);
        connect(m_dragScroll, &QTimer::timeout, this, [this] {
            // Above the first position the tick does nothing.
            const long v = m_geo.vPos() + m_dragScrollStep;
            if (v < 0)
                return;
            setScrollPositions(m_geo.hPos(), v);
            m_area->viewport()->update();
        });
    }
    if (!m_dragScrollX) {
        m_dragScrollX = new QTimer(this);
        connect(m_dragScrollX, &QTimer::timeout, this, [this] {
            // The cursor moves one column sideways, and the grid scrolls to show it; never past the
            // last column to the right, never into the click or flag column to the left.
            const int column = m_cursor.col + m_dragScrollXStep;
            if (column >= m_columns.count() || column < 0)
                return;
            const int id = m_columns.idAt(column);
            if (m_dragScrollXStep < 0 && (id == kColClick || id == kColFlag))
                return;
            MoveCursor(column, std::max(m_cursor.line, 0L), m_cursor.sub, true);
            m_area->viewport()->update();
        });
    }
    // Over the header row or below the grid the list scrolls instead of marking a line; at the left
    // or right edge the columns do.
    const int step = pos.y() < m_geo.rowHeight() ? -1 : pos.y() >= m_geo.gridHeight() - 4 ? 1 : 0;
    const int width = m_area->viewport()->width();
    // Sideways scrolling gives way to the vertical one, so a corner scrolls up or down only. In a
    // view 500 pixels wide, x from 496 on steps right and x below 4 steps left.
    const int stepX = step != 0                            ? 0
                      : pos.x() >= width - kDragScrollEdge ? 1
                      : pos.x() < kDragScrollEdge          ? -1
                                                           : 0;
    if (step != 0) {
        m_dragScrollX->stop();
        m_dropLine = -1;
        m_dragScrollStep = step;
        // A running timer is not started again: drag events keep coming, and each restart would
        // put off the next tick.
        if (!m_dragScroll->isActive()) {
            // At least 10 ms, so that a setting of 0 or less does not make the timer fire without
            // pause.
            const int interval = std::max(10, m_services.settings.Globals().AutoScrollTimer_y);
            m_dragScroll->start(interval);
        }
        m_area->viewport()->update();
        return;
    }
    m_dragScroll->stop();
    if (stepX != 0) {
        m_dragScrollXStep = stepX;
        if (!m_dragScrollX->isActive())
            m_dragScrollX->start(std::max(10, m_services.settings.Globals().AutoScrollTimer_x));
        return;
    }
    m_dragScrollX->stop();
    int column = -1;
    long line = -1;
    int sub = 0;
    const bool onCell = m_geo.cellAt(pos.x(), pos.y(), &column, &line, &sub);
    if (AcceptsDrag(data)) {
        // The same DropTargetLine() is used by DropLines(), so the marker shows where the lines
        // will really go.
        m_dropLine = onCell ? DropTargetLine(line, sub, m_lineCount) : -1;
        m_area->viewport()->update();
        return;
    }
    // Text alone: the cursor (and the editor) follow it so that the editor takes the drop.
    if (data && data->hasText() && onCell && m_columns.at(column).id != kColClick &&
        m_columns.at(column).id != kColFlag && (column != m_cursor.col || line != m_cursor.line))
        MoveCursor(column, line, sub, true);
}

void CEstView::OnDragLeave()
{
    // The lines may still be dropped elsewhere. If no target takes them, FinishLineDrag() turns
    // this 2 into -1.
    m_dropOutcome = 2;
    m_dropLine = -1;
    if (m_dragScroll)
        m_dragScroll->stop();
    if (m_dragScrollX)
        m_dragScrollX->stop();
    m_area->viewport()->update();
}

Qt::DropAction CEstView::DropLines(const QMimeData* data, const QPoint& pos, const QPoint& global,
                                   Qt::KeyboardModifiers modifiers)
{
    // Qt sends no leave event after a drop, so the marker and both scroll timers are put away here
    // as well.
    m_dropLine = -1;
    if (m_dragScroll)
        m_dragScroll->stop();
    if (m_dragScrollX)
        m_dragScrollX->stop();
    m_area->viewport()->update();
    // Set to refused up front, so that each early return below reports it. Only a drop that
    // succeeds changes it.
    m_dropOutcome = 2;
    CEstDoc* doc = estDoc();
    bool master = false;
    const QString type = BlockType(data, &master);
    if (!doc || type.isEmpty() || m_masterLedger || IsReadOnly() || m_busy)
        return Qt::IgnoreAction;
    const QByteArray bytes = data->data(type);
    const auto block = estdata::CopyReference::Parse(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    // Data that cannot be read as a block is ignored, before any menu or question appears.
    if (!block)
        return Qt::IgnoreAction;
    int column = -1;
    long line = -1;
    int sub = 0;
    if (!m_geo.cellAt(pos.x(), pos.y(), &column, &line, &sub))
        return Qt::IgnoreAction;
    const long target = DropTargetLine(line, sub, m_lineCount);

    DropInput in;
    in.estimateBlock = !master;
    in.masterBlock = master;
    in.ctrl = modifiers & Qt::ControlModifier;
    in.shift = modifiers & Qt::ShiftModifier;
    const auto source =
        DragSourceEntry::Parse(data->data(QString::fromLatin1(DragSourceEntry::kMimeType)).toStdString());
    // Taken from what the source sent, since the button is already up by now. Without a readable
    // entry the drop counts as one with the left button.
    in.rightButton = source && source->button == 2;
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    // LineDrop works in the copy buffer's folder, or in the system's temporary folder when there
    // is no buffer.
    LineDrop drop(*doc, buffer ? buffer->BufferPath().parent_path() : std::filesystem::temp_directory_path());
    // Fills in what the decision needs to know of the block and this level, so it must come before
    // DecideDrop().
    drop.Describe(*block, m_level, &in);

    if (in.rightButton) {
        QMenu menu(m_area);
        QAction* paste = menu.addAction(QStringLiteral("この行へ貼り付け(上書)(&P)"));
        QAction* pasteEx = menu.addAction(QStringLiteral("この行へ貼り付け (拡張)(&E)"));
        QAction* move = menu.addAction(QStringLiteral("この行へ移動(&M)"));
        QAction* cancel = menu.addAction(QStringLiteral("キャンセル(&L)"));
        move->setEnabled(!master);
        QAction* chosen = menu.exec(global);
        // Closing the menu without a choice makes exec() return null, which matches none of the
        // actions and so counts as cancel.
        in.menuChoice = chosen == paste     ? kDropChoicePaste
                        : chosen == pasteEx ? kDropChoicePasteEx
                        : chosen == move    ? kDropChoiceMove
                                            : kDropChoiceCancel;
        (void)cancel;
        if (in.menuChoice == kDropChoiceCancel)
            return Qt::IgnoreAction;
    }
    DropDecision d = DecideDrop(in);
    if (d.action == DropAction::RefuseDepth || d.action == DropAction::RefuseParent) {
        m_services.prompter.MessageBox(d.message, "編集", framework::MB_OK | framework::MB_ICONERROR);
        return Qt::IgnoreAction;
    }
    // The extended paste is an ordinary paste with the options the user picks. Its flags replace
    // those of the decision, and the action becomes Paste so that the code below needs no case of
    // its own.
    if (d.action == DropAction::PasteExDialog) {
        const tools::LinePasteExMode mode =
            tools::PasteExModeOf({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())},
                                 true);
        tools::CLinePasteExDlg dialog(m_services.prompter, m_services.profile, mode,
                                      m_services.settings.Sys().Option.ShowToolTip == 1, this);
        if (dialog.exec() != QDialog::Accepted) {
            ClearSelection();
            return Qt::IgnoreAction;
        }
        d.flags = dialog.optionWord();
        d.action = DropAction::Paste;
    }
    if (d.action != DropAction::Paste && d.action != DropAction::MoveInList)
        return Qt::IgnoreAction;
    ShowEditor(false, true);
    // As with the other edits, the drop goes ahead when the view state cannot be stored.
    try {
        StoreViewState();
    } catch (const platform::db::DbException&) {
    }
    LineDrop::Result result;
    {
        const LineProgress progress(*this, "ｺﾋﾟｰ中です。", 1);
        result = drop.Run(d, *block, target);
    }
    afterLineChange(result.committed);
    EndLineOperation();
    if (!result.ok())
        return Qt::IgnoreAction; // the source keeps its lines
    if (d.action == DropAction::MoveInList) {
        // FinishLineDrag() turns 3 into 1 and 1 into 0, so its caller can tell a move chosen from
        // the menu from one made with the left button.
        m_dropOutcome = in.rightButton ? 3 : 1;
        return Qt::IgnoreAction; // moved here: nothing for the source to remove
    }
    m_dropOutcome = 1;
    // MoveAction is the source's signal to delete its lines, so it is returned only after a
    // successful run whose decision asks for that.
    return d.sourceRemoves ? Qt::MoveAction : Qt::CopyAction;
}

// ---- Tooltips ----

std::string CEstView::CellTipAt(const QPoint& pos) const
{
    if (m_services.settings.Sys().Option.ShowToolTip != 1)
        return {};
    int column = -1;
    long line = -1;
    int sub = 0;
    if (!m_geo.cellAt(pos.x(), pos.y(), &column, &line, &sub))
        return {};
    const int id = m_columns.at(column).id;
    // Over a selected line the tip tells how to drag: at once in the click column, after a long
    // press in the others. Lines outside the selection get the help of their column.
    if (m_sel.InRange(line)) {
        if (id == kColClick)
            return "この欄を左ボタンでドラッグドロップできます\nドラッグドロップは標準では元の行は残ります\n"
                   "[Shift]キーを押しながらドラッグドロップすると元の行は削除されます\n\n"
                   "右ボタンでドラッグドロップするとボタンを離したときに処理メニューが表示されます";
        return "この欄でを左ボタンを長押しするとドラッグドロップできます\nドラッグドロップは標準では元の行は"
               "残ります\n"
               "[Shift]キーを押しながらドラッグドロップすると元の行は削除されます\n\n"
               "右ボタンを長押しでドラッグドロップするとボタンを離したときに処理メニューが表示されます";
    }
    return CellHelpText(id, sub);
}

// ---- Context menu ----

int CEstView::ContextMenuKind(const QPoint& pos, bool* atCell)
{
    *atCell = false;
    int column = -1;
    long line = -1;
    int sub = 0;
    // 9 is the ordinary cell menu and stays for a point beside the cells but within the grid's
    // height. A result of -1 means that no menu is shown.
    int popup = 9;
    const bool reference = m_masterLedger || IsReadOnly();
    if (m_geo.cellAt(pos.x(), pos.y(), &column, &line, &sub)) {
        const int id = m_columns.at(column).id;
        if (id == kColClick) {
            popup = reference ? 3 : 0;
        } else if (id == kColFlag) {
            if (reference)
                return -1;
            *atCell = true;
            // The flag column offers the range commands only when at least two lines are selected.
            // A selection of one line gets the single-line menu.
            popup = m_sel.mode() == LineSelection::kMade && m_sel.first() < m_sel.last() ? 2 : 1;
        }
    } else if (pos.y() < 0 || pos.y() > m_geo.gridHeight()) {
        return -1;
    }
    // Only the ordinary cell menu gives way to the range menu; the click and flag columns keep
    // their own.
    if (popup == 9 && m_sel.mode() == LineSelection::kMade && m_sel.first() != m_sel.last())
        popup = 11;
    return popup;
}

QMenu* CEstView::BuildContextMenu(int popup)
{
    static const PopupEntry lines[] = {{cmd::LineInsert, "行挿入(&I)"},
                                       {cmd::LineDelete, "行削除(&D)"},
                                       {cmd::LineClear, "行消去(&L)"},
                                       {0, nullptr},
                                       {cmd::LineCut, "行切取り(&K)"},
                                       {cmd::LineCopy, "行コピー(&Y)"},
                                       {cmd::LinePaste, "行貼り付け(&V)"},
                                       {cmd::LinePasteEx, "[行]拡張貼り付け(&E)..."},
                                       {0, nullptr},
                                       {cmd::LineMove, "行移動(&M)"},
                                       {cmd::LineUndo, "[行]元に戻す(&U)"}};
    static const PopupEntry special[] = {
        {cmd::FreeLine, "注釈行設定(&F)"},     {cmd::CalcStart, "小小計開始設定(&S)"},
        {cmd::CalcEnd, "小小計終了設定(&E)"},  {cmd::TankaStart, "単価開始設定(&T)"},
        {cmd::TankaEnd, "単価終了設定(&N)"},   {cmd::DiscountLine, "値引行設定(&D)"},
        {cmd::Flag1Del, "特殊設定の取消(&C)"}, {0, nullptr},
        {cmd::PageBreak, "改ページ設定(&P)"},  {cmd::PageBreakClear, "改ページの取消(&B)"}};
    static const PopupEntry specialRange[] = {
        {cmd::FreeLine, "注釈行設定(&F)"},     {cmd::CalcSet, "小小計範囲設定(&R)"},
        {cmd::TankaSet, "単価範囲設定(&A)"},   {cmd::DiscountLine, "値引行設定(&D)"},
        {cmd::Flag1Del, "特殊設定の取消(&C)"}, {0, nullptr},
        {cmd::PageBreak, "改ページ設定(&P)"},  {cmd::PageBreakClear, "改ページの取消(&B)"}};
    static const PopupEntry copyOnly[] = {{cmd::LineCopy, "行コピー(&Y)"}};
    static const PopupEntry cell[] = {
        {cmd::EditCut, "切り取り(&T)"},     {cmd::EditCopy, "コピー(&C)"},
        {cmd::EditPaste, "貼り付け(&P)"},   {0, nullptr},
        {cmd::LineInsert, "行挿入(&I)"},    {cmd::LineDelete, "行削除(&D)"},
        {cmd::LinePaste, "行貼り付け(&V)"}, {0, nullptr},
        {cmd::LowerDetail, "下層明細(&L)"}, {cmd::UpperWindow, "上の階層へ(&U)"}};
    static const PopupEntry cellRange[] = {{cmd::LineCut, "行切取り(&K)"},
                                           {cmd::LineCopy, "行コピー(&Y)"},
                                           {cmd::LineDelete, "行削除(&D)"},
                                           {cmd::LineClear, "行消去(&L)"},
                                           {0, nullptr},
                                           {cmd::DeleteUnneeded, "不要行削除(&N)"},
                                           {cmd::CalcSet, "小小計範囲設定(&R)"},
                                           {cmd::TankaSet, "単価範囲設定(&A)"}};
    std::span<const PopupEntry> entries;
    switch (popup) {
    case 0:
        entries = lines;
        break;
    case 1:
        entries = special;
        break;
    case 2:
        entries = specialRange;
        break;
    case 3:
        entries = copyOnly;
        break;
    case 9:
        entries = cell;
        break;
    case 11:
        entries = cellRange;
        break;
    default:
        return nullptr;
    }
    // The view's help at the menu's point: the cell menu's own topic, the view's for the others.
    const PopupEntry help{popup == 9 ? ID_CONTEXT_HELP_9 : ID_CONTEXT_HELP, "ヘルプ(&H)"};
    // A copy, because the help entry may be added and the tables are shared static data.
    std::vector<PopupEntry> shown(entries.begin(), entries.end());
    if (hasCommandHandler(help.id)) {
        shown.push_back({0, nullptr});
        shown.push_back(help);
    }
    auto* menu = new QMenu(m_area);
    for (const PopupEntry& e : shown) {
        if (e.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(e.text));
        action->setData(e.id);
        const int id = e.id;
        framework::CommandUi ui(id);
        // Asks this view's own update rules for the state. The result also tells whether the view
        // knows the command at all, which decides between the two routes below.
        const bool handled = onUpdateCommand(ui);
        if (handled || hasCommandHandler(id) || m_masterLedger) {
            // The ledger's menus serve only its own commands: nothing goes on to another window. A
            // command without a rule of its own is enabled by its handler (the view's help).
            action->setEnabled(handled ? ui.enabled().value_or(true) : hasCommandHandler(id));
            // The id is captured by value, as the action is triggered after this loop has ended.
            connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
        } else {
            // A command the program runs for the view ([行]元に戻す: the main window's undo of the
            // file's last step) takes the road of the menus and keys, with their state.
            action->setEnabled(m_services.router.isEnabled(id));
            connect(action, &QAction::triggered, this, [this, id] { m_services.router.execute(id); });
        }
    }
    // The menu has the grid as its parent, but OnGridContextMenu() holds it in a unique_ptr and
    // deletes it after use, so menus do not pile up on the grid.
    return menu;
}

void CEstView::ShowSplitPositionMenu(const QPoint& global)
{
    // The horizontal scroll bar's menu: the frozen columns' position kept as the standard, or back to it.
    if (!hasCommandHandler(ID_SAVE_SPLIT_POS))
        return;
    QMenu menu(this);
    for (const auto& [id, text] : {std::pair(ID_SAVE_SPLIT_POS, "標準位置として保存(&S)"),
                                   std::pair(ID_RESET_SPLIT_POS, "標準位置に設定(&R)")}) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        // The id is copied into the lambda under the same name, since the structured binding lasts
        // only for one pass of the loop.
        connect(action, &QAction::triggered, this, [this, id = id] { onCommand(id); });
    }
    menu.exec(global);
}

void CEstView::OnGridContextMenu(const QPoint& pos, const QPoint& global, bool fromMouse)
{
    // While lines are being moved, a request for the menu only gives up the move.
    if (m_moving) {
        CancelLineMove();
        return;
    }
    QPoint at = pos;
    QPoint where = global;
    // A menu called by the keyboard has no pointer position. A point 5 pixels in from the left and
    // 5 below the header row is used for choosing the menu and for placing it.
    if (!fromMouse) {
        at = QPoint(5, m_geo.rowHeight() + 5);
        where = m_area->viewport()->mapToGlobal(at);
    }
    bool atCell = false;
    const int popup = ContextMenuKind(at, &atCell);
    if (popup < 0)
        return;
    if (atCell) {
        int column = -1;
        long line = -1;
        int sub = 0;
        // The flag column's menu opens at the lower left corner of the cell instead of at the
        // pointer, so it does not cover the flag it is about.
        if (m_geo.cellAt(at.x(), at.y(), &column, &line, &sub)) {
            const GridRect r = m_geo.cellRect(column, line, 1);
            where = m_area->viewport()->mapToGlobal(QPoint(r.left, r.bottom));
        }
    }
    // Kept before exec(), because the chosen command runs while the menu call is still under way
    // and may need to know which menu was open and where.
    m_contextPopup = popup;
    m_contextPoint = where;
    std::unique_ptr<QMenu> menu(BuildContextMenu(popup));
    if (menu)
        menu->exec(where);
}
