// The column headers of the detail grid.
#include "detail/EstViewHeader.h"

#include "detail/EstGridArea.h"
#include "detail/GridHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// Shows the column captions and lets the user drag or double-click the dividers between them. Both
// gestures end in setItemWidth, which goes on to itemChanged unless the width is a copy from the
// partner. That step starts a timer that reports the change once the widths have settled, copies
// the widths to the partner header and has the layout recalculated. m_tracking links press, move
// and release: it holds the dragged item in between and is -1 otherwise.
constexpr int kDividerReach = 3; // pixels either side of a divider that grab it
constexpr int kNarrowest = 4;

} // namespace

CEstViewHeader::CEstViewHeader(detail::GridHost& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setMouseTracking(true);
    m_settle.setSingleShot(true);
    m_settle.setInterval(QApplication::doubleClickInterval() + 10);
    QObject::connect(&m_settle, &QTimer::timeout, this, [this] { m_view.OnHeaderWidthsChanged(); });
}

void CEstViewHeader::setItems(std::vector<Item> items)
{
    m_items = std::move(items);
    update();
}

bool CEstViewHeader::GetColumnRect(int item, int* left, int* right) const
{
    // The empty check is for item -1, which would otherwise index before the first item. On false,
    // left and right stay as they were. With widths 50, 30 and 20, item 1 gives 50 to 80 and item
    // -1 gives 80 to 100.
    if (item < -1 || item >= itemCount() || m_items.empty())
        return false;
    const int index = item == -1 ? itemCount() - 1 : item;
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += m_items[static_cast<std::size_t>(i)].width;
    *left = x;
    *right = x + m_items[static_cast<std::size_t>(index)].width;
    return true;
}

void CEstViewHeader::setItemWidth(int item, int width)
{
    if (item < 0 || item >= itemCount())
        return;
    m_items[static_cast<std::size_t>(item)].width = std::max(width, 0);
    update();
    if (!m_syncing)
        itemChanged();
}

void CEstViewHeader::syncPartner()
{
    if (!m_partner)
        return;
    // With the flag set, the partner's setItemWidth skips itemChanged. Without it the partner
    // would copy its widths back and the two headers would call each other without end.
    m_partner->m_syncing = true;
    for (int i = 0; i < itemCount() && i < m_partner->itemCount(); ++i)
        m_partner->setItemWidth(i, m_items[static_cast<std::size_t>(i)].width);
    m_partner->m_syncing = false;
}

void CEstViewHeader::itemChanged()
{
    m_view.gridArea()->viewport()->update();
    // Starting a running timer restarts it, so a quick series of changes leads to a single
    // OnHeaderWidthsChanged.
    m_settle.start();
    syncPartner();
    m_view.RecalcLayout();
}

void CEstViewHeader::ResetColumnWidth(int item)
{
    setItemWidth(item, m_view.MeasuredWidth(item));
}

int CEstViewHeader::dividerAt(int x) const
{
    int right = 0;
    int found = -1;
    for (int i = 0; i < itemCount(); ++i) {
        right += m_items[static_cast<std::size_t>(i)].width;
        // With widths 50, 0 and 40, x = 51 is near two edges at 50 and gives item 1, so a
        // collapsed column can be dragged open again.
        if (std::abs(x - right) <= kDividerReach)
            found = i; // the last one wins: a zero-width item is taken before its neighbour
    }
    return found;
}

void CEstViewHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintItems(painter);
}

void CEstViewHeader::paintItems(QPainter& painter) const
{
    painter.setFont(font()); // a painter on another device starts with the application's font
    // The whole strip first: right of the last item nothing else paints it (the style's section
    // drawing may leave the painter clipped to its section), and an unpainted strip shows whatever
    // was on the screen there before, such as the tree's header.
    painter.fillRect(rect(), palette().window());
    int x = 0;
    for (int i = 0; i < itemCount(); ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(x, 0, item.width, height());
        option.section = i;
        option.text = QString::fromStdString(item.caption);
        option.textAlignment = (item.align == 1   ? Qt::AlignRight
                                : item.align == 2 ? Qt::AlignHCenter
                                                  : Qt::AlignLeft) |
                               Qt::AlignVCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        x += item.width;
    }
}

void CEstViewHeader::mousePressEvent(QMouseEvent* event)
{
    const int divider = dividerAt(event->position().toPoint().x());
    if (event->button() != Qt::LeftButton || divider < 0)
        return;
    m_tracking = divider;
    m_view.ShowEditor(false, false);
    QWidget* viewport = m_view.gridArea()->viewport();
    if (!m_dragLine) {
        m_dragLine = new QWidget(viewport);
        m_dragLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragLine->setStyleSheet("background: black");
    }
    // m_tracking is already set, so this takes the drag branch and places the line under the
    // pointer before it is shown.
    mouseMoveEvent(event);
    m_dragLine->show();
}

void CEstViewHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking < 0) {
        setCursor(dividerAt(event->position().toPoint().x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    QWidget* viewport = m_view.gridArea()->viewport();
    const QPoint at = mapTo(viewport, event->position().toPoint());
    m_dragLine->setGeometry(at.x(), 0, 1, viewport->height());
}

void CEstViewHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tracking < 0)
        return;
    int left = 0;
    int right = 0;
    GetColumnRect(m_tracking, &left, &right);
    const int item = m_tracking;
    m_tracking = -1;
    if (m_dragLine)
        m_dragLine->hide();
    // The lower limit holds for drags only; setItemWidth itself accepts 0. With left at 50, a
    // release at 120 gives 70 and one at 40 gives 4 rather than -10.
    setItemWidth(item, std::max(event->position().toPoint().x() - left, kNarrowest));
}

// The second press of a double click arrives here instead of in mousePressEvent, so no drag starts
// and the release that follows returns early.
void CEstViewHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int divider = dividerAt(event->position().toPoint().x());
    if (divider >= 0)
        ResetColumnWidth(divider);
}
