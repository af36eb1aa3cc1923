// The word list: editing in place, the clipboard, drags and drops.
#include "ledgers/StrDlgList.h"

#include "ledgers/LedgerPictures.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/text/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ledgers {

namespace {

// The rows as they are, with the column's title in the header.
class TitledRows : public QIdentityProxyModel
{
public:
    // The proxy passes rows through one to one, so a row number of the view is also the row number
    // given to WordListRows.
    TitledRows(QString title, QObject* parent) : QIdentityProxyModel(parent), m_title(std::move(title)) {}
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_title;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QString m_title;
};

// The button of the drag running in this process: a right-button drag offers the drop menu.
Qt::MouseButton s_dragButton = Qt::NoButton;

} // namespace

// The in-place editor: a line of at most 50 CP932 bytes.
class CStrDlgList::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(CStrDlgList& list) : QStyledItemDelegate(&list), m_list(list) {}

    // The editor is plain QLineEdit; the byte limit is enforced on each user edit below, since a
    // character count such as maxLength cannot express it: 25 two-byte characters fill the 50
    // bytes just as 50 ASCII letters do.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // textEdited fires for the user's changes only, so the setText below does not call this
        // handler again.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString& text) {
            const std::string cut = platform::cp932::left(text.toStdString(), kMaxBytes);
            if (cut.size() != text.toStdString().size()) {
                // setText puts the caret at the end, so its place is kept first and then limited
                // to the length of the shortened text.
                const int caret = editor->cursorPosition();
                editor->setText(QString::fromStdString(cut));
                editor->setCursorPosition(std::min(caret, static_cast<int>(editor->text().size())));
            }
        });
        (void)option;
        // Registers the editor with the list as soon as it exists, so that commitOpenEditor,
        // closeEditor and the key filter work on it.
        m_list.editorCreated(editor, index.row());
        return editor;
    }

private:
    CStrDlgList& m_list;
};

// Starts read-only and closed to drops; setEditable and setDropEnabled open it up. The view's own
// drag support stays off because mouseMoveEvent starts drags itself, with either button.
CStrDlgList::CStrDlgList(WordListRows& rows, QString columnTitle, QWidget* parent)
    : QTreeView(parent), m_rows(rows)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setItemDelegate(new Delegate(*this));
    setModel(new TitledRows(std::move(columnTitle), this));
    // The proxy belongs to the list, but the source model does not: setSourceModel takes no
    // ownership, so the rows must outlive the list's use of them.
    static_cast<TitledRows*>(model())->setSourceModel(&m_rows.itemModel());
    header()->resizeSection(0, wordColumnWidth());

    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { autoScroll(); });
    m_copyTimer.setSingleShot(true);
    connect(&m_copyTimer, &QTimer::timeout, this, [this] {
        m_copyFeedback = false;
        viewport()->unsetCursor();
    });
}

CStrDlgList::~CStrDlgList() = default;

// Wide enough for 50 half-width digits in the current font, the longest word the editor accepts,
// plus the frame margin on both sides.
int CStrDlgList::wordColumnWidth() const
{
    const int text =
        fontMetrics().horizontalAdvance(QStringLiteral("12345678901234567890123456789012345678901234567890"));
    return text + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
}

// Returns the previous mode. 0 refuses all editing; 1 opens an editor whenever the focus row
// changes or the selected row is clicked; another value opens one only on request, through
// editRow.
int CStrDlgList::setEditable(int mode)
{
    const int previous = m_editMode;
    if (mode == previous)
        return previous;
    // The open text is committed while the old mode is still in force; the new mode is set before
    // editRow, which refuses to work in mode 0.
    if (m_editor)
        commitOpenEditor();
    m_editMode = mode;
    setEditTriggers(mode == 1 ? (QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked)
                              : QAbstractItemView::NoEditTriggers);
    if (mode == 1)
        editRow(focusRow());
    return previous;
}

// Returns the previous state so that a caller can restore it. The viewport is set too, because an
// item view receives its drag and drop events there.
bool CStrDlgList::setDropEnabled(bool enable)
{
    const bool previous = m_dropEnabled;
    m_dropEnabled = enable;
    setAcceptDrops(enable);
    viewport()->setAcceptDrops(enable);
    return previous;
}

int CStrDlgList::focusRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A negative row clears the focus and a row past the end is ignored. When the row already has the
// focus only its selection is restored, so currentChanged does not run again.
void CStrDlgList::setFocusRow(int row)
{
    if (row < 0 || row >= model()->rowCount()) {
        if (row < 0)
            setCurrentIndex({});
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    if (index != currentIndex())
        setCurrentIndex(index);
    else if (!selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// True when the row's editor is open afterwards. Rows that are not words, and any row in mode 0,
// are refused.
bool CStrDlgList::editRow(int row)
{
    if (m_editMode == 0 || !m_rows.isWord(row))
        return false;
    const QModelIndex index = model()->index(row, 0);
    if (m_editor && m_editorRow == row)
        return true;
    // In mode 1 this change of the current index can itself open the editor by way of the
    // CurrentChanged trigger, hence the second check; a further edit call would ask for an editor
    // that is already open.
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (m_editor && m_editorRow == row)
        return true; // the focus change opened it
    return QTreeView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// Puts the edit off until the current event has been handled. The list is the timer's context, so
// nothing runs once it is destroyed, and editRow checks the row again when the timer fires, as the
// rows may have changed by then.
void CStrDlgList::editRowSoon(int row)
{
    QTimer::singleShot(10, this, [this, row] {
        setFocus();
        editRow(row);
    });
}

void CStrDlgList::commitOpenEditor()
{
    if (!m_editor)
        return;
    // closeEditor clears m_editor, so the pointer is held locally for both calls. The data must be
    // committed before the editor is closed, or the typed text is lost.
    QLineEdit* editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The gate for every way the view opens an editor, including its own triggers: mode 0 and rows
// that are not words never get through.
bool CStrDlgList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_editMode == 0 || !index.isValid() || !m_rows.isWord(index.row()))
        return false;
    // Moving through the rows with Shift or Ctrl held does not open editors in mode 1.
    if (m_editMode == 1 && trigger == QAbstractItemView::CurrentChanged &&
        (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    return QTreeView::edit(index, trigger, event);
}

void CStrDlgList::editorCreated(QLineEdit* editor, int row)
{
    m_editor = editor;
    m_editorRow = row;
    m_cancelled = false;
    editor->installEventFilter(this);
}

// Runs for each way an editor closes. RevertModelCache is the hint Qt gives when the edit is
// abandoned, as with Esc; only then are the rows told to cancel.
void CStrDlgList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const int row = m_editorRow;
    const bool cancelled = hint == QAbstractItemDelegate::RevertModelCache;
    // Forgotten before the base call, because a hint such as EditNextItem makes the base open the
    // next editor at once; clearing afterwards would wipe out that new editor's registration.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editorRow = -1;
    }
    QTreeView::closeEditor(editor, hint);
    if (cancelled)
        m_rows.cancelRowEdit(row);
}

// Moves the focus row and stops at both ends. With no focus row the start is -1, so Down goes to
// row 0, and Up, giving -2, is also limited to row 0.
void CStrDlgList::moveFocusByKey(int key)
{
    const int count = model()->rowCount();
    if (count == 0)
        return;
    // A page is one row less than fits, so one row stays in sight: a viewport of 200 pixels with
    // rows of 20 gives 200 / 20 - 1 = 9. The inner max avoids dividing by zero or by the -1 of a
    // missing size hint.
    const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)) - 1);
    int row = focusRow();
    switch (key) {
    case Qt::Key_Up:
        row -= 1;
        break;
    case Qt::Key_Down:
        row += 1;
        break;
    case Qt::Key_PageUp:
        row -= page;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = count - 1;
        break;
    default:
        return;
    }
    setFocusRow(std::clamp(row, 0, count - 1));
}

bool CStrDlgList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_editorRow;
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return QTreeView::eventFilter(watched, event);
        // WordEditKeyAction decides from the key, the row and whether the row was just inserted;
        // any answer but MoveAndReopen leaves the key to the editor.
        if (WordEditKeyAction(key->key(), row, m_rows.isJustInserted(row)) == WordEditKey::MoveAndReopen) {
            setFocus();
            // Commit first, then move: the text must reach its own row before the focus row
            // changes.
            commitOpenEditor();
            moveFocusByKey(key->key());
            // Needed at the ends of the list: Up in row 0 leaves the current index as it was, so
            // no CurrentChanged trigger reopens the editor just closed.
            if (m_editMode == 1)
                editRow(focusRow());
            return true;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void CStrDlgList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Keeps focus and selection on the same row even when only the current index was moved.
    if (current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_owner.focusRowChanged)
        m_owner.focusRowChanged(current.isValid() ? current.row() : -1);
}

void CStrDlgList::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
}

void CStrDlgList::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    if (m_copyFeedback) {
        m_copyFeedback = false;
        m_copyTimer.stop();
        viewport()->unsetCursor();
    }
}

// Passes on the row under the pointer, or -1 over empty space; the owner shows the menu.
void CStrDlgList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (m_owner.contextMenu)
        m_owner.contextMenu(event->globalPos(), index.isValid() ? index.row() : -1);
    event->accept();
}

// ---- Mouse: the copy cursor, drags, the double-click

void CStrDlgList::mousePressEvent(QMouseEvent* event)
{
    // A new press ends the copy cursor early, and the timer with it, so that a late timeout cannot
    // cut short the cursor of a following copy.
    if (m_copyFeedback) {
        m_copyFeedback = false;
        m_copyTimer.stop();
        viewport()->unsetCursor();
    }
    m_pressPos = event->position().toPoint();
    m_pressButton = event->button();
    const QModelIndex index = indexAt(m_pressPos);
    m_pressRow = index.isValid() ? index.row() : -1;
    // A right press only moves the focus row and is kept from the base class; the button and row
    // noted above still let it become a drag.
    if (event->button() == Qt::RightButton && index.isValid()) {
        setFocusRow(index.row());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CStrDlgList::mouseMoveEvent(QMouseEvent* event)
{
    if ((m_pressButton == Qt::LeftButton || m_pressButton == Qt::RightButton) &&
        (event->buttons() & m_pressButton) && m_rows.isWord(m_pressRow) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const Qt::MouseButton button = m_pressButton;
        // Cleared before the drag because exec runs its own event loop and the release may never
        // arrive here; otherwise a later move could start a second drag.
        m_pressButton = Qt::NoButton;
        runDrag(m_pressRow, button);
        return;
    }
    if (m_pressButton == Qt::RightButton)
        return;
    QTreeView::mouseMoveEvent(event);
}

void CStrDlgList::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressButton = Qt::NoButton;
    QTreeView::mouseReleaseEvent(event);
}

// Two behaviours: where the owner has double-click insert, the focused word is inserted, with a
// beep on failure and nothing while editing; otherwise the word is copied to the clipboard and the
// copy cursor shown for a while.
void CStrDlgList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (m_owner.doubleClickInserts && m_owner.doubleClickInserts()) {
        if (m_owner.editing && m_owner.editing())
            return;
        if (!m_owner.insertFocused || !m_owner.insertFocused())
            QApplication::beep();
        return;
    }
    if (!index.isValid() || !m_rows.isWord(index.row()))
        return;
    setFocusRow(index.row());
    std::unique_ptr<QMimeData> data = m_rows.rowData(index.row());
    if (!data)
        return;
    // The clipboard takes ownership of the data, hence release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    m_copyFeedback = true;
    viewport()->setCursor(CopyCursor());
    m_copyTimer.start(kCopyCursorMs);
}

void CStrDlgList::runDrag(int row, Qt::MouseButton button)
{
    // Commits before rowData is read, so that the drag carries the text just typed.
    commitOpenEditor();
    std::unique_ptr<QMimeData> data = m_rows.rowData(row);
    if (!data)
        return;
    setFocus();
    setFocusRow(row);
    const Qt::DropActions actions = m_owner.dragActions ? m_owner.dragActions() : Qt::CopyAction;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    // Set before exec, which blocks until the drop: a drop on this same list runs dropEvent inside
    // that call, and insertData uses these members to keep the source row right.
    m_dragging = true;
    m_dragSourceRow = row;
    s_dragButton = button;
    if (m_owner.dragStarted)
        m_owner.dragStarted();
    const Qt::DropAction result = drag->exec(
        actions, (actions & Qt::MoveAction) && !(actions & Qt::CopyAction) ? Qt::MoveAction : Qt::CopyAction);
    s_dragButton = Qt::NoButton;
    m_dragging = false;
    // The source row is deleted only after a move the owner offered. Example: row 5 is dropped at
    // row 2 of this list as one line; insertData raises the source row to 6, and row 6 is removed
    // here.
    if (result == Qt::MoveAction && (actions & Qt::MoveAction) && m_rows.isWord(m_dragSourceRow)) {
        m_rows.removeRow(m_dragSourceRow);
        setFocusRow(std::min(m_dragSourceRow, model()->rowCount() - 1));
    }
    m_dragSourceRow = -1;
    m_scrollTimer.stop();
    if (m_owner.dragFinished)
        m_owner.dragFinished(result);
}

// ---- Drops

std::optional<int> CStrDlgList::dropRowAt(const QPoint& pos) const
{
    const int count = model()->rowCount();
    if (count == 0)
        return std::nullopt;
    QModelIndex top = indexAt(QPoint(1, 0));
    if (!top.isValid())
        top = model()->index(0, 0);
    const QRect rect = visualRect(top);
    return WordDropRow(pos.y(), rect.top(), std::max(1, rect.height()), top.row(), count);
}

Qt::DropAction CStrDlgList::dropAction(const QMimeData* data, Qt::KeyboardModifiers keys) const
{
    if (!data)
        return Qt::IgnoreAction;
    return WordDropAction(m_dropEnabled, *data, keys);
}

void CStrDlgList::setLine(int row)
{
    if (row == m_lineRow)
        return;
    m_lineRow = row;
    viewport()->update();
}

void CStrDlgList::dragEnterEvent(QDragEnterEvent* event)
{
    m_lineRow = -1;
    m_scrollDirection = 0;
    if (dropAction(event->mimeData(), event->modifiers()) == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->accept();
    // Handles the entry point as a first move, so the insertion line and auto-scroll start without
    // waiting for the pointer to move.
    dragMoveEvent(event);
}

void CStrDlgList::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const std::optional<int> row = dropRowAt(pos);
    const Qt::DropAction action = row ? dropAction(event->mimeData(), event->modifiers()) : Qt::IgnoreAction;
    // Auto-scroll when the pointer is in the top visible row or below the last whole one.
    const QModelIndex top = indexAt(QPoint(1, 0));
    const int height = std::max(1, sizeHintForRow(0));
    const bool fast = event->modifiers() & Qt::AltModifier;
    // Directions: 1 down, 2 up, 3 down fast, 4 up fast; Alt selects the fast ones. This is settled
    // before the drop is judged, so scrolling also goes on where a drop is refused.
    if (top.isValid() && top.row() > 0 && pos.y() < visualRect(top).bottom())
        m_scrollDirection = fast ? 4 : 2;
    else if (pos.y() > viewport()->height() - height &&
             verticalScrollBar()->value() < verticalScrollBar()->maximum())
        m_scrollDirection = fast ? 3 : 1;
    else
        m_scrollDirection = 0;
    // A running timer is not restarted, or steady pointer movement would keep putting off the next
    // step.
    if (m_scrollDirection != 0 && !m_scrollTimer.isActive())
        m_scrollTimer.start(std::max(10, m_owner.autoScrollMs ? m_owner.autoScrollMs() : 200));
    else if (m_scrollDirection == 0)
        m_scrollTimer.stop();
    if (!row || action == Qt::IgnoreAction) {
        setLine(-1);
        event->ignore();
        return;
    }
    setLine(*row);
    event->setDropAction(action);
    event->accept();
}

void CStrDlgList::autoScroll()
{
    ++m_scrollTick;
    const bool fast = m_scrollDirection == 3 || m_scrollDirection == 4;
    // Slow scrolling uses every second tick: at the default 200 ms it steps once per 400 ms, fast
    // scrolling once per 200 ms.
    if (m_scrollDirection == 0 || (!fast && m_scrollTick % 2 != 0))
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (m_scrollDirection == 1 || m_scrollDirection == 3 ? 1 : -1));
}

void CStrDlgList::dragLeaveEvent(QDragLeaveEvent* event)
{
    setLine(-1);
    m_scrollDirection = 0;
    m_scrollTimer.stop();
    event->accept();
}

// Inserts before row and focuses the first new line; false when nothing was made. The list's own
// format is preferred over plain text and is read as pairs.
bool CStrDlgList::insertData(const QMimeData& data, int row)
{
    int made = 0;
    if (data.hasFormat(kWordListMimeType)) {
        const QByteArray bytes = data.data(kWordListMimeType);
        made = m_rows.insertLines(bytes.toStdString(), true, row);
    } else if (data.hasText()) {
        made = m_rows.insertLines(data.text().toStdString(), false, row);
    }
    // A drop before the dragged row itself moves the row to delete after a move.
    if (made > 0 && m_dragging && m_dragSourceRow >= row)
        m_dragSourceRow += made;
    if (made > 0)
        setFocusRow(row);
    return made > 0;
}

void CStrDlgList::dropEvent(QDropEvent* event)
{
    const std::optional<int> row = dropRowAt(event->position().toPoint());
    Qt::DropAction action = row ? dropAction(event->mimeData(), event->modifiers()) : Qt::IgnoreAction;
    setLine(-1);
    m_scrollDirection = 0;
    m_scrollTimer.stop();
    if (action == Qt::IgnoreAction || !row) {
        event->ignore();
        return;
    }
    // The button is known only for drags begun in this process, so data from elsewhere never
    // brings up the menu.
    if (s_dragButton == Qt::RightButton && IsOwnProcessData(*event->mimeData())) {
        QMenu menu(this);
        QAction* copy = menu.addAction(dropMenuCopyText());
        QAction* move = menu.addAction(dropMenuMoveText());
        menu.addSeparator();
        menu.addAction(QStringLiteral("キャンセル(&L)"));
        const QRect rect = visualRect(model()->index(std::min(*row, model()->rowCount() - 1), 0));
        QAction* chosen =
            menu.exec(viewport()->mapToGlobal(QPoint(event->position().toPoint().x(), rect.top())));
        action = chosen == copy ? Qt::CopyAction : chosen == move ? Qt::MoveAction : Qt::IgnoreAction;
        // Cancelled or dismissed: the event is accepted with IgnoreAction, so the source sees no
        // move and keeps its row.
        if (action == Qt::IgnoreAction) {
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            return;
        }
    }
    // Nothing inserted means the drop is refused, so a move does not delete the source row.
    if (!insertData(*event->mimeData(), *row)) {
        event->ignore();
        return;
    }
    // This action becomes the result of exec in the source list, where MoveAction leads to the
    // row's removal.
    event->setDropAction(action);
    event->accept();
}

void CStrDlgList::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (m_lineRow < 0 || m_lineRow >= model()->rowCount())
        return;
    const QRect rect = visualRect(model()->index(m_lineRow, 0));
    QPainter painter(viewport());
    // XOR with white inverts the pixels below, so the two-pixel line shows on both light and dark
    // rows. It goes on top of the finished rows, hence after the base call.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(0, rect.top(), viewport()->width(), 2), Qt::white);
}

} // namespace ledgers
