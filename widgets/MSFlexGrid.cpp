// Header tooltips of the grid.
#include "widgets/MSFlexGrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

// Shows tooltips over the grid from a list of texts, indexed by row band in mode 0 and by column
// otherwise. EnableHeaderTips stores the list and the mode; viewportEvent turns the mouse position
// into an index through HeaderTipIndexAt, and CurrentTipText fetches the text for the last index
// hit. The list is kept by pointer, so it must stay alive while tips are in use.
CMSFlexGrid::CMSFlexGrid(QWidget* parent) : QTableWidget(parent)
{
    viewport()->setMouseTracking(true);
}

void CMSFlexGrid::EnableHeaderTips(const std::vector<std::string>* texts, int mode)
{
    // While tips are enabled, a further call swaps the list but keeps the earlier mode.
    if (!m_enabled) {
        m_mode = mode;
        m_enabled = true;
    }
    m_texts = texts;
}

QPoint CMSFlexGrid::TwipsToPixels(const QPoint& twips) const
{
    // An inch has 1440 twips, so 720 twips at 96 dpi give 48 pixels. The product is formed in long
    // long to keep it from overflowing int.
    return {static_cast<int>(static_cast<long long>(twips.x()) * logicalDpiX() / 1440),
            static_cast<int>(static_cast<long long>(twips.y()) * logicalDpiY() / 1440)};
}

int CMSFlexGrid::TopRow() const
{
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid.
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int CMSFlexGrid::LeftCol() const
{
    const int col = columnAt(0);
    return col < 0 ? 0 : col;
}

int CMSFlexGrid::HeaderTipIndexAt(const QPoint& pos) const
{
    if (!m_texts)
        return -1;
    const int count = static_cast<int>(m_texts->size());
    if (m_mode == 0) {
        // Bands of one row height, as wide as the first two columns, counted from the top row.
        const int width = ColWidth(0) + ColWidth(1);
        const int height = RowHeight(1);
        if (height <= 0)
            return -1;
        const int top = TopRow();
        for (int i = top - 1; i <= Rows(); ++i) {
            // With top row 3 and height 20, y = 25 falls in the band 20 to 39 of i = 4, which
            // picks text 4.
            const int y0 = (i - top) * height;
            if (pos.x() >= 0 && pos.x() < width && pos.y() >= y0 && pos.y() < y0 + height)
                return i >= 0 && i < count ? i : -1;
        }
        return -1;
    }
    // Columns from the first one in view; a point on a border belongs to neither column.
    int left = columnViewportPosition(LeftCol());
    for (int col = LeftCol(); col < Cols(); ++col) {
        const int right = left + ColWidth(col);
        if (pos.x() > left && pos.x() < right)
            return col < count ? col : -1;
        left = right;
    }
    return -1;
}

QString CMSFlexGrid::CurrentTipText() const
{
    // The list may have been swapped for a shorter one since the index was stored.
    if (!m_texts || m_lastIndex < 0 || m_lastIndex >= static_cast<int>(m_texts->size()))
        return {};
    return QString::fromStdString((*m_texts)[static_cast<std::size_t>(m_lastIndex)]);
}

bool CMSFlexGrid::viewportEvent(QEvent* event)
{
    if (TipsActive()) {
        if (event->type() == QEvent::MouseMove) {
            const int index = HeaderTipIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index >= 0)
                m_lastIndex = index;
        } else if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int index = HeaderTipIndexAt(help->pos());
            if (index >= 0) {
                m_lastIndex = index;
                QToolTip::showText(help->globalPos(), CurrentTipText(), viewport());
            } else {
                QToolTip::hideText();
            }
            // Reporting the event as handled keeps the table's own item tooltips from appearing;
            // mouse moves still go on to the base class.
            return true;
        }
    }
    return QTableWidget::viewportEvent(event);
}
