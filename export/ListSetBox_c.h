// CListSetBox_c: a list box whose rows the user reorders by dragging one row onto another; the last
// row is an end marker that stays last (no row may be dropped on or below it).
#pragma once

#include <QListWidget>
#include <functional>

namespace estexport {

class CListSetBox_c : public QListWidget
{
public:
    explicit CListSetBox_c(QWidget* parent = nullptr);

    // Called after a row moved (from, to: the rows before the move and after it).
    void setMovedHandler(std::function<void(int from, int to)> handler) { m_moved = std::move(handler); }
    // Moves the current row in front of row `before` as a drop there does: false (nothing moves) when
    // `before` is the end marker or below it, or there is no current row.
    bool MoveCurrentRowBefore(int before);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int dropRow(const QPoint& position) const;

    std::function<void(int, int)> m_moved;
};

} // namespace estexport
