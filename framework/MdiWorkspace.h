// The MDI area the child frames live in: adds and activates frames, knows the active one and tells
// views when they become or stop being the active view.
#pragma once

#include <QMdiArea>
#include <QMetaObject>
#include <QPointer>
#include <vector>

class QMdiSubWindow;

namespace framework {

class ChildFrame;
class View;

class MdiWorkspace
{
public:
    // area is not owned and may be destroyed first.
    explicit MdiWorkspace(QMdiArea* area);
    ~MdiWorkspace();
    MdiWorkspace(const MdiWorkspace&) = delete;
    MdiWorkspace& operator=(const MdiWorkspace&) = delete;

    QMdiArea* area() const { return m_area.data(); }

    // Puts frame into the area, hidden until activated.
    void addFrame(ChildFrame* frame);
    // Shows frame and makes it the active frame.
    void activate(ChildFrame* frame);

    ChildFrame* activeFrame() const;
    View* activeView() const;
    std::vector<ChildFrame*> frames() const;

private:
    void onActivated(QMdiSubWindow* window);

    QPointer<QMdiArea> m_area;
    // The view last told it is active (frames may be half destroyed when the area reports a change).
    QPointer<View> m_activeView;
    QMetaObject::Connection m_connection;
};

} // namespace framework
