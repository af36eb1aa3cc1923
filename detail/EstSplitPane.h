// EstSplitPane: the second pane of a split detail window. The window's splitter holds the grid and
// this pane; dragged open, the pane shows the same list from a place of its own (its own first line,
// the grid's columns and sideways position) with its own scroll bar. The grid stays the one place
// where the cursor, the editor and the keys are: a press in the pane makes the pane the grid (they
// change places, each showing what it showed), and the gesture goes on in the grid.
#pragma once

#include <QWidget>

class QScrollBar;

namespace detail {

class GridHost;

class EstSplitPane : public QWidget
{
public:
    EstSplitPane(GridHost& host, QWidget* parent);

    long topLine() const { return m_top; }
    // Shows the list from line top (kept inside the range).
    void setTopLine(long top);
    // The range follows the list's length and the pane's height.
    void updateRange();
    QScrollBar* scrollBar() const { return m_bar; }

    // Mouse events that reach the pane after its press (the pointer's grab) go on to target, the grid
    // that took its place, at the same point of the screen.
    void forwardGestureTo(QWidget* target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect surface() const;
    // Hands event on to the grid of the gesture (see forwardGestureTo); false without one.
    bool forward(QMouseEvent* event);

    GridHost& m_host;
    QScrollBar* m_bar;
    long m_top = 0;
    QWidget* m_gestureTarget = nullptr;
};

} // namespace detail
