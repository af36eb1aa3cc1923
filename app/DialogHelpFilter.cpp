/*
 * Looks at context-menu events on their way to widgets inside a QDialog, asks the offer callback
 * first, and swallows the event when the answer is non-zero. The last widget and point are
 * remembered, so that a click passed up the parent chain is offered just once.
 */
#include "app/DialogHelpFilter.h"

#include "app/MainFrame.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>

namespace app {

DialogHelpFilter::DialogHelpFilter(std::function<int(QWidget* dialog)> offer, QObject* parent)
    : QObject(parent), m_offer(std::move(offer))
{
}

DialogHelpFilter* DialogHelpFilter::Install(CMainFrame& frame)
{
    // A guarded pointer: once the frame is gone the callback answers 0 and the click goes on as
    // usual.
    QPointer<CMainFrame> owner(&frame);
    auto* filter = new DialogHelpFilter(
        [owner](QWidget* dialog) { return owner ? owner->ShowControlHelpMenu(dialog, 0, nullptr) : 0; },
        &frame);
    QCoreApplication::instance()->installEventFilter(filter);
    return filter;
}

bool DialogHelpFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType() || !m_offer)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* dialog = qobject_cast<QDialog*>(widget->window());
    if (!dialog || dialog->property(dialogs::kOwnControlHelpProperty).toBool())
        return false;
    const QPoint pos = static_cast<QContextMenuEvent*>(event)->globalPos();
    if (m_last && widget != m_last && pos == m_lastPos && widget->isAncestorOf(m_last))
        return false; // the same click, handed on to a parent
    m_last = widget;
    m_lastPos = pos;
    return m_offer(dialog) != 0;
}

} // namespace app
