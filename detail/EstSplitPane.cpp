// The second pane of a split detail window.
#include "detail/EstSplitPane.h"

#include "detail/GridHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

namespace detail {

// The pane paints the host's list from line m_top on and keeps only that position; range, page
// size and drawing come from GridHost. Scrolling by the user reaches m_top through the bar's
// valueChanged, while setTopLine and updateRange write m_top first and then the bar with its
// signals blocked, so the two stay equal. A press on the list has the host activate the pane, and
// the gesture then goes to the target set by forwardGestureTo.
EstSplitPane::EstSplitPane(GridHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("splitPane"));
    // Qt erases nothing under an opaque widget, so DrawSplitPane has to fill the whole rectangle
    // it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(10, 10);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setSingleStep(1);
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_top) {
            m_top = value;
            update(surface());
        }
    });
}

QRect EstSplitPane::surface() const
{
    return QRect(0, 0, std::max(width() - m_bar->width(), 0), height());
}

void EstSplitPane::setTopLine(long top)
{
    // The range comes first: the clamp below needs the maximum for the present list and height.
    updateRange();
    m_top = std::clamp<long>(top, 0, m_bar->maximum());
    const QSignalBlocker block(m_bar);
    m_bar->setValue(static_cast<int>(m_top));
    update(surface());
}

void EstSplitPane::updateRange()
{
    const long maxTop = std::max<long>(m_host.SplitPaneMaxTop(height()), 0);
    const QSignalBlocker block(m_bar);
    m_bar->setRange(0, static_cast<int>(std::min<long>(maxTop, INT_MAX)));
    m_bar->setPageStep(std::max(m_host.SplitPaneLinesPerPage(height()), 1));
    // A list grown shorter pulls the position back: top 40 with a new maximum of 25 becomes 25.
    m_top = std::min<long>(m_top, m_bar->maximum());
    m_bar->setValue(static_cast<int>(m_top));
}

void EstSplitPane::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = surface();
    painter.setClipRect(area);
    m_host.DrawSplitPane(painter, event->rect() & area, m_top, area.size());
}

void EstSplitPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    updateRange();
}

void EstSplitPane::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units: a delta of 240 at 3 lines a notch moves 6 lines up. The bar's
    // signals stay on here, since valueChanged is what updates m_top.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        m_bar->setValue(m_bar->value() - steps * QApplication::wheelScrollLines());
    event->accept();
}

void EstSplitPane::forwardGestureTo(QWidget* target)
{
    m_gestureTarget = target;
}

bool EstSplitPane::forward(QMouseEvent* event)
{
    if (!m_gestureTarget)
        return false;
    const QPointF global = event->globalPosition();
    QMouseEvent copy(event->type(), m_gestureTarget->mapFromGlobal(global), global, event->button(),
                     event->buttons(), event->modifiers());
    QApplication::sendEvent(m_gestureTarget, &copy);
    event->accept();
    return true;
}

void EstSplitPane::mousePressEvent(QMouseEvent* event)
{
    if (!surface().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The exchange runs host code that may delete this pane, so members are touched afterwards
    // only if it still exists.
    const QPointer<EstSplitPane> self(this);
    m_host.ActivateSplitPane(); // the grid takes this place: the gesture goes on there
    if (self)
        forward(event);
}

void EstSplitPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a gesture target a double click counts as a press and activates the pane.
    if (!forward(event))
        mousePressEvent(event);
}

void EstSplitPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!forward(event))
        QWidget::mouseMoveEvent(event);
}

void EstSplitPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (!forward(event))
        QWidget::mouseReleaseEvent(event);
    // With several buttons down, the target stays until the last one is released.
    if (!event->buttons())
        m_gestureTarget = nullptr;
}

} // namespace detail
