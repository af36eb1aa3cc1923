// CEstViewHBarBtn: the split button at the left end of the detail grid's horizontal scroll bar:
// dragged, it moves the frozen boundary to the header item under the pointer.
#pragma once

#include <QPointer>
#include <QWidget>

namespace detail {
class GridHost;
}

class CEstViewHBarBtn : public QWidget
{
public:
    CEstViewHBarBtn(detail::GridHost& view, QWidget* parent);

    // The frozen count for a point in view coordinates: the index of the scrolling header's item
    // under it when it lies left of the item's middle, else the next index (the item's own for the
    // last); -1 right of the last item.
    static int SplitCountAt(const detail::GridHost& view, int x);
    // Moves the boundary to the point (global coordinates); true when it moved.
    bool TrackSplit(const QPoint& global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    detail::GridHost& m_view;
    QPointer<QWidget> m_focusBefore;
};
