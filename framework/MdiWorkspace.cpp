// The MDI area the child frames live in, and the activation notices of their views.
#include "framework/MdiWorkspace.h"

#include "framework/ChildFrame.h"
#include "framework/View.h"

#include <QMdiArea>

namespace framework {

// Wraps a QMdiArea and turns its activation signal into notices to the views. The area is held by
// a guarded pointer because it may go first; the queries then give null or an empty list.
// m_activeView remembers the view last told, so a change of window is reported only when the view
// differs.
MdiWorkspace::MdiWorkspace(QMdiArea* area) : m_area(area)
{
    m_connection = QObject::connect(area, &QMdiArea::subWindowActivated, area,
                                    [this](QMdiSubWindow* window) { onActivated(window); });
}

MdiWorkspace::~MdiWorkspace()
{
    // The area may outlive this object, and the connected lambda holds this.
    QObject::disconnect(m_connection);
}

void MdiWorkspace::addFrame(ChildFrame* frame)
{
    if (m_area)
        m_area->addSubWindow(frame);
    frame->hide();
}

void MdiWorkspace::activate(ChildFrame* frame)
{
    frame->show();
    if (m_area)
        m_area->setActiveSubWindow(frame);
}

ChildFrame* MdiWorkspace::activeFrame() const
{
    return m_area ? dynamic_cast<ChildFrame*>(m_area->activeSubWindow()) : nullptr;
}

View* MdiWorkspace::activeView() const
{
    ChildFrame* frame = activeFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

std::vector<ChildFrame*> MdiWorkspace::frames() const
{
    std::vector<ChildFrame*> result;
    if (!m_area)
        return result;
    for (QMdiSubWindow* window : m_area->subWindowList())
        if (auto* frame = dynamic_cast<ChildFrame*>(window))
            result.push_back(frame);
    return result;
}

void MdiWorkspace::onActivated(QMdiSubWindow* window)
{
    // Null when no subwindow is active or it is no ChildFrame; then only the old view is told.
    auto* frame = dynamic_cast<ChildFrame*>(window);
    QPointer<View> oldView = m_activeView;
    QPointer<View> newView = frame ? frame->GetActiveView() : nullptr;
    // Stored before the notices, so an activation caused by a handler compares against the new
    // view.
    m_activeView = newView;
    if (oldView == newView)
        return;
    if (oldView)
        oldView->OnActivateView(false, newView, oldView);
    if (newView)
        newView->OnActivateView(true, newView, oldView);
}

} // namespace framework
