// CListSetBox_c: the drag list of the item-group editor.
#include "export/ListSetBox_c.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace estexport {

// Lets the user reorder rows by dragging while the last row stays in place. Drag events turn the
// pointer into a target row, and MoveCurrentRowBefore does the move and reports it to the handler.
CListSetBox_c::CListSetBox_c(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// A point below all rows gives count(), which is past the marker and therefore refused as a
// target.
int CListSetBox_c::dropRow(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : count();
}

bool CListSetBox_c::MoveCurrentRowBefore(int before)
{
    const int from = currentRow();
    const int end = count() - 1;
    if (from < 0 || from >= end || before >= end || before < 0)
        return false;
    // Both targets leave the order as it is: success, but the handler is not called.
    if (before == from || before == from + 1)
        return true;
    QListWidgetItem* item = takeItem(from);
    // Taking the row out shifts later rows up by one: moving row 0 before row 3 inserts it at 2.
    const int to = before > from ? before - 1 : before;
    insertItem(to, item);
    setCurrentRow(to);
    if (m_moved)
        m_moved(from, to);
    return true;
}

void CListSetBox_c::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this || dropRow(event->position().toPoint()) >= count() - 1) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CListSetBox_c::dropEvent(QDropEvent* event)
{
    // The row is moved here; the drag ends as ignored so that its source removes nothing.
    if (!MoveCurrentRowBefore(dropRow(event->position().toPoint()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

} // namespace estexport
