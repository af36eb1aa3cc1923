// EstGridArea: the scrolling area of the detail view: it owns the scroll bars and the viewport the
// grid is painted on (header row included) and hands paints, size changes, scrolls, clicks and keys
// to its view.
#pragma once

#include <QAbstractScrollArea>

namespace detail {

class GridHost;

class EstGridArea : public QAbstractScrollArea
{
public:
    explicit EstGridArea(GridHost& view, QWidget* parent = nullptr);

    // Scroll positions set by the view are not reported back as user scrolls.
    void setPositions(int horizontal, int vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Tab and Shift+Tab move the cursor, not the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    GridHost& m_view;
    bool m_settingPositions = false;
};

} // namespace detail
