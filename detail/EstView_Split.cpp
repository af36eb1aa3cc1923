// CEstView: the split window: the splitter that holds the grid and a second pane of the same list,
// the pane's drawing, the two changing places when the pane is pressed, and the ratio the window
// stores with its placement; what changes when the view goes into a pane of the main window.
#include "detail/EstGridArea.h"
#include "detail/EstSplitPane.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/EstViewHeader.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace detail;

namespace {

constexpr int kSplitHandleWidth = 6;

} // namespace

void CEstView::buildSplitter(QVBoxLayout* layout)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("EstSplitter"));
    m_splitter->setHandleWidth(kSplitHandleWidth);
    m_splitter->setChildrenCollapsible(true);
    m_splitPane = new EstSplitPane(*this, m_splitter);
    m_splitter->addWidget(m_splitPane);
    m_splitter->addWidget(m_area);
    m_splitter->setCollapsible(m_splitter->indexOf(m_area), false);
    m_splitter->setStretchFactor(m_splitter->indexOf(m_area), 1);
    m_splitter->setSizes({0, 1});
    layout->addWidget(m_splitter, 1);
    QObject::connect(m_splitter, &QSplitter::splitterMoved, this, [this] { onSplitterMoved(); });
    m_splitter->installEventFilter(this);
    m_area->viewport()->installEventFilter(this);
    applySplitAvailable();
}

void CEstView::applySplitAvailable()
{
    const bool offered = !m_masterLedger && !isInPane();
    if (!offered)
        SetSplitRatio(0);
    m_splitPane->setVisible(offered);
}

void CEstView::setInPane(bool inPane)
{
    PaneHostedView::setInPane(inPane);
    applySplitAvailable();
    // The pane is narrow: its totals bar goes on in further rows rather than cutting its figures.
    if (auto* totals = findChild<EstTotalsBar*>(QStringLiteral("totalsBar"), Qt::FindDirectChildrenOnly))
        totals->setWrapping(inPane);
}

bool CEstView::isSplit() const
{
    return m_splitPane && m_splitPane->isVisible() && m_splitPane->height() > 0 &&
           m_splitter->sizes().value(m_splitter->indexOf(m_splitPane)) > 0;
}

double CEstView::SplitRatio() const
{
    if (!isSplit())
        return 0;
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return 0;
    // Never 0 for a split window, never 1 (the window's row keeps two decimals of it).
    return std::clamp(static_cast<double>(sizes.value(0)) / total, 0.01, 0.99);
}

void CEstView::SetSplitRatio(double ratio)
{
    if (!m_splitter)
        return;
    if (ratio <= 0 || ratio >= 1) {
        m_splitWanted = 0;
        m_splitShare = 0;
        m_splitShut = true;
        // Shut: the pane goes back above the grid, where its handle is the split box.
        m_splitter->insertWidget(0, m_splitPane);
        m_splitter->setSizes({0, std::max(m_splitter->height(), 1)});
        return;
    }
    const int total = m_splitter->height() - m_splitter->handleWidth();
    if (total < 2 * m_splitPane->minimumHeight()) {
        m_splitWanted = ratio; // applied once the splitter has its height
        return;
    }
    m_splitWanted = 0;
    m_splitter->insertWidget(0, m_splitPane);
    const int upper = static_cast<int>(std::lround(total * ratio));
    m_splitter->setSizes({upper, total - upper});
    m_splitPane->setTopLine(m_geo.vPos());
    m_splitShut = false;
    m_splitShare = ratio;
}

void CEstView::keepSplitShare()
{
    if (m_splitShut || m_splitShare <= 0 || !m_splitPane->isVisibleTo(this))
        return;
    const int total = m_splitter->height() - m_splitter->handleWidth();
    const int upper =
        std::max(static_cast<int>(std::lround(total * m_splitShare)), m_splitPane->minimumHeight());
    m_splitter->setSizes({upper, std::max(total - upper, 1)});
}

void CEstView::onSplitterMoved()
{
    const int paneSize = m_splitter->sizes().value(m_splitter->indexOf(m_splitPane));
    if (paneSize <= 0) {
        if (m_splitter->indexOf(m_splitPane) != 0)
            SetSplitRatio(0);
        m_splitShut = true;
        m_splitShare = 0;
        return;
    }
    if (m_splitShut) // just dragged open: it shows the grid's place
        m_splitPane->setTopLine(m_geo.vPos());
    m_splitShut = false;
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_splitShare = total > 0 ? static_cast<double>(sizes.value(0)) / total : 0;
}

void CEstView::ActivateSplitPane()
{
    // The grid and the pane change places and what they show: the grid where the pane was, showing
    // the pane's lines; the pane where the grid was, showing the grid's.
    const long paneTop = m_splitPane->topLine();
    const long gridTop = m_geo.vPos();
    ShowEditor(false, true); // what was typed into the cell is stored before the grid moves
    // The two places keep their sizes; the widgets change places.
    const QList<int> sizes = m_splitter->sizes();
    const int paneIndex = m_splitter->indexOf(m_splitPane);
    m_splitter->insertWidget(paneIndex, m_area);
    m_splitter->setSizes(sizes);
    m_splitPane->setTopLine(gridTop);
    UpdateScrollBars(-1);
    setScrollPositions(m_geo.hPos(), paneTop);
    RecalcLayout();
    m_area->viewport()->update();
    scheduleCursorCheck(); // the editor comes back on its cell when the cell is in view
    m_splitPane->forwardGestureTo(m_area->viewport());
}

long CEstView::SplitPaneMaxTop(int height) const
{
    GridGeometry geo = m_geo;
    geo.setGridSize(m_area->viewport()->width(), height);
    return geo.vPosMax(m_shownLines);
}

int CEstView::SplitPaneLinesPerPage(int height) const
{
    GridGeometry geo = m_geo;
    geo.setGridSize(m_area->viewport()->width(), height);
    return geo.linesPerPage();
}

void CEstView::DrawSplitPane(QPainter& painter, const QRect& update, long topLine, const QSize& size)
{
    GridGeometry geo = m_geo;
    geo.setGridSize(size.width(), size.height());
    geo.setScroll(m_geo.hPos(), topLine);
    DrawLinesWith(painter, update, geo, size, false);
    // The column headers in the first row, as the grid shows them: each header paints itself onto
    // an image of the part of the row it shows in the grid's viewport (a widget rendered from inside
    // this paint shows nothing on the screen, and the style's header drawing replaces any clip, so
    // it is not drawn onto this painter directly).
    const QRect band = QRect(0, 0, size.width(), geo.rowHeight()) & update;
    painter.setClipRect(band);
    painter.fillRect(band, palette().window());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const auto paintHeader = [&](const CEstViewHeader& header, const QRect& shownIn) {
        const QRect target = shownIn & band;
        if (target.isEmpty())
            return;
        QPixmap image(target.size() * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(palette().window().color());
        QPainter onImage(&image);
        onImage.translate(header.mapTo(m_area->viewport(), QPoint(0, 0)) - target.topLeft());
        header.paintItems(onImage);
        onImage.end();
        painter.drawPixmap(target.topLeft(), image);
    };
    paintHeader(*m_header, m_headerClip->geometry());
    if (m_frozenHeader->isVisible())
        paintHeader(*m_frozenHeader, m_frozenHeader->geometry());
    painter.setClipping(false);
}
