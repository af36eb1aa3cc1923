// Quick customisation of the toolbars of menu-bar mode: a button dragged with Alt held moves to where
// it is dropped on the same or another toolbar, or leaves its toolbar when dropped anywhere else.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

class QToolBar;
class QToolButton;

namespace app {

// Watches the toolbars given to watch() and the buttons they get later. What a drag means is handed
// to onDrop; the owner changes its layout and stores it, as the customisation dialog does.
class ToolbarAltDrag : public QObject
{
public:
    // from: the toolbar and the place (index into its actions) of the dragged button; to: the toolbar
    // dropped on and the place the button goes before (its action count: at the end), or null and -1
    // when it was dropped outside every toolbar (the button is removed).
    using DropHandler = std::function<void(QToolBar* from, int fromIndex, QToolBar* to, int toIndex)>;

    // bars: the toolbars a button may be dropped on, as they are at the drop.
    ToolbarAltDrag(std::function<std::vector<QToolBar*>()> bars, DropHandler onDrop, QObject* parent);

    // Starts watching a toolbar and its buttons (again: nothing more).
    void watch(QToolBar* bar);

    // The place in bar's actions a button dropped at the global point goes before.
    static int DropIndex(const QToolBar* bar, const QPoint& global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchButton(QToolButton* button);
    QToolBar* barAt(const QPoint& global) const;
    void finish(const QPoint& global);

    std::function<std::vector<QToolBar*>()> m_bars;
    DropHandler m_onDrop;
    QPointer<QToolButton> m_button; // the button being dragged
    QPoint m_pressed;               // where the drag started (global)
    bool m_moved = false;
};

} // namespace app
