// CKosyuSelectTree: the selection window's tree.
#include "print/KosyuSelectTree.h"

#include "print/PrintSelectionModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace print {

namespace {

// Shows the standard print cover of each kind with a mark icon before its text.
class StandardCoverDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Adds a decoration to the copied style option at paint time, so the icon follows the model's
    // StandardRole and nothing is stored in the view.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model; an icon set before
        // it could be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(PrintSelectionModel::StandardRole).toBool()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        }
    }
};

// Only Shift, Ctrl and Alt are compared, so Ctrl+Shift gives false while other bits, such as the
// keypad flag, make no difference.
bool shiftOnly(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
}

} // namespace

CKosyuSelectTree::CKosyuSelectTree(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    // The tree stays fully open: expanding and collapsing are refused.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate, so the tree is made its parent to have it
    // deleted along with it.
    setItemDelegate(new StandardCoverDelegate(this));
}

// The expansion comes after setModel because the expanded state belongs to the rows of the model
// being shown. A null model leaves the tree empty, and the other methods check for it.
void CKosyuSelectTree::setPrintModel(PrintSelectionModel* model)
{
    m_model = model;
    setModel(model);
    expandAll();
    if (model && model->rowCount() > 0)
        setCurrentIndex(model->index(0, 0));
}

bool CKosyuSelectTree::ToggleMark(const QModelIndex& index, bool withLowerLevels)
{
    return m_model && m_model->ToggleMark(index, withLowerLevels);
}

// kind may be null. Without a node the result is an empty name and kind 2, the same kind a work
// type gets, so the kind alone does not tell the two apart.
std::string CKosyuSelectTree::GetItemName(const QModelIndex& index, int* kind) const
{
    const int node = m_model ? m_model->nodeIndex(index) : -1;
    if (node < 0) {
        if (kind)
            *kind = 2;
        return {};
    }
    const SelectionNode& n = m_model->selection().node(node);
    if (kind)
        *kind = n.kind == SelectionNode::Kind::Cover ? n.coverKind : 2;
    return n.kind == SelectionNode::Kind::Cover ? n.name : m_model->NodeText(node);
}

QMenu* CKosyuSelectTree::CreateMenu(const QModelIndex& index)
{
    // A missing model is treated like a missing node: both give -1, and the test below must come
    // before node() is called with it.
    const int node = m_model ? m_model->nodeIndex(index) : -1;
    if (node < 0 || m_model->selection().node(node).kind == SelectionNode::Kind::CoverRoot)
        return nullptr;
    const SelectionNode& n = m_model->selection().node(node);
    auto* menu = new QMenu(this);
    QAction* toggle = menu->addAction(QStringLiteral("印刷選択/解除(&S)"));
    QAction* branch = menu->addAction(QStringLiteral("印刷選択/解除(下の階層含む)(&E)"));
    QAction* standard = menu->addAction(QStringLiteral("印刷表紙の指定(&P)"));
    toggle->setData(ID_PRINT_TOGGLE);
    branch->setData(ID_PRINT_TOGGLE_BRANCH);
    standard->setData(ID_PRINT_STANDARD_COVER);
    // A node without children has no lower levels, so the branch command is offered only where
    // rows exist below it.
    branch->setEnabled(m_model->rowCount(index) > 0);
    if (n.kind == SelectionNode::Kind::Cover) {
        // A cover that is not the standard one is marked through this command or a click.
        standard->setEnabled(!n.standard);
        // For a cover exactly one of the two commands is enabled: the toggle when it is the
        // standard one, otherwise the command that makes it so.
        toggle->setEnabled(n.standard);
    } else {
        standard->setEnabled(false);
    }
    return menu;
}

// Takes the ids CreateMenu stored in the actions. An unknown id, a missing model or an invalid
// index does nothing.
void CKosyuSelectTree::RunCommand(int id, const QModelIndex& index)
{
    if (!m_model || !index.isValid())
        return;
    switch (id) {
    case ID_PRINT_TOGGLE:
        ToggleMark(index, false);
        break;
    case ID_PRINT_TOGGLE_BRANCH:
        ToggleMark(index, true);
        break;
    case ID_PRINT_STANDARD_COVER:
        m_model->MakeStandardCover(index);
        break;
    default:
        break;
    }
}

void CKosyuSelectTree::ShowMenu(const QModelIndex& index, const QPoint& globalPos)
{
    QMenu* menu = CreateMenu(index);
    if (!menu)
        return;
    // The menu runs its own event loop, during which the model may change. A persistent index
    // follows its row, and turns invalid if the row goes, which RunCommand then ignores.
    const QPersistentModelIndex target(index);
    // exec returns null when the menu is dismissed. The chosen action belongs to the menu, so its
    // id is read before the menu is deleted.
    if (QAction* chosen = menu->exec(globalPos))
        RunCommand(chosen->data().toInt(), target);
    delete menu;
}

// The mark changes on the press, not the release, and the base class does not see a left or right
// press on a node. The node becomes current first, so a following Space acts on the same one.
void CKosyuSelectTree::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        setCurrentIndex(index);
        ToggleMark(index, shiftOnly(event->modifiers()));
        return;
    }
    // A right press only moves the current node; the menu itself comes from contextMenuEvent.
    if (event->button() == Qt::RightButton && index.isValid()) {
        setCurrentIndex(index);
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Qt delivers the second press of a double click as this event instead of a press, so without the
// forwarding every second quick click would be lost.
void CKosyuSelectTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click toggles again, as a click does; nothing opens or collapses.
    mousePressEvent(event);
}

void CKosyuSelectTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        ToggleMark(currentIndex(), shiftOnly(event->modifiers()));
        return;
    }
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shiftOnly(event->modifiers()))) {
        // visualRect is in viewport coordinates, so the viewport, not the tree widget, maps the
        // corner to the screen. The menu opens just under the node.
        const QRect r = visualRect(currentIndex());
        ShowMenu(currentIndex(), viewport()->mapToGlobal(r.bottomLeft()));
        return;
    }
    // All five keys end here, even when there is nowhere to go: Left on a top-level node and Right
    // on a node without children leave the current node as it is.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus ||
        event->key() == Qt::Key_Minus || event->key() == Qt::Key_Asterisk) {
        // Left and Right move to the parent or the first child without collapsing or expanding.
        const QModelIndex current = currentIndex();
        if (event->key() == Qt::Key_Left && current.parent().isValid())
            setCurrentIndex(current.parent());
        else if (event->key() == Qt::Key_Right && model() && model()->rowCount(current) > 0)
            setCurrentIndex(model()->index(0, 0, current));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CKosyuSelectTree::contextMenuEvent(QContextMenuEvent* event)
{
    // A mouse request concerns the node under the pointer, any other the current node, whatever
    // the pointer is over.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid()) {
            // Over empty space no menu is shown, and the ignored event may pass on to a parent
            // widget.
            event->ignore();
            return;
        }
        setCurrentIndex(index);
        ShowMenu(index, event->globalPos());
        return;
    }
    const QRect r = visualRect(currentIndex());
    ShowMenu(currentIndex(), viewport()->mapToGlobal(r.bottomLeft()));
}

} // namespace print
