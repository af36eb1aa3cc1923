// The scrolling area of the detail view.
#include "detail/EstGridArea.h"

#include "app/edit/QtVirtualKey.h"
#include "detail/EstView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace detail {

EstGridArea::EstGridArea(CEstView& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // The grid paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

void EstGridArea::setPositions(int horizontal, int vertical)
{
    m_settingPositions = true;
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
    m_settingPositions = false;
}

void EstGridArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    m_view.DrawLines(painter, event->rect());
}

void EstGridArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view.OnGridResized();
}

void EstGridArea::scrollContentsBy(int, int)
{
    if (!m_settingPositions)
        m_view.OnGridScrolled();
}

void EstGridArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_view.OnGridClicked(event->position().toPoint().x(), event->position().toPoint().y());
    event->accept();
}

void EstGridArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void EstGridArea::keyPressEvent(QKeyEvent* event)
{
    const unsigned key = VirtualKeyFromQt(event->key(), event->modifiers());
    if (key == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_view.OnGridKey(key, ModifierBitsFromQt(event->modifiers()));
    event->accept();
}

bool EstGridArea::viewportEvent(QEvent* event)
{
    // Wheel and resize events go their usual way; paints come to paintEvent.
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace detail
