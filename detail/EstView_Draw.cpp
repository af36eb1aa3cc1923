// CEstView: drawing the lines: backgrounds and grid lines of every cell, the selection, the frozen
// columns' clip and freeze line, the page rules, and the content of each cell of an existing line.
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/LineMarkTable.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/MarkIcons.h"
#include "platform/db/DbException.h"
#include "services/WindowServices.h"
#include "settings/SysSetData.h"

#include <QPainter>

using namespace detail;

namespace {

QColor colorOf(std::uint32_t ref)
{
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

// A one-pixel frame inside r (as the platform's FrameRect).
void frameRect(QPainter& painter, const QRect& r, const QColor& color)
{
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

// Puts the list's set on line order1. The lines of a list are numbered 0, 1, 2 ... in the set's
// order, so after line order1 - 1 (onPrevious) the line is normally the next row; only the first
// line drawn, or a row that says otherwise, is looked for.
bool positionOn(CEstItemSet& set, long order1, bool onPrevious)
{
    if (onPrevious) {
        try {
            set.MoveNext();
            if (!set.IsEOF() && set.m_Order1 == order1)
                return true;
        } catch (const platform::db::DbException&) {
            // Not there: looked for below.
        }
    }
    return set.FindOrder1(order1) != 0;
}

} // namespace

void CEstView::DrawLines(QPainter& painter, const QRect& update)
{
    DrawLinesWith(painter, update, m_geo, m_area->viewport()->size(), true);
}

void CEstView::DrawLinesWith(QPainter& painter, const QRect& update, const GridGeometry& geo,
                             const QSize& size, bool grid)
{
    const settings::SysSetData* s = settings();
    CEstDoc* doc = estDoc();
    m_colors = DetailColors::Load(m_services.colors, m_colorSet);
    painter.setFont(font());
    const int row = geo.rowHeight();
    const int lineHeight = geo.lineHeight();
    const int count = m_columns.count();
    const int boundary = geo.frozenBoundary();
    const QColor background = colorOf(m_colors.background);
    const QColor lineColor = colorOf(m_colors.grid);

    // Right of the last column: the margin colour.
    const int rightEdge = count > 0 ? geo.columnX(count - 1) + geo.columnWidths().back() : 0;
    if (rightEdge < size.width())
        painter.fillRect(QRect(rightEdge + 1, row, size.width() - rightEdge, size.height() - row),
                         colorOf(m_colors.margin));
    if (!doc || !s || count == 0)
        return;

    long first = 0;
    long last = 0;
    geo.visibleLines(&first, &last, true);
    CEstItemSet* set = doc->GetItemSet();
    const long rows = set ? set->GetCachedCount() : 0;
    const auto bookmark = doc->GetBookmark();
    CEstItemData line;
    bool positioned = false; // the set stands on line j - 1

    for (long j = first; j <= last + 1; ++j) {
        const GridRect band = geo.lineRect(j);
        const QRect bandRect(0, band.top, size.width(), lineHeight + 1);
        if (!bandRect.intersects(update))
            continue;
        bool exists = false;
        if (j < rows && positionOn(*set, j, positioned)) {
            line.LoadFromSet(set);
            exists = true;
            positioned = true;
        } else {
            doc->InitEmptyLine(&line);
            positioned = false;
        }
        const bool selected = m_sel.Shows(j);
        for (int i = 0; i < count; ++i) {
            const int x = geo.columnX(i);
            const int width = geo.columnWidths()[static_cast<std::size_t>(i)];
            const QRect cell(x, band.top, width + 1, lineHeight + 1);
            if (i >= geo.frozenCount())
                painter.setClipRect(QRect(boundary, 0, size.width() - boundary, size.height()));
            else
                painter.setClipping(false);
            if (!cell.intersects(update))
                continue;
            const QColor cellGrid = selected ? colorOf(m_colors.selGrid) : lineColor;
            painter.fillRect(cell, selected ? colorOf(m_colors.selBackground) : background);
            frameRect(painter, cell, cellGrid);
            if (geo.hPos() != 0 && i == geo.frozenCount() - 1) {
                // The freeze line: a 3-pixel frame at the right edge of the last frozen column.
                const QRect freeze(cell.right() - 4, cell.top(), 3, cell.height());
                frameRect(painter, freeze, cellGrid);
            }
            if (!exists)
                continue;
            CellState state = selected ? CellState::Selected : CellState::Normal;
            if (line.m_LineFlag1 == kMarkAnnotation)
                state = CellState::Notes;
            const std::uint32_t base = selected ? m_colors.selText : m_colors.text;
            const CellContent content =
                CellContentOf(line, m_columns.at(i).id, state, s->Est, m_colors, base);
            if (content.flagIcon >= 0) {
                m_icons->draw(painter, cell.left() + 1, cell.top() + 1, MarkIcons::kMarkRow,
                              content.flagIcon);
                m_icons->draw(painter, cell.left() + 15, cell.top() + 1, MarkIcons::kDetailRow,
                              content.detailIcon);
                continue;
            }
            const QRect text = cell.adjusted(m_textInsetX, m_textInsetY, -m_textInsetX, -m_textInsetY);
            const int middle = (cell.top() + cell.bottom()) / 2;
            const QRect upper(text.left(), cell.top() + m_textInsetY, text.width(),
                              middle - cell.top() - m_textInsetY);
            const QRect lower(text.left(), middle + 1, text.width(), cell.bottom() - middle - m_textInsetY);
            const int align = (content.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            if (!content.upper.empty()) {
                painter.setPen(colorOf(content.upperColor));
                painter.drawText(upper, align, QString::fromStdString(content.upper));
            }
            if (!content.lower.empty()) {
                painter.setPen(colorOf(content.lowerColor));
                painter.drawText(lower, align, QString::fromStdString(content.lower));
            }
        }
        painter.setClipping(false);
        if (s->Est.AllPrint == 1 && m_pages.RuleBelow(j)) {
            const QRect rule(0, band.top + lineHeight - 3, rightEdge + 1, 4);
            frameRect(painter, rule, lineColor);
        }
    }
    painter.setClipping(false);
    if (grid && m_dropLine >= 0) {
        // The drop marker: a bar across the line's top edge.
        const GridRect band = geo.lineRect(m_dropLine);
        painter.fillRect(QRect(0, band.top - 3, rightEdge + 1, 6), QBrush(Qt::black, Qt::Dense4Pattern));
    }
    doc->SetBookmark(bookmark);
    doc->FetchLine(&m_lineBuffer, m_cursor.line, false);
}
