// CEstViewHeader: a column header of the detail grid, painted by itself: one item per shown column
// with its caption; dividers are dragged to change a column's width and double-clicked to give it
// back its measured width. The view has two that hold the same items: the scrolling one (inside a
// clip box right of the frozen boundary) and the frozen one (the frozen columns at the left edge).
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

class QPainter;

namespace detail {
class GridHost;
}

class CEstViewHeader : public QWidget
{
public:
    struct Item
    {
        int width = 0;
        std::string caption;
        int align = 0; // 0 left, 1 right, 2 centre
    };

    // The header's double-click time plus 10 ms: the repaint after a width change waits for it.
    CEstViewHeader(detail::GridHost& view, QWidget* parent);

    // The other header of the pair: widths changed here are copied to it.
    void setPartner(CEstViewHeader* partner) { m_partner = partner; }

    void setItems(std::vector<Item> items);
    const std::vector<Item>& items() const { return m_items; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    // The item's span from the header's left edge, without any scroll offset; item -1 is the last.
    // False for item < -1 or beyond the items.
    bool GetColumnRect(int item, int* left, int* right) const;
    void setItemWidth(int item, int width);
    // Copies every item width into the partner (whose own notifications are ignored meanwhile).
    void syncPartner();

    // Sets the item's width back to the column's measured width.
    void ResetColumnWidth(int item);
    // While set, this header's width changes do nothing beyond themselves (a copy from the partner).
    bool isSyncing() const { return m_syncing; }

    // Paints the header as it shows itself (its whole strip, then each item with its caption) with
    // painter, in the header's own coordinates: also onto another widget, such as the split window's
    // second pane, which shows the grid's headers.
    void paintItems(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The item whose right edge is within a few pixels of x, -1 when none.
    int dividerAt(int x) const;
    void itemChanged();

    detail::GridHost& m_view;
    QPointer<CEstViewHeader> m_partner;
    std::vector<Item> m_items;
    int m_tracking = -1; // the item whose divider is dragged
    QWidget* m_dragLine = nullptr;
    QTimer m_settle;
    bool m_syncing = false;
};
