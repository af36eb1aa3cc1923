// The scrolling area of the detail view.
#include "detail/EstGridArea.h"

#include "detail/EditCtrl.h"
#include "detail/GridHost.h"
#include "widgets/edit/QtVirtualKey.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace detail {

// Turns Qt's events on the scrolling grid into calls on its GridHost, which does the drawing, hit
// testing, cursor work and drops. The class keeps no grid data; its one piece of state tells
// scrolling by the user from positions set by the view. Mouse positions are passed on in viewport
// coordinates, with buttons and modifiers as MK_ flags. Keys are sorted in turn into menu request,
// typed character for the editor, and virtual key for the view.
EstGridArea::EstGridArea(GridHost& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
{
    setFrameShape(QFrame::NoFrame);
    // Bars that stay visible keep the viewport from changing size as the content grows or shrinks.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Right-button presses and releases come to the view, which opens its menu on the release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The grid paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

void EstGridArea::setPositions(int horizontal, int vertical)
{
    // setValue reaches scrollContentsBy before it returns, so the flag has to be up around both
    // calls, or the view would be told of its own scroll. Values outside a bar's current range are
    // clamped to it, so the ranges must be set first.
    m_settingPositions = true;
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
    m_settingPositions = false;
}

void EstGridArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Only the rectangle enclosing the damaged region has to be drawn.
    m_view.DrawLines(painter, event->rect());
}

void EstGridArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view.OnGridResized();
}

// The base version, which would repaint the viewport, is not called; after a scroll of either kind
// the repaint is up to the view.
void EstGridArea::scrollContentsBy(int, int)
{
    if (!m_settingPositions)
        m_view.OnGridScrolled();
}

namespace {

unsigned KeyFlags(const QMouseEvent* event)
{
    // buttons() is the state after the event, so a button just released is no longer in the flags:
    // a left release with Shift held gives MK_SHIFT alone. That is why press and release pass the
    // right button as a separate argument.
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= GridHost::MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= GridHost::MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= GridHost::MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= GridHost::MK_CONTROL;
    return flags;
}

} // namespace

void EstGridArea::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Other buttons, such as the middle one, are accepted but not reported.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_view.OnGridPress(p.x(), p.y(), KeyFlags(event), event->button() == Qt::RightButton);
    event->accept();
}

void EstGridArea::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_view.OnGridRelease(p.x(), p.y(), KeyFlags(event), event->button() == Qt::RightButton);
    event->accept();
}

void EstGridArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_view.OnGridMouseMove(p.x(), p.y(), KeyFlags(event));
    event->accept();
}

void EstGridArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so the view sees press, release,
    // double-click, release. A double-click of another button is dropped.
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        m_view.OnGridDoubleClick(p.x(), p.y());
    }
    event->accept();
}

void EstGridArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Lines are taken by the grid; text alone goes on to the editor under the pointer.
    if (m_view.AcceptsDrag(event->mimeData()) || event->mimeData()->hasText()) {
        event->acceptProposedAction();
        m_view.OnDragOver(event->position().toPoint(), event->mimeData());
    } else {
        event->ignore();
    }
}

void EstGridArea::dragMoveEvent(QDragMoveEvent* event)
{
    // The view hears of each move, even one that is refused just below.
    m_view.OnDragOver(event->position().toPoint(), event->mimeData());
    // Text without lines was let in on entry, but is refused while it is over the grid itself.
    if (m_view.AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EstGridArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_view.OnDragLeave();
    event->accept();
}

void EstGridArea::dropEvent(QDropEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The view gets the drop point twice, in viewport and in screen coordinates, and answers with
    // the action it carried out.
    const Qt::DropAction action =
        m_view.DropLines(event->mimeData(), p, viewport()->mapToGlobal(p), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept(); // taken, but nothing for the source to do
        return;
    }
    // The source is told the action really done, which may differ from the one proposed; it relies
    // on this to decide whether to remove moved data.
    event->setDropAction(action);
    event->accept();
}

void EstGridArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        m_view.OnGridContextMenu({}, {}, false);
        event->accept();
        return;
    }
    // A character while the editor is not on the cursor cell: the editor takes the cell and the key.
    if (TypesPrintableCharacter(*event) && m_view.PlaceEditorForTyping()) {
        // Qt delivers the same event to the editor before this returns, so the first character is
        // not lost. If the editor could not be placed, the key goes on below as a virtual key.
        QApplication::sendEvent(m_view.editor(), event);
        return;
    }
    const unsigned key = VirtualKeyFromQt(event->key(), event->modifiers());
    // Keys without a virtual key code are left to Qt's scroll area.
    if (key == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_view.OnGridKey(key, ModifierBitsFromQt(event->modifiers()));
    event->accept();
}

bool EstGridArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The help position is in viewport coordinates, as CellTipAt gets it. An empty tip takes
        // down the one still showing from another cell.
        const std::string tip = m_view.CellTipAt(help->pos());
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromUtf8(tip.c_str()), viewport());
        return true;
    }
    // Wheel and resize events go their usual way; paints come to paintEvent.
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace detail
