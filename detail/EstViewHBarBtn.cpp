// The split button of the detail grid.
#include "detail/EstViewHBarBtn.h"

#include "detail/EstGridArea.h"
#include "detail/EstViewHeader.h"
#include "detail/GridHost.h"
#include "detail/model/CursorPosData.h"
#include "detail/model/GridGeometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

// Turns a mouse drag into a new frozen column count for the grid. A left press remembers the
// focused widget, puts the cell editor away and grabs the mouse. While the button stays down,
// moves go through TrackSplit, which maps the pointer into the grid's viewport and asks
// SplitCountAt for a count. The count is handed to the view during the drag, so the release only
// has to restore the cursor and the focus.
CEstViewHBarBtn::CEstViewHBarBtn(detail::GridHost& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("ドラッグして固定する列を変更します"));
}

int CEstViewHBarBtn::SplitCountAt(const detail::GridHost& view, int x)
{
    const CEstViewHeader* header = view.scrollingHeader();
    const detail::GridGeometry& geo = view.geometry();
    // Frozen items come first, so where a scrolled item slides under them the frozen one wins.
    // With widths 100 and 80, one frozen column and hPos 30, item 1 shows at 70 to 150, yet x = 90
    // hits item 0 and gives 1.
    for (int i = 0; i < header->itemCount(); ++i) {
        int left = 0;
        int right = 0;
        header->GetColumnRect(i, &left, &right);
        // On screen: the scrolling items move with the horizontal position.
        if (i >= geo.frozenCount()) {
            left -= geo.hPos();
            right -= geo.hPos();
        }
        if (x >= left && x < right) {
            if (x < (left + right) / 2)
                return i;
            return i + 1 < header->itemCount() ? i + 1 : i;
        }
    }
    return -1;
}

bool CEstViewHBarBtn::TrackSplit(const QPoint& global)
{
    const QPoint at = m_view.gridArea()->viewport()->mapFromGlobal(global);
    const int count = SplitCountAt(m_view, at.x());
    if (count < 0 || count == m_view.geometry().frozenCount())
        return false;
    m_view.SetFrozenCount(count);
    return true;
}

void CEstViewHBarBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
}

void CEstViewHBarBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Taken before ShowEditor, since that call may move the focus.
    m_focusBefore = QApplication::focusWidget();
    m_view.ShowEditor(false, false);
    grabMouse();
}

void CEstViewHBarBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        TrackSplit(event->globalPosition().toPoint());
}

void CEstViewHBarBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    releaseMouse();
    const detail::CursorPosData& c = m_view.cursor();
    m_view.MoveCursor(c.col, c.line, c.sub, true);
    if (m_focusBefore)
        m_focusBefore->setFocus();
}
