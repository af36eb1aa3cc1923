// The work-type tree control.
#include "tree/EstTreeCtrl.h"

#include "cover/model/CoverClipText.h"
#include "tree/model/OpenRules.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <span>
#include <utility>

using tree::EstTreeModel;
using tree::NodeKind;
using tree::TreeNode;

namespace {

// Marked nodes draw bold in the selection colours; the cover node draws highlighted while a cover is
// dragged over it.
class MarkDelegate : public QStyledItemDelegate
{
public:
    explicit MarkDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    // Compared by address only and never dereferenced. It must still be cleared before the model
    // frees its nodes, or a new node at the same address could light up.
    const TreeNode* dropHighlight = nullptr;

protected:
    // Runs for each cell painted. Setting State_Selected on the option borrows the selection
    // colours without touching the selection model, so several marked rows can look selected
    // although the view is in single-selection mode.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool marked = index.data(EstTreeModel::MarkedRole).toBool();
        if (marked)
            option->font.setBold(true);
        if (marked || (dropHighlight && index.internalPointer() == dropHighlight))
            option->state |= QStyle::State_Selected;
    }
};

// The unchecked cast holds because the constructor installs a MarkDelegate; giving the tree
// another delegate type would break it.
MarkDelegate* delegateOf(const QTreeView* view)
{
    return static_cast<MarkDelegate*>(view->itemDelegate());
}

} // namespace

CEstTreeCtrl::CEstTreeCtrl(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new MarkDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // A double click opens the node through the host, so it must not also expand or collapse the
    // branch.
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
}

// Meant to be called once per control, because each call adds another set of connections. The host
// callbacks are looked up when a signal arrives, so they may be set after this call.
void CEstTreeCtrl::setTreeModel(EstTreeModel* model)
{
    m_model = model;
    setModel(model);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (m_host.expandChanged)
            m_host.expandChanged(i, true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (m_host.expandChanged)
            m_host.expandChanged(i, false);
    });
    // Both are raw node pointers, so they are dropped before the reset, while the nodes they point
    // to still exist.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_anchor = nullptr;
        delegateOf(this)->dropHighlight = nullptr;
    });
}

TreeNode* CEstTreeCtrl::caretNode() const
{
    return m_model ? m_model->nodeAt(currentIndex()) : nullptr;
}

// Opens every ancestor first, since a row inside a collapsed branch has no position to scroll to.
// Setting the current index runs currentChanged(), so the anchor and the marks follow as for a
// move by the user.
void CEstTreeCtrl::selectNode(const TreeNode* node)
{
    if (!m_model || !node)
        return;
    const QModelIndex index = m_model->indexOf(node);
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    scrollTo(index);
}

// Only the summary and work type texts depend on openForEdit; the two cover texts are the same
// either way. A kind outside the switch gives an empty string, which QToolTip treats as nothing to
// show.
QString CEstTreeCtrl::ToolTipFor(NodeKind kind, bool openForEdit)
{
    switch (kind) {
    case NodeKind::Summary:
        return openForEdit
                   ? QStringLiteral(
                         "ダブルクリック又は[Enter]キーでこの見積書の概要を入力する画面が表示されます\n"
                         "見積書(原本)のコード、見積名称、作成日付の変更入力及び、工事場所等の入力を行います")
                   : QStringLiteral(
                         "ダブルクリック又は[Enter]キーでこの見積書の概要を表示する画面が表示されます");
    case NodeKind::CoverRoot:
        return QStringLiteral("ダブルクリック又は[Enter]キーで新しく表紙を作成します。");
    case NodeKind::Cover:
        return QStringLiteral("ダブルクリック又は[Enter]キーでこの表紙の入力画面を開きます。");
    case NodeKind::WorkType:
        return openForEdit ? QStringLiteral("ダブルクリック又は[Enter]キーでこの工種の入力画面を開きます。\n"
                                            "・工種の新規作成は右ボタンをクリックして[工種新規作成]→["
                                            "上に作成]又は[下に作成]又は[中に作成]をクリックします。\n"
                                            "・上の[新規作成]でも同様に作成できます。")
                           : QStringLiteral("ダブルクリック又は[Enter]キーでこの工種の細目画面を開きます。");
    }
    return {};
}

bool CEstTreeCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_model) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TreeNode* node = m_model->nodeAt(indexAt(help->pos()));
        // A host callback that is not set counts as yes, both here and for openForEdit below. Tips
        // appear over column 0 only, and the event is consumed in either case so that the base
        // class shows no tip of its own.
        const bool show = !m_host.showToolTips || m_host.showToolTips();
        if (node && show && indexAt(help->pos()).column() == 0)
            QToolTip::showText(help->globalPos(),
                               ToolTipFor(node->kind, !m_host.openForEdit || m_host.openForEdit()),
                               viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void CEstTreeCtrl::resizeEvent(QResizeEvent* event)
{
    // The base class lays out first, so the host's handler sees the new viewport size.
    QTreeView::resizeEvent(event);
    if (m_host.resized)
        m_host.resized();
}

bool CEstTreeCtrl::event(QEvent* event)
{
    // Tab reaches the control and does nothing (it does not leave the tree).
    if (event->type() == QEvent::KeyPress) {
        // Tab has to be caught here because QWidget::event() moves the focus before
        // keyPressEvent() would be reached.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

void CEstTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (m_dividerKeyDrag) {
        endDividerKeyDrag(false, false); // as Esc: no menu while the divider moves
        return;
    }
    if (!m_host.contextMenu)
        return;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Only a hit on an item's name (its icon or label) opens a menu.
        const QModelIndex index = indexAt(event->pos());
        // A click beside the name or on empty space passes a null node to the host, which still
        // gets the call. A valid index implies a model, so m_model needs no test here.
        TreeNode* hit = index.isValid() && index.column() == 0 ? m_model->nodeAt(index) : nullptr;
        m_host.contextMenu(hit, event->globalPos());
        return;
    }
    // A request from the keyboard has no useful mouse position, so the menu opens at the lower
    // left corner of the caret's row.
    TreeNode* caret = caretNode();
    if (!caret)
        return;
    const QRect rect = visualRect(m_model->indexOf(caret));
    m_host.contextMenu(caret, viewport()->mapToGlobal(rect.bottomLeft()));
}

void CEstTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Divider mode sees the key first. Keys it does not handle fall through to the normal handling
    // below.
    if (m_dividerKeyDrag && dividerKey(event))
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Shift+F10 opens the menu of the caret's item, as the menu key does (the platform sends a menu
        // request for that key only), and as it does in the lists.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&request);
        return;
    }
    // The press only records that Enter went down and whether Alt was held; the node opens in
    // keyReleaseEvent(). Accepting the press, repeats included, keeps the base class from acting
    // on it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A held key repeats: only its first press counts.
        if (!event->isAutoRepeat()) {
            m_enterDown = true;
            m_enterAlt = event->modifiers() & Qt::AltModifier;
        }
        event->accept();
        return;
    }
    if (ctrl && m_model) {
        TreeNode* caret = caretNode();
        switch (key) {
        case Qt::Key_Space:
            if (caret)
                m_model->ToggleMark(caret);
            event->accept();
            return;
        case Qt::Key_Left:
            // Child rows hang off column 0, so expanding and collapsing need that column's index
            // even when the caret is in an amount column.
            collapse(currentIndex().siblingAtColumn(0));
            event->accept();
            return;
        case Qt::Key_Right:
            expand(currentIndex().siblingAtColumn(0));
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const QModelIndex next =
                key == Qt::Key_Up ? indexAbove(currentIndex()) : indexBelow(currentIndex());
            // On the first or last row there is no neighbour, and the key goes on to the base
            // class.
            if (!next.isValid())
                break;
            // The caret moves; the marks stay as they are.
            m_ctrlMoving = true;
            // While m_ctrlMoving is set, currentChanged() returns early, so this move neither
            // shifts the range anchor nor clears the marks.
            setCurrentIndex(next.siblingAtColumn(0));
            m_ctrlMoving = false;
            // From here on the next plain move of the caret clears all marks, because
            // currentChanged() does so only while this flag is set.
            m_model->setMultiMark(true);
            event->accept();
            return;
        }
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

// Completes the Enter handling begun in keyPressEvent(). Auto-repeat releases of a held key are
// passed on, so only the real release opens the node.
void CEstTreeCtrl::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || event->isAutoRepeat()) {
        QTreeView::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Reads and clears the flag in one step, so one press can open a node only once.
    if (!std::exchange(m_enterDown, false))
        return; // went down elsewhere (in the list that closed, say)
    if (const TreeNode* node = caretNode(); node && m_host.postOpenRequest) {
        const framework::WindowOpen mode =
            tree::OpenModeFor(m_host.newWindowSetting && m_host.newWindowSetting(), m_enterAlt);
        // Only a work type sends its own id: work type 12 posts 12, while the summary and the
        // cover nodes post 0. The Alt state is the one from the press, so letting go of Alt before
        // Enter makes no difference.
        m_host.postOpenRequest(node->kind == NodeKind::WorkType ? node->id : 0, mode);
    }
}

void CEstTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    // If the focus leaves while Enter is down, the release may go to another window; forgetting
    // the press stops a later release from opening a node here.
    m_enterDown = false;
    QTreeView::focusOutEvent(event);
}

// Keeps anchor and marks in step with the caret for keyboard and mouse alike. Moves made by
// Ctrl+arrow or during a drag are left out, since those must not disturb the marks.
void CEstTreeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_model || m_ctrlMoving || m_dragRunning)
        return;
    TreeNode* node = m_model->nodeAt(current);
    if (!node)
        return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // The anchor is not moved here, so a run of Shift moves measures each range from the same
    // starting node.
    if (mods & Qt::ShiftModifier) {
        m_model->MarkRangeToAnchor(node, m_anchor);
        m_model->setMultiMark(true);
        return;
    }
    m_anchor = node;
    // With Ctrl held the marks survive the move. Without it they are cleared, but only if a
    // multiple marking was in progress; the caret node has already become the new anchor.
    if (!(mods & Qt::ControlModifier) && m_model->multiMark()) {
        m_model->MarkAll(EstTreeModel::Unmark);
        m_model->setMultiMark(false);
    }
}

void CEstTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A new press cancels a double click still waiting for its release.
    m_doubleClicked = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    TreeNode* node = m_model ? m_model->nodeAt(index) : nullptr;
    // The base class is skipped for the right button, so it neither moves the selection nor
    // prepares a drag; the menu can then act on all marked nodes.
    if (event->button() == Qt::RightButton) {
        // A marked node keeps the caret and every mark; another node becomes the caret.
        if (node && !node->marked)
            setCurrentIndex(index.siblingAtColumn(0));
        event->accept();
        return;
    }
    // The base class runs first and may move the caret. As Ctrl is held, currentChanged() keeps
    // the marks, and the toggle below then changes just the clicked node.
    QTreeView::mousePressEvent(event);
    if (node && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        m_model->ToggleMark(node);
}

// Only notes the node and the Alt state; mouseReleaseEvent() opens it. That way the button is
// already up when the host brings another window forward.
void CEstTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton && m_host.openNode) {
        // A persistent index follows its row if the model changes before the release, and turns
        // invalid if the row goes away, in which case nothing opens.
        m_doubleClicked = index.siblingAtColumn(0);
        m_doubleClickAlt = event->modifiers() & Qt::AltModifier;
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CEstTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_doubleClicked.isValid())
        return;
    // The stored index is copied and cleared before the host is called, so a further release
    // arriving while the node opens cannot open it again.
    const QModelIndex index = m_doubleClicked;
    m_doubleClicked = QPersistentModelIndex();
    if (m_host.openNode)
        m_host.openNode(index, m_doubleClickAlt);
}

// --- Branch copy and node drags ---

bool CEstTreeCtrl::CopyBranches()
{
    if (!m_model)
        return false;
    // With nothing marked, a work type under the caret is marked for the moment so that the block
    // has a branch to take. The summary and the cover nodes are not marked this way.
    if (m_model->CountAllMarked() == 0)
        if (TreeNode* caret = caretNode(); caret && caret->kind == NodeKind::WorkType)
            m_model->ApplyMark(caret, EstTreeModel::Mark);
    const std::string path = m_host.sourcePath ? m_host.sourcePath() : std::string();
    const auto block = m_model->BuildBranchBlock(path);
    // The marks go before the result is checked, so they are cleared even when nothing reaches the
    // clipboard.
    m_model->MarkAll(EstTreeModel::Unmark);
    if (!block || path.empty())
        return false;
    const std::vector<std::uint8_t> bytes = block->Serialize();
    auto* data = new QMimeData;
    // The format name tells a copy from the master apart from one out of an estimate;
    // makeDragData() chooses it by the same test, so both routes offer the same formats.
    const bool master = m_host.masterInPane && m_host.masterInPane();
    data->setData(
        QString::fromLatin1(master ? estdata::CopyReference::kMasterMimeType
                                   : estdata::CopyReference::kEstimateMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data object.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

// Returns null when there is nothing to drag; otherwise the caller owns the data. Marks present
// beforehand decide the content whatever node was pressed. Without marks, a cover travels in its
// own format, a work type is marked and travels as a branch, and the summary and the cover root do
// not drag.
QMimeData* CEstTreeCtrl::makeDragData(const QModelIndex& pressed)
{
    TreeNode* node = m_model ? m_model->nodeAt(pressed) : nullptr;
    const std::string path = m_host.sourcePath ? m_host.sourcePath() : std::string();
    if (!node || path.empty())
        return nullptr;
    if (m_model->CountAllMarked() == 0) {
        if (node->kind == NodeKind::Summary || node->kind == NodeKind::CoverRoot)
            return nullptr;
        if (node->kind == NodeKind::Cover) {
            const auto bytes = cover::CoverClipText{path, node->text}.Serialize();
            if (!bytes)
                return nullptr;
            auto* data = new QMimeData;
            data->setData(QString::fromLatin1(cover::CoverClipText::kMimeType),
                          QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                     static_cast<qsizetype>(bytes->size())));
            return data;
        }
        // This mark outlives the function on purpose: BuildBranchBlock() needs it, and startDrag()
        // clears it afterwards.
        m_model->ApplyMark(node, EstTreeModel::Mark);
    }
    const auto block = m_model->BuildBranchBlock(path);
    if (!block)
        return nullptr;
    const std::vector<std::uint8_t> bytes = block->Serialize();
    auto* data = new QMimeData;
    const bool master = m_host.masterInPane && m_host.masterInPane();
    data->setData(
        QString::fromLatin1(master ? estdata::CopyReference::kMasterMimeType
                                   : estdata::CopyReference::kEstimateMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return data;
}

void CEstTreeCtrl::startDrag(Qt::DropActions)
{
    QMimeData* data = makeDragData(currentIndex());
    if (!data) {
        m_model->MarkAll(EstTreeModel::Unmark);
        return;
    }
    // exec() runs its own event loop until the drop or cancel. The flag keeps caret changes in
    // that time from altering the anchor and the marks.
    m_dragRunning = true;
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    m_dragRunning = false;
    if (m_model)
        m_model->MarkAll(EstTreeModel::Unmark);
}

// --- The cover drop on "[表紙]" ---

bool CEstTreeCtrl::acceptsCover(const QMimeData* data) const
{
    // A master tree takes no covers. Only the presence of the format is tested here; whether the
    // content can be read is found out in dropEvent().
    return m_model && !m_model->isMaster() && data &&
           data->hasFormat(QString::fromLatin1(cover::CoverClipText::kMimeType));
}

// Switching on finds the node afresh each time, so no pointer is held between drags. The delegate
// cannot announce the change itself, hence the explicit repaint of the viewport.
void CEstTreeCtrl::highlightCoverRoot(bool on)
{
    delegateOf(this)->dropHighlight = on && m_model ? m_model->FindSpecialRoot(1) : nullptr;
    viewport()->update();
}

void CEstTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsCover(event->mimeData())) {
        event->ignore();
        return;
    }
    highlightCoverRoot(true);
    // Ctrl means move and anything else copy, the same rule as in dragMoveEvent() and dropEvent().
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void CEstTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsCover(event->mimeData())) {
        event->ignore();
        return;
    }
    // Worked out again on every move, because Ctrl may be pressed or released while the drag is
    // under way. The pointer's position plays no part: a cover is accepted anywhere over the tree.
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void CEstTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    highlightCoverRoot(false);
    QTreeView::dragLeaveEvent(event);
}

void CEstTreeCtrl::dropEvent(QDropEvent* event)
{
    // No leave event follows a drop, so the highlight is removed here, ahead of the early return
    // and of host callbacks that may open a window.
    highlightCoverRoot(false);
    if (!acceptsCover(event->mimeData())) {
        event->ignore();
        return;
    }
    // The bytes stay in a named local because the span passed to Parse() points into them.
    const QByteArray raw = event->mimeData()->data(QString::fromLatin1(cover::CoverClipText::kMimeType));
    const auto cover = cover::CoverClipText::Parse(std::span(
        reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size())));
    const bool move = event->modifiers() & Qt::ControlModifier;
    // Unreadable cover data is reported through badDrop, and the event is still accepted
    // afterwards with the chosen action.
    if (!cover) {
        if (m_host.badDrop)
            m_host.badDrop();
    } else if (m_host.coverDropped) {
        m_host.coverDropped(*cover, move);
    }
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

int CEstTreeCtrl::amountsWidth() const
{
    // Measures the cell contents only; amountColumnWidth() is the one that also allows for the
    // header text.
    return sizeHintForColumn(EstTreeModel::EstimateColumn) + sizeHintForColumn(EstTreeModel::CostColumn);
}

int CEstTreeCtrl::amountColumnWidth(int column) const
{
    // The wider of contents and header wins: contents of 80 under a header needing 95 give 95.
    return std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
}

int CEstTreeCtrl::nameMinimumWidth() const
{
    // Room for one indentation step and a two-character label, so the name column never shrinks to
    // nothing.
    return indentation() + fontMetrics().horizontalAdvance(QStringLiteral("工種"));
}

// Adds up the whole control's width, not the viewport's. With a frame of 1, a scroll bar of 16, a
// name minimum of 50 and amount columns of 90 and 80, the result is 18 + 50 + 170 = 238. The
// scroll bar is counted even when it is not showing.
int CEstTreeCtrl::widthForAmounts() const
{
    const int chrome = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return chrome + nameMinimumWidth() + amountColumnWidth(EstTreeModel::EstimateColumn) +
           amountColumnWidth(EstTreeModel::CostColumn);
}

// --- Keyboard divider mode ---

void CEstTreeCtrl::StartDividerKeyDrag()
{
    if (!m_model || m_model->isMaster())
        return;
    m_dividerKeyDrag = true;
    // The starting width is kept so that Esc can restore it, and the working position begins at
    // the same value. The focus is taken next because the mode is driven by keyPressEvent().
    m_dividerBefore = m_virtualDivider = header()->sectionSize(0);
    setFocus();
}

// Returns true when the key is used up. Any other key gives false and leaves the mode running
// while the tree handles it.
bool CEstTreeCtrl::dividerKey(QKeyEvent* event)
{
    const int width = viewport()->width();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Keeps the divider 2 pixels inside both edges: a viewport 300 wide allows 2 to 298. The
        // inner max keeps the upper limit from falling below 2 in a very narrow viewport, as
        // std::clamp requires. Each step is reported with false, meaning not yet to be stored.
        m_virtualDivider =
            std::clamp(m_virtualDivider + (event->key() == Qt::Key_Left ? -kDividerStep : kDividerStep), 2,
                       std::max(2, width - 2));
        if (m_host.dividerChanged)
            m_host.dividerChanged(m_virtualDivider, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endDividerKeyDrag(true, event->modifiers() & Qt::ControlModifier);
        break;
    case Qt::Key_Escape:
        endDividerKeyDrag(false, false);
        break;
    // Swallowed, so that neither the caret nor the marks change while the divider is being moved.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

// Leaves the mode before calling the host, so keys arriving during the callback are treated
// normally. Cancelling reports the starting width with false; confirming reports the final one
// with true. A fit without a fitDivider callback falls back to the position reached with the
// arrows.
void CEstTreeCtrl::endDividerKeyDrag(bool store, bool fit)
{
    m_dividerKeyDrag = false;
    if (!m_host.dividerChanged)
        return;
    if (!store)
        m_host.dividerChanged(m_dividerBefore, false);
    else if (fit && m_host.fitDivider)
        m_host.dividerChanged(m_host.fitDivider(), true);
    else
        m_host.dividerChanged(m_virtualDivider, true);
}
